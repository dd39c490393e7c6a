#!/usr/bin/env bash
# Damage a crash or a failing disk can leave in the stored progress costs
# nothing the last good copy held: the damaged store is set aside, the copy is
# put back, and the page says "restored" only when it reads the copy's values.
# The copy at close waits for the engine's storage process, however slow it
# is to end.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home
profile="$XDG_DATA_HOME/org.zerin.clavora"
live="$profile/localstorage"
db="$live/clavora_localhost_0.localstorage"

wait_root=$WAIT_ROOT
notice=$NOTICE_TEXT
typing='{"3":{"completed":false,"currentSublevel":2,"completedSublevels":2,"lastUpdated":"2026-01-02T03:04:05.000Z"}}'
# Enough text that the database spans several pages, one value on overflow pages
# (under a key the page itself never reads).
stats="$(printf 'k%.0s' $(seq 1 6000))"
values="return JSON.stringify([localStorage.getItem('typingProgress'), (localStorage.getItem('clavora-test-filler') || '').length])"
want="\"[\\\"${typing//\"/\\\\\\\"}\\\",6000]\""

start_loaded_testshell
r=$(run_script "$wait_root localStorage.setItem('typingProgress', '$typing'); localStorage.setItem('clavora-test-filler', '$stats'); return 'stored'") ||
    fail "no answer"
close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "the first run ended with status $EXIT_STATUS"
[ -f "$profile/localstorage-copy/clavora_localhost_0.localstorage" ] || fail "no copy after the first run"
# The journal folded into the database, as at a clean close, so that the
# damage below falls on the file that holds the values.
python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); c.close()' "$db" ||
    fail "the stored database does not open"
[ "$(stat -c %s "$db")" -gt 8192 ] || fail "the values are not in the database file ($(stat -c %s "$db") bytes)"
cp -a "$profile" "$WORK/saved-profile"
pass "progress stored, and a copy taken at close"

# Each kind of damage on the same stored progress, from the same copy.
cases=(
    "truncated to half|truncate -s \$((\$(stat -c %s $db) / 2)) $db"
    "truncated inside the second page|truncate -s 4196 $db"
    "the second page zeroed|dd if=/dev/zero of=$db bs=4096 seek=1 count=1 conv=notrunc status=none"
    "an empty file|truncate -s 0 $db"
)
for c in "${cases[@]}"; do
    label=${c%%|*}
    rm -rf "$profile" && cp -a "$WORK/saved-profile" "$profile"
    rm -f "$db-wal" "$db-shm"
    eval "${c#*|}"
    damaged_sum=$(sha256sum <"$db")
    start_loaded_testshell
    r=$(run_script "$wait_root for (let i = 0; i < 100 && !/restored|put back/.test($notice); i++) await new Promise(r => setTimeout(r, 100)); return $notice") ||
        fail "$label: no answer"
    [[ "$r" =~ ^\"Progress\ was\ restored\ from\ the\ copy\ of\ [^\"]+\.\"$ ]] || fail "$label: the notice reads $r"
    r=$(run_script "$values") || fail "$label: no answer"
    [ "$r" = "$want" ] || fail "$label: after the restore the page reads $r"
    grep -q "clavora: progress was restored from the copy of " "$WORK/testshell.err" || fail "$label: no line on stderr"
    [ "$(sha256sum <"$profile/localstorage.damaged/clavora_localhost_0.localstorage")" = "$damaged_sum" ] ||
        fail "$label: the damaged file was not kept aside as it was"
    close_testshell
    [ "$EXIT_STATUS" = 0 ] || fail "$label: closing gave status $EXIT_STATUS"
    pass "$label: the copy is put back, the page reads it and says so, the damaged file is kept aside"
done

# The engine's storage process is held stopped while the window closes, and
# let go only later: the copy at close waits for it and holds the last value.
rm -rf "$profile" && cp -a "$WORK/saved-profile" "$profile"
for round in 1 2 3; do
    start_loaded_testshell
    r=$(run_script "$wait_root localStorage.setItem('typingProgress', '{\"round\":$round}'); return 'stored'") || fail "round $round: no answer"
    network=$(ps -o pid=,comm= --ppid "$TESTSHELL_PID" | awk '/WebKitNetwork/ {print $1}')
    [ -n "$network" ] || fail "round $round: no storage process under the window's process"
    kill -STOP "$network"
    ( sleep 2; kill -CONT "$network" 2>/dev/null ) &
    close_testshell
    [ "$EXIT_STATUS" = 0 ] || fail "round $round: closing gave status $EXIT_STATUS"
    ! grep -q "cannot copy the progress" "$WORK/testshell.err" || fail "round $round: $(grep clavora: "$WORK/testshell.err")"
    # The copy alone must hold the round's value: the live files go.
    rm -rf "$live"
    start_loaded_testshell
    r=$(run_script "$wait_root return localStorage.getItem('typingProgress')") || fail "round $round: no answer"
    [ "$r" = "\"{\\\"round\\\":$round}\"" ] || fail "round $round: the copy held $r"
    close_testshell
done
pass "a storage process slow to end: each of 3 closes left a copy holding the last value"
