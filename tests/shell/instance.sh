#!/usr/bin/env bash
# One instance per user: a second start while a window is open brings that
# window to the front and ends with status 0; the first keeps running with
# its page and progress untouched.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home

# Top-level windows, topmost first (xwininfo lists the root's children so).
stacking() { xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'; }
above() { # is window $1 above window $2?
    local order
    order=$(stacking)
    [ "$(grep -nx "$(printf '0x%x' "$1")" <<<"$order" | cut -d: -f1)" -lt \
      "$(grep -nx "$(printf '0x%x' "$2")" <<<"$order" | cut -d: -f1)" ]
}

start_testshell
expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
win=$(wait_for_windows 1) || fail "no window"
progress='{"3":{"completed":false,"currentSublevel":2,"completedSublevels":2,"lastUpdated":"2026-01-02T03:04:05.000Z"}}'
r=$(run_script "localStorage.setItem(\"typingProgress\", '$progress'); window.clavoraTestMark = \"first page\"; return \"set\"") ||
    fail "no answer"

# Another window on top of it, with the keyboard focus.
xev -geometry 1920x1080+0+0 >/dev/null 2>&1 &
STARTED_PIDS+=($!)
cover=""
for _ in $(seq 1 100); do
    cover=$(xdotool search --onlyvisible --name '^Event Tester$' 2>/dev/null | head -n1)
    [ -n "$cover" ] && break
    sleep 0.1
done
[ -n "$cover" ] || fail "the covering window did not appear"
for _ in $(seq 1 50); do above "$cover" "$win" && break; sleep 0.1; done
above "$cover" "$win" || fail "the covering window is not above Clavora's"
xdotool windowfocus --sync "$cover" 2>/dev/null

# The second start is the shipped executable while the first is the test
# variant: the application identifier decides, not the file.
started=$(date +%s%N)
start_app second
wait_exit "$APP_PID"
ended=$(date +%s%N)
[ "$EXIT_STATUS" = 0 ] || fail "the second start ended with status $EXIT_STATUS"
pass "a second start ends with status 0 after $(((ended - started) / 1000000)) ms"

for _ in $(seq 1 50); do above "$win" "$cover" && break; sleep 0.1; done
above "$win" "$cover" || fail "the open window was not raised: $(stacking | tr '\n' ' ')"
focus=""
for _ in $(seq 1 50); do
    focus=$(xdotool getwindowfocus 2>/dev/null)
    [ "$focus" = "$win" ] && break
    sleep 0.1
done
[ "$focus" = "$win" ] || fail "the focus is on $focus, not on Clavora's window $win"
now=$(wait_for_windows 1) || fail "expected exactly one Clavora window, found: $now"
[ "$now" = "$win" ] || fail "the window was replaced"
pass "exactly one window, raised above the other and focused"

kill -0 "$TESTSHELL_PID" 2>/dev/null || fail "the first instance ended"
r=$(run_script 'return [window.clavoraTestMark, localStorage.getItem("typingProgress")].join(" ")') ||
    fail "the first instance's page does not answer"
[ "$r" = "\"first page $(sed 's/"/\\"/g' <<<"$progress")\"" ] || fail "after the second start the page holds $r"
pass "the first instance keeps its page and its progress"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing the first instance gave status $EXIT_STATUS"
pass "the first instance closes with status 0"

# Once it is gone, a new start is a first start again.
start_app third
wait_for_windows 1 >/dev/null || fail "a start after the first instance ended opened no window"
kill -TERM "$APP_PID"
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM gave status $EXIT_STATUS"
pass "after the first instance ends, a new start opens its own window"
