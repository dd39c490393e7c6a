#!/usr/bin/env bash
# localStorage written by the page survives a restart, because the profile
# lives in $XDG_DATA_HOME/org.zerin.clavora (by default ~/.local/share/...),
# created with owner-only rights.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home

token="kept-$$-$RANDOM"
key="clavora-shell-test"

# Each run reports what the page finds under the key, then stores the token.
script="const before = localStorage.getItem(\"$key\"); localStorage.setItem(\"$key\", \"$token\"); return String(before)"
start_run() {
    start_testshell
    expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
}

start_run
first=$(run_script "$script") || fail "no answer in the first run"
[ "$first" = '"null"' ] || fail "a fresh profile already held $first"
kill -TERM "$TESTSHELL_PID"
wait_exit "$TESTSHELL_PID"
[ "$EXIT_STATUS" = 0 ] || fail "first run ended with status $EXIT_STATUS"

profile="$XDG_DATA_HOME/org.zerin.clavora"
[ -d "$profile" ] || fail "no profile folder at $profile"
[ "$(stat -c %a "$profile")" = 700 ] || fail "profile folder mode is $(stat -c %a "$profile")"
[ -d "$XDG_CACHE_HOME/org.zerin.clavora" ] || fail "no cache folder in XDG_CACHE_HOME"
[ -n "$(find "$profile" -type f ! -name instance.lock | head -n1)" ] || fail "nothing was written into the profile"
pass "profile in \$XDG_DATA_HOME/org.zerin.clavora, mode 700"

# Second run without XDG_DATA_HOME: the default location is the same folder.
unset XDG_DATA_HOME
start_run
second=$(run_script "$script") || fail "no answer in the second run"
[ "$second" = "\"$token\"" ] || fail "after a restart the page found $second"
close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "second run ended with status $EXIT_STATUS"
pass "value written by the page survives a restart"

# A different data folder is a different profile.
export XDG_DATA_HOME="$WORK/elsewhere"
start_run
third=$(run_script "$script") || fail "no answer in the third run"
[ "$third" = '"null"' ] || fail "another data folder still saw $third"
close_testshell
pass "the profile follows XDG_DATA_HOME"
