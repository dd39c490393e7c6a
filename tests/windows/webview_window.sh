#!/usr/bin/env bash
# The window and the web view on the stand-in runtime: the web view's bounds
# follow the client area; minimized it is hidden (not shrunk to nothing), and
# restored it is shown again at the client area's size.
source "$(dirname "$0")/lib.sh"
start_wine
source "$(dirname "$0")/stand_in.sh"

start_app window
last_bounds() { grep '^bounds ' "$RUNTIME_LOG" | tail -n1; }
last_visible() { grep '^visible ' "$RUNTIME_LOG" | tail -n1; }

wine "$PROBE" resize "$WINDOW_TITLE" 900 600 || fail "cannot resize the window"
wait_log '^bounds 0 0 900 600$' 30 || fail "the bounds did not follow a resize: $(last_bounds)"
pass "bounds follow the client area"

wine "$PROBE" minimize "$WINDOW_TITLE" || fail "cannot minimize the window"
wait_log '^visible 0$' 30 || fail "the web view stayed visible while minimized"
[ "$(last_bounds)" = "bounds 0 0 900 600" ] || fail "minimizing changed the bounds: $(last_bounds)"
pass "minimized: the web view is hidden, its bounds kept"

wine "$PROBE" restore "$WINDOW_TITLE" || fail "cannot restore the window"
for _ in $(seq 1 300); do [ "$(last_visible)" = "visible 1" ] && break; sleep 0.1; done
[ "$(last_visible)" = "visible 1" ] || fail "the web view stayed hidden after restore"
[ "$(last_bounds)" = "bounds 0 0 900 600" ] || fail "after restore the bounds are $(last_bounds)"
pass "restored: visible again at the client area"

no_faults window
close_app window
all_released window
