#!/usr/bin/env bash
# Closing on the stand-in runtime: every handler removed with the token it was
# given, Close while the window exists, every reference released; the last good
# copy of the progress taken only once the browser process has ended (the
# runtime writes LevelDB's last words as its process ends, a few turns of the
# message loop after Close). WM_ENDSESSION closes the same way. A failure exit
# takes no copy, and neither does a close before any browser process was known.
source "$(dirname "$0")/lib.sh"
start_wine
source "$(dirname "$0")/stand_in.sh"

live="$PROFILE/EBWebView/Default/Local Storage/leveldb"
copy="$PROFILE/localstorage-copy"
# LevelDB's files as the page left them; $1 marks the contents.
leveldb() {
    mkdir -p "$live"
    printf 'MANIFEST-000001\n' >"$live/CURRENT"
    printf 'manifest' >"$live/MANIFEST-000001"
    printf 'progress %s' "$1" >"$live/000003.log"
}
# What the browser process writes into the log file as it ends.
last_words() { runtime "$(printf 'at-exit-write %s\t%s' "$(winpath "$live/000003.log")" "progress $1")"; }

# Every token handed out is the one its handler was removed with.
tokens_match() {
    local added removed
    added=$(grep '^handler-added ' "$RUNTIME_LOG" | cut -d' ' -f2,3 | sort)
    removed=$(grep '^handler-removed ' "$RUNTIME_LOG" | cut -d' ' -f2,3 | sort)
    [ -n "$added" ] || fail "$1: no handler was added"
    [ "$added" = "$removed" ] || fail "$1: handlers added and removed differ:
added:
$added
removed:
$removed"
    for event in WebResourceRequested NavigationStarting NewWindowRequested ProcessFailed BrowserProcessExited; do
        grep -q "^handler-added $event " "$RUNTIME_LOG" || fail "$1: no $event handler"
    done
}

# ---- the close button ---------------------------------------------------------------------
leveldb open
start_app close
last_words closed
close_app close
[ "$(cat "$copy/000003.log" 2>/dev/null)" = "progress closed" ] ||
    fail "no copy after the browser process had ended; the copy holds: $(cat "$copy/000003.log" 2>/dev/null)"
tokens_match close
grep -qx 'close 1 window=1 handlers-left=0' "$RUNTIME_LOG" || fail "Close was not called while the window existed"
[ "$(log_line_of '^browser-exited 1 kind=0 handlers=1')" -gt "$(log_line_of '^close 1 ')" ] ||
    fail "the shell did not listen for the browser process's end"
all_released close
no_faults close
pass "close: handlers removed by their tokens, Close with the window, the copy after the browser ended, all released"

# ---- the session ends ---------------------------------------------------------------------------
start_app session
last_words "session ended"
wine "$PROBE" endsession "$WINDOW_TITLE" >"$WORK/endsession.out" 2>&1 || fail "the window did not take WM_ENDSESSION"
grep -qx 'query answer: yes' <(tr -d '\r' <"$WORK/endsession.out") || fail "WM_QUERYENDSESSION was refused"
wait_exit "$APP" 60 || fail "the program did not end with the session"
[ "$EXIT_STATUS" -eq 0 ] || fail "the session's end ended the program with status $EXIT_STATUS"
tokens_match session
grep -qx 'close 1 window=1 handlers-left=0' "$RUNTIME_LOG" || fail "the session's end did not close the web view with the window"
[ "$(cat "$copy/000003.log" 2>/dev/null)" = "progress session ended" ] ||
    fail "the session's end took no copy after the browser ended: $(cat "$copy/000003.log" 2>/dev/null)"
all_released session
no_faults session
pass "WM_ENDSESSION closes the same way and takes the copy"

# ---- a failure exit ---------------------------------------------------------------------------------
# The browser process ends twice within 30 s: the shell gives up with a dialog.
start_app failure
last_words "after failure"
runtime browser-exit
wait_log '^controller 2 created' 60 || fail "no new controller after the browser ended"
wait_count "^navigate $ORIGIN/\$" 2 60 || fail "the page was not opened again"
runtime browser-exit
probe_wait "Clavora" 60000 >"$WORK/stopped.out" || fail "no dialog when the browser ended again"
grep -q "Clavora stopped working" "$WORK/stopped.out" || fail "the dialog says: $(cat "$WORK/stopped.out")"
probe_press "Clavora" "OK" || fail "the dialog has no OK button"
wait_exit "$APP" 60 || fail "the program did not end after the dialog"
[ "$EXIT_STATUS" -eq 101 ] || fail "status $EXIT_STATUS after the browser ended twice"
[ "$(cat "$copy/000003.log")" = "progress session ended" ] || fail "a copy was taken after a failure exit"
no_faults failure
pass "a failure exit: the dialog, status 101, and no copy"

# ---- no browser process yet ------------------------------------------------------------------------
# The stand-in in "wait" mode never makes the environment: the files change
# while a browser might be opening them, and no copy is taken of them at close.
leveldb "before the run"
CLAVORA_FAKE_WEBVIEW2=wait wine "$APP_DIR/clavora.exe" >"$WORK/early.out" 2>"$WORK/early.err" &
APP=$!
STARTED_PIDS+=("$APP")
probe_wait "$WINDOW_TITLE" 120000 >/dev/null || fail "early: no window"
[ "$(cat "$copy/000003.log")" = "progress before the run" ] || fail "early: no copy at start"
printf 'progress while opening' >"$live/000003.log"
close_app early
[ "$(cat "$copy/000003.log")" = "progress before the run" ] || fail "a copy was taken while no browser process was known"
grep -q "never reported its browser process" "$WORK/early.err" || fail "standard error does not say why no copy was taken"
pass "closed before any browser process was known: no copy"
