#!/usr/bin/env bash
# One instance per user: while a first clavora.exe holds the instance lock (it
# shows the "Error" dialog here), a second start ends at once with status 0
# and shows nothing; once the first has ended, a start is a first start again.
source "$(dirname "$0")/lib.sh"
start_wine

wine "$BUILD_WIN/clavora.exe" >"$WORK/first.out" 2>"$WORK/first.err" &
first=$!
STARTED_PIDS+=("$first")
probe_wait "Error" 120000 >/dev/null || fail "the first start shows no dialog"

wine "$BUILD_WIN/clavora.exe" >"$WORK/second.out" 2>"$WORK/second.err" &
second=$!
STARTED_PIDS+=("$second")
wait_exit "$second" 30 || fail "the second start did not end"
[ "$EXIT_STATUS" -eq 0 ] || fail "the second start ended with status $EXIT_STATUS"
[ "$(probe_count "Error")" = "1" ] || fail "the second start showed a dialog of its own"
[ ! -s "$WORK/second.err" ] || ! grep -q "Could not find" "$WORK/second.err" || fail "the second start looked for the runtime"
pass "a second start ends with status 0 and shows nothing"

probe_press "Error" "OK" || fail "cannot close the first dialog"
wait_exit "$first" 60 || fail "the first start did not end"

wine "$BUILD_WIN/clavora.exe" >"$WORK/third.out" 2>"$WORK/third.err" &
third=$!
STARTED_PIDS+=("$third")
probe_wait "Error" 120000 >/dev/null || fail "a start after the first ended shows no dialog"
probe_press "Error" "OK"
wait_exit "$third" 60 || fail "the third start did not end"
pass "after the first has ended, a new start is the first again"
