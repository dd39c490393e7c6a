#!/usr/bin/env bash
# A second start of the shipped executable while one window is open, under
# Xvfb with a private session bus: from process start to its exit, after it
# has asked the first to raise its window. Median of several. Figures only.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
RUNS=${RUNS:-7}
APP="$BUILD/clavora"

WORK=$(mktemp -d /tmp/clavora-bench.XXXXXX)
PIDS=()
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$WORK"' EXIT

Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
PIDS+=($!)
for _ in $(seq 1 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$WORK/display")" GDK_BACKEND=x11 NO_AT_BRIDGE=1
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" XDG_CACHE_HOME="$WORK/home/.cache"
export XDG_CONFIG_HOME="$WORK/home/.config"
mkdir -p "$HOME"
# A bus that starts no services on demand, as in the shell tests.
cat >"$WORK/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$WORK</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$WORK/bus.conf" --nofork --nopidfile --print-address=3 3>"$WORK/bus" 2>/dev/null &
PIDS+=($!)
for _ in $(seq 1 100); do [ -s "$WORK/bus" ] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$WORK/bus")"

"$APP" >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 1 300); do
    xdotool search --onlyvisible --name '^Clavora by zerin$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 2

median() { sort -n | awk '{a[NR] = $1} END {if (NR) print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2); else print "-"}'; }
for _ in $(seq 1 "$RUNS"); do
    t0=$(date +%s%N)
    "$APP" >/dev/null 2>&1
    echo $((($(date +%s%N) - t0) / 1000000))
done >"$WORK/runs"
echo "second start while a window is open, median of $RUNS: $(median <"$WORK/runs") ms to exit (runs: $(tr '\n' ' ' <"$WORK/runs"))"
