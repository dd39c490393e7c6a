#!/usr/bin/env bash
# SIGTERM ends the shipped executable like closing its window (status 0);
# without a display it fails with a message and status 101.
source "$(dirname "$0")/lib.sh"
use_private_home

# No display: checked before anything else needs one.
(unset DISPLAY WAYLAND_DISPLAY; exec "$CLAVORA_APP") >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err"
status=$?
[ "$status" = 101 ] || fail "without a display the status was $status, expected 101"
grep -q "error while running application" "$WORK/nodisplay.err" || fail "no error message on stderr"
grep -qi "display" "$WORK/nodisplay.err" || fail "the message does not mention the display"
pass "no display: status 101 and '$(head -n1 "$WORK/nodisplay.err")'"

start_x
start_app
wait_for_windows 1 >/dev/null || fail "no window appeared"
kill -TERM "$APP_PID"
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM gave status $EXIT_STATUS, expected 0"
pass "SIGTERM: status 0"


# A profile folder that cannot be created fails the setup of the window.
touch "$WORK/not-a-folder"
XDG_DATA_HOME="$WORK/not-a-folder/data" start_app setup
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 101 ] || fail "an uncreatable profile folder gave status $EXIT_STATUS, expected 101"
grep -q "^Failed to setup app: cannot create $WORK/not-a-folder/data/org.zerin.clavora" "$WORK/setup.err" ||
    fail "no setup failure message"
pass "setup failure: status 101 and '$(head -n1 "$WORK/setup.err")'"
