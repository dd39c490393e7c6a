#!/usr/bin/env bash
# Start-up of the shell under Xvfb, from process start to: the web view
# starting its navigation (performance.timeOrigin), the page's first script
# having run (the module script runs just before DOMContentLoaded), and the
# shell's load-finished signal. Uses the test variant of
# the shell (same sources, plus a way to ask the page for its timings). One
# cold run with a fresh profile, then the median of warm runs. Figures only.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
RUNS=${RUNS:-7}
SHELL_BIN="$BUILD/tests/clavora-testshell"

WORK=$(mktemp -d /tmp/clavora-bench.XXXXXX)
XVFB_PID=""
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"' EXIT

Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 1 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$WORK/display")" GDK_BACKEND=x11 NO_AT_BRIDGE=1
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" XDG_CACHE_HOME="$WORK/home/.cache"
export XDG_CONFIG_HOME="$WORK/home/.config"
mkdir -p "$HOME"

# Sent at once, so the shell runs it the moment the page has loaded. It gives
# the page's own times (navigation start to now, and to DOMContentLoaded);
# subtracting them from the moment the load line arrives keeps every figure
# on one clock per process instead of comparing clocks across processes.
probe='const nav = performance.getEntriesByType("navigation")[0]; const now = performance.now(); return [now, now - nav.domContentLoadedEventStart].map(Math.round).join(" ")'

# Prints: navigation start, first script ran, load finished (ms since start).
one_run() {
    local t0 t1 line result=""
    local in out pid
    coproc SH { CLAVORA_TEST_STDIN=1 exec "$SHELL_BIN" 2>/dev/null; }
    t0=$(date +%s%3N)
    pid=$SH_PID
    # Own copies: bash drops the coproc's descriptors as soon as it exits.
    exec {in}>&"${SH[1]}" {out}<&"${SH[0]}"
    printf '%s\n' "$probe" >&"$in"
    while IFS= read -r -t 60 line <&"$out"; do
        [[ "$line" == clavora-test-load:* ]] && break
    done
    t1=$(date +%s%3N)
    while IFS= read -r -t 60 line <&"$out"; do
        [[ "$line" == clavora-test-result:* ]] && { result=${line#clavora-test-result: }; break; }
    done
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exec {in}>&- {out}<&-
    result=${result//\"/}
    local since_nav since_dcl
    read -r since_nav since_dcl <<<"$result"
    local load=$((t1 - t0))
    echo "$((load - since_nav)) $((load - since_dcl)) $load"
}

median() { sort -n | awk '{a[NR] = $1} END {if (NR) print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2); else print "-"}'; }

echo "cold start (fresh profile): $(one_run | awk '{printf "navigation start %s ms, first script ran %s ms, load finished %s ms", $1, $2, $3}')"
: >"$WORK/runs"
for _ in $(seq 1 "$RUNS"); do one_run >>"$WORK/runs"; done
printf 'warm start, median of %d: navigation start %s ms, first script ran %s ms, load finished %s ms\n' \
    "$RUNS" "$(cut -d' ' -f1 "$WORK/runs" | median)" "$(cut -d' ' -f2 "$WORK/runs" | median)" \
    "$(cut -d' ' -f3 "$WORK/runs" | median)"
