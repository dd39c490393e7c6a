#!/usr/bin/env bash
# The main window under Wine, with a stand-in WebView2 loader that reports a
# runtime (Wine has none): title, size, frame and icon; the data folder the
# web view is given; closing the window; and what happens when the web view
# cannot be made after the window exists.
source "$(dirname "$0")/lib.sh"
start_wine

app_dir="$WORK/app"
mkdir -p "$app_dir"
cp "$BUILD_WIN/clavora.exe" "$app_dir/"
cp "$BUILD_WIN/tests/fake-loader/WebView2Loader.dll" "$app_dir/"
folder_log="$WORK/data-folder.txt"
export CLAVORA_FAKE_WEBVIEW2_LOG="$(winpath "$folder_log")"

# ---- the window, while the web view is on its way ---------------------------------
CLAVORA_FAKE_WEBVIEW2=wait wine "$app_dir/clavora.exe" >"$WORK/app.out" 2>"$WORK/app.err" &
app=$!
STARTED_PIDS+=("$app")
probe_wait "Clavora by zerin" 120000 >"$WORK/window.out" || fail "no window titled \"Clavora by zerin\""
cat "$WORK/window.out"
for line in "client: 1200x800" "resizable: yes" "maximize box: yes" "minimize box: yes"; do
    grep -qx "$line" "$WORK/window.out" || fail "the window does not have $line"
done
pass "one window, \"Clavora by zerin\", 1200 x 800, resizable, with maximize and minimize boxes"

folder=$(grep -m1 '^create-environment folder=' "$folder_log" | sed 's/^create-environment folder=//' | tr -d '\r')
expected="C:\\users\\$(id -un)\\AppData\\Local\\org.zerin.clavora"
[ "$folder" = "$expected" ] || fail "the web view's data folder is '$folder', not '$expected'"
[ -d "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/org.zerin.clavora" ] || fail "the data folder was not made"
pass "the web view keeps its profile in %LOCALAPPDATA%\\org.zerin.clavora"

# A second start while the window is open brings that window forward and ends.
CLAVORA_FAKE_WEBVIEW2=wait wine "$app_dir/clavora.exe" >"$WORK/second.out" 2>"$WORK/second.err" &
second=$!
STARTED_PIDS+=("$second")
wait_exit "$second" 60 || fail "a second start did not end"
[ "$EXIT_STATUS" -eq 0 ] || fail "a second start ended with status $EXIT_STATUS"
[ "$(probe_count "Clavora by zerin")" = "1" ] || fail "a second start opened a window of its own"
pass "a second start leaves the one window and ends with status 0"

wine "$PROBE" close "Clavora by zerin" || fail "cannot close the window"
wait_exit "$app" 60 || fail "closing the window did not end the program"
[ "$EXIT_STATUS" -eq 0 ] || fail "closing the window ended the program with status $EXIT_STATUS"
pass "closing the window ends the program with status 0"

# ---- the runtime goes missing once the window exists ---------------------------------
CLAVORA_FAKE_WEBVIEW2=missing wine "$app_dir/clavora.exe" >"$WORK/missing.out" 2>"$WORK/missing.err" &
app=$!
STARTED_PIDS+=("$app")
probe_wait "Error" 120000 >"$WORK/dialog.out" || fail "no dialog when the runtime is reported missing late"
grep -q "Could not find the WebView2 Runtime." "$WORK/dialog.out" || fail "the late dialog says something else"
[ "$(probe_count "Clavora by zerin")" = "0" ] || fail "the main window stays visible behind the dialog"
probe_press "Error" "OK"
wait_exit "$app" 60 || fail "the program did not end after the late dialog"
[ "$EXIT_STATUS" -eq 101 ] || fail "status $EXIT_STATUS after the late dialog"
pass "a runtime reported missing after the window was made: the dialog, no window, status 101"

# ---- the web view cannot be made ---------------------------------------------------------------
CLAVORA_FAKE_WEBVIEW2=fail wine "$app_dir/clavora.exe" >"$WORK/fail.out" 2>"$WORK/fail.err" &
app=$!
STARTED_PIDS+=("$app")
wait_exit "$app" 120 || fail "the program did not end when the web view could not be made"
[ "$EXIT_STATUS" -eq 101 ] || fail "status $EXIT_STATUS when the web view could not be made"
grep -q "^Failed to setup app: starting the WebView2 environment failed (0x80070005)" "$WORK/fail.err" ||
    fail "standard error does not say why"
! grep -q "Could not find" "$WORK/fail.err" || fail "a setup failure was taken for a missing runtime"
pass "any other failure: \"Failed to setup app: \" with the reason, status 101, no dialog"

# ---- no loader beside the executable ---------------------------------------------------------------
rm "$app_dir/WebView2Loader.dll"
wine "$app_dir/clavora.exe" >"$WORK/noloader.out" 2>"$WORK/noloader.err" &
app=$!
STARTED_PIDS+=("$app")
wait_exit "$app" 120 || fail "the program did not end without its loader"
[ "$EXIT_STATUS" -eq 101 ] || fail "status $EXIT_STATUS without the loader"
grep -q "^Failed to setup app: WebView2Loader.dll cannot be loaded" "$WORK/noloader.err" || fail "no word about the loader"
pass "without WebView2Loader.dll: \"Failed to setup app: \", status 101"
