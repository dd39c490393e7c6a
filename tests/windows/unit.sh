#!/usr/bin/env bash
# The core's unit tests, cross-built for Windows, run under Wine.
source "$(dirname "$0")/lib.sh"
start_wine
exe="$BUILD_WIN/tests/clavora-unit-tests.exe"
[ -f "$exe" ] || fail "$exe is missing (make windows)"
wine "$exe" --gtest_color=no 2>&1 | tr -d '\r' | tee "$WORK/unit.out"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || fail "the unit tests ended with status $status"
grep -q '^\[  PASSED  \]' "$WORK/unit.out" || fail "no test passed"
pass "the core's unit tests pass under Wine"
