#!/usr/bin/env bash
# Without the WebView2 runtime (Wine has none) clavora.exe shows the error
# dialog, opens no main window, and ends abnormally once the dialog is closed.
source "$(dirname "$0")/lib.sh"
start_wine

wine "$BUILD_WIN/clavora.exe" >"$WORK/app.out" 2>"$WORK/app.err" &
app=$!
STARTED_PIDS+=("$app")

probe_wait "Error" 120000 >"$WORK/dialog.out" || fail "no dialog titled \"Error\" appeared"
cat "$WORK/dialog.out"
dialog=$(tr '\n' ' ' <"$WORK/dialog.out")
for words in "Could not find the WebView2 Runtime." \
             "Make sure it is installed or download it from" \
             "https://developer.microsoft.com/en-us/microsoft-edge/webview2/" \
             "You may have it installed on another user account, but it is not available for this one."; do
    [[ "$dialog" == *"$words"* ]] || fail "the dialog does not say: $words"
done
grep -qx "icon: yes" "$WORK/dialog.out" || fail "the dialog shows no icon"
[ "$(probe_count "Clavora by zerin")" = "0" ] || fail "a main window appeared"
kill -0 "$app" 2>/dev/null || fail "the program ended while its dialog was open"
pass "the dialog says what is missing and where to get it"

if [ -n "${CLAVORA_SCREENSHOT:-}" ]; then import -display "$DISPLAY" -window root "$CLAVORA_SCREENSHOT"; fi

probe_press "Error" "OK" || fail "the dialog has no OK button"
wait_exit "$app" 60 || fail "the program did not end after the dialog was closed"
[ "$EXIT_STATUS" -eq 101 ] || fail "the program ended with status $EXIT_STATUS, not 101"
grep -q "Failed to setup app: " "$WORK/app.err" || fail "nothing on standard error"
grep -q "Could not find the WebView2 Runtime." "$WORK/app.err" || fail "standard error does not say what is missing"
pass "closing the dialog ends the program with status 101"
