#!/usr/bin/env bash
# One instance per user without a session bus (a bare X session, kiosks): a
# second start finds the data folder locked, says "Clavora is already
# running." in a small dialog and ends with status 0 once it is closed, never
# opening a window on the same progress. After the first ends, even killed,
# a new start opens its window. A data folder that cannot be locked is
# reported and changes nothing else (CLAVORA_NO_FLOCK: a library that makes
# every flock fail, preloaded).
source "$(dirname "$0")/lib.sh"
start_x
use_private_home

private_bus=$DBUS_SESSION_BUS_ADDRESS
# An address GLib cannot use: with none set at all it may start a bus of its
# own through dbus-launch. The dialog below also proves it: a second start
# that reached the first over a bus would end without one.
export DBUS_SESSION_BUS_ADDRESS=disabled:

# Visible windows titled "Clavora" (the dialog; the main window's title is longer).
dialogs() { xdotool search --onlyvisible --name '^Clavora$' 2>/dev/null; }
wait_for_dialog() {
    local ids
    for _ in $(seq 1 600); do
        ids=$(dialogs)
        [ -n "$ids" ] && { echo "$ids"; return 0; }
        sleep 0.1
    done
    return 1
}
# The main windows on the screen now; for checks made once the state is known.
main_windows() { xdotool search --onlyvisible --name '^Clavora by zerin$' 2>/dev/null | sort | tr '\n' ' ' | sed 's/ $//'; }
# Gives a window the keyboard focus and waits until it has it.
focus_on() {
    local focus=""
    for _ in $(seq 1 100); do
        xdotool windowfocus "$1" 2>/dev/null
        focus=$(xdotool getwindowfocus 2>/dev/null)
        [ "$focus" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
window_pid() { xprop -id "$1" _NET_WM_PID | awk '{print $3}'; }
no_dialog() { [ -z "$(dialogs)" ]; }

start_testshell
expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
win=$(wait_for_windows 1) || fail "no window"
progress='{"3":{"completed":false,"currentSublevel":2,"completedSublevels":2,"lastUpdated":"2026-01-02T03:04:05.000Z"}}'
r=$(run_script "localStorage.setItem(\"typingProgress\", '$progress'); window.clavoraTestMark = \"first page\"; return \"set\"") ||
    fail "no answer"
[ -f "$XDG_DATA_HOME/org.zerin.clavora/instance.lock" ] || fail "no lock file in the data folder"
first_page_intact() {
    local r
    kill -0 "$TESTSHELL_PID" 2>/dev/null || fail "the first instance ended"
    r=$(run_script 'return [window.clavoraTestMark, localStorage.getItem("typingProgress")].join(" ")') ||
        fail "the first instance's page does not answer"
    [ "$r" = "\"first page $(sed 's/"/\\"/g' <<<"$progress")\"" ] || fail "the first page now holds $r"
}

# ---- a second start without a bus: the dialog, closed with Return ------------
start_app second
dialog=$(wait_for_dialog) || fail "the second start showed no dialog$(kill -0 "$APP_PID" 2>/dev/null || echo " (it ended)")"
[ "$(printf '%s\n' "$dialog" | grep -c .)" = 1 ] || fail "more than one dialog: $dialog"
[ "$(window_pid "$dialog")" = "$APP_PID" ] || fail "the dialog is not the second start's"
[ "$(main_windows)" = "$win" ] || fail "expected the first main window alone, found: $(main_windows)"
kill -0 "$APP_PID" 2>/dev/null || fail "the second start ended while its dialog showed"
pass "a second start shows the dialog and no second main window"

focus_on "$dialog" || fail "the dialog could not be focused"
xdotool key Return
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 0 ] || fail "after its dialog was closed the second start ended with status $EXIT_STATUS"
no_dialog || fail "the dialog is still shown"
[ "$(main_windows)" = "$win" ] || fail "expected the first main window alone, found: $(main_windows)"
first_page_intact
pass "Return closes the dialog, the second start ends with status 0, the first keeps its page and progress"

# ---- a start with a bus the first is not on ----------------------------------
# It is the first on that bus but not on the data folder: the same dialog. A
# start after it reaches it over the bus and brings its dialog back, and
# nothing opens a window.
DBUS_SESSION_BUS_ADDRESS=$private_bus start_app third
third_pid=$APP_PID
dialog=$(wait_for_dialog) || fail "a start on a bus the first is not on showed no dialog"
[ "$(window_pid "$dialog")" = "$third_pid" ] || fail "the dialog is not the third start's"
focus_on "$win" || fail "the main window could not be focused"
DBUS_SESSION_BUS_ADDRESS=$private_bus start_app fourth
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 0 ] || fail "a start that reached the dialog's process ended with status $EXIT_STATUS"
# The focus moving to the dialog shows the third has handled the request;
# a window it had opened for it would be on the screen by then.
focus=""
for _ in $(seq 1 100); do
    focus=$(xdotool getwindowfocus 2>/dev/null)
    [ "$focus" = "$dialog" ] && break
    sleep 0.1
done
[ "$focus" = "$dialog" ] || fail "the dialog was not brought back (focus on $focus)"
[ "$(dialogs)" = "$dialog" ] || fail "expected the one dialog, found: $(dialogs | tr '\n' ' ')"
[ "$(main_windows)" = "$win" ] || fail "expected the first main window alone, found: $(main_windows)"
kill -0 "$third_pid" 2>/dev/null || fail "the dialog's process ended"
# As a window manager's close button does.
"$CLAVORA_X11_CLOSE" "$dialog" || fail "could not send WM_DELETE_WINDOW to the dialog"
wait_exit "$third_pid"
[ "$EXIT_STATUS" = 0 ] || fail "closing the dialog gave status $EXIT_STATUS"
first_page_intact
pass "with a bus the first is not on: the dialog, shown again by a later start, closed with status 0"

# ---- after the first ends ------------------------------------------------------
close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing the first instance gave status $EXIT_STATUS"
start_app fifth
wait_for_windows 1 >/dev/null || fail "a start after the first instance ended opened no window"
no_dialog || fail "a start after the first instance ended showed the dialog"
pass "after the first instance ends, a new start opens its window"

# A killed instance leaves no lock behind.
kill -KILL "$APP_PID"
wait_exit "$APP_PID"
wait_for_windows 0 >/dev/null || fail "the killed instance's window stayed"
start_app sixth
wait_for_windows 1 >/dev/null || fail "a start after kill -9 opened no window"
no_dialog || fail "a start after kill -9 showed the dialog"
kill -TERM "$APP_PID"
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM gave status $EXIT_STATUS"
pass "after kill -9, a new start opens its window"

# ---- a data folder on a file system without locks ------------------------------
LD_PRELOAD=$CLAVORA_NO_FLOCK start_app nolocks
wait_for_windows 1 >/dev/null || fail "without locks the start opened no window"
grep -qxF "clavora: cannot lock $XDG_DATA_HOME/org.zerin.clavora/instance.lock (No locks available); a copy started without a session bus will not be noticed" \
    "$WORK/nolocks.err" || fail "no line on stderr about the lock"
kill -TERM "$APP_PID"
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM gave status $EXIT_STATUS"
pass "a data folder that cannot be locked is reported, and the window opens as before"
