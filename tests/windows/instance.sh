#!/usr/bin/env bash
# One instance per user: while a first clavora.exe holds the instance lock but
# has no window to bring forward (it shows the "Error" dialog here), a second
# start says "Clavora is already running." and ends with status 0 once that is
# read; once the first has ended, a start is a first start again.
source "$(dirname "$0")/lib.sh"
start_wine

wine "$BUILD_WIN/clavora.exe" >"$WORK/first.out" 2>"$WORK/first.err" &
first=$!
STARTED_PIDS+=("$first")
probe_wait "Error" 120000 >/dev/null || fail "the first start shows no dialog"

wine "$BUILD_WIN/clavora.exe" >"$WORK/second.out" 2>"$WORK/second.err" &
second=$!
STARTED_PIDS+=("$second")
probe_wait "Clavora" 60000 >"$WORK/running.out" || fail "the second start said nothing"
grep -qx "text: Clavora is already running." "$WORK/running.out" || fail "the second start says: $(cat "$WORK/running.out")"
[ "$(probe_count "Error")" = "1" ] || fail "the second start showed an error dialog of its own"
probe_press "Clavora" "OK" || fail "the second start's dialog has no OK button"
wait_exit "$second" 30 || fail "the second start did not end"
[ "$EXIT_STATUS" -eq 0 ] || fail "the second start ended with status $EXIT_STATUS"
! grep -q "Could not find" "$WORK/second.err" || fail "the second start looked for the runtime"
pass "a second start while the first has no window says it is already running, and ends with status 0"

probe_press "Error" "OK" || fail "cannot close the first dialog"
wait_exit "$first" 60 || fail "the first start did not end"

wine "$BUILD_WIN/clavora.exe" >"$WORK/third.out" 2>"$WORK/third.err" &
third=$!
STARTED_PIDS+=("$third")
probe_wait "Error" 120000 >/dev/null || fail "a start after the first ended shows no dialog"
probe_press "Error" "OK"
wait_exit "$third" 60 || fail "the third start did not end"
pass "after the first has ended, a new start is the first again"
