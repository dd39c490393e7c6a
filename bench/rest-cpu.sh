#!/usr/bin/env bash
# CPU of the real window at rest, by screen, under Xvfb (software rendering, as on a machine
# without a GPU): the home screen, level 1 before its first key and its completion panel, with full
# effects (or EFFECTS).
# CPU at rest is a share of a core consumed over a fixed interval, so unlike latency it can be
# compared on a loaded machine when the runs it is compared with alternate with it.
#
# Environment: BUILD (default build), EFFECTS ("full"), IDLE_SECONDS (10), ROUNDS (1),
# SCREENS ("home panel"; also "level"), TRY (a page script run before measuring, to try a change of the
# decorations without rebuilding: each round then measures without it and with it).
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
EFFECTS=${EFFECTS:-full}
IDLE_SECONDS=${IDLE_SECONDS:-10}
ROUNDS=${ROUNDS:-1}
SCREENS=${SCREENS:-home panel}
TRY=${TRY:-}
export CLAVORA_APP=$BUILD/clavora CLAVORA_TESTSHELL=$BUILD/tests/clavora-testshell
KEYLAT=$BUILD/tools/clavora-keylat
[ -x "$KEYLAT" ] || { echo "skipped: $KEYLAT is not built"; exit 0; }
source tests/shell/lib.sh
start_x
xdotool mousemove 1919 1079

open_screen() {
    rm -rf "$WORK/home" "$WORK/runtime"
    use_private_home
    start_testshell
    expect_line "clavora-test-load: " >/dev/null || fail "the page did not load"
    run_script "localStorage.setItem(\"effects\", \"$EFFECTS\"); setTimeout(() => { location.href = \"$1\"; }, 0); return 1" >/dev/null ||
        fail "no answer from the page"
    expect_line "clavora-test-load: " >/dev/null || fail "$1 did not load"
    WIN=$(wait_for_windows 1) || fail "no window"
    xdotool windowfocus --sync "$WIN" || fail "could not focus the window"
}

# Runs TRY in the page (when asked) and lets it settle before measuring.
measure() {
    local with=$1
    [ "$with" = 1 ] && [ -n "$TRY" ] && { run_script "${TRY//$'\n'/ }; return 1" >/dev/null || fail "TRY failed"; }
    sleep 3
    "$KEYLAT" idle --pid "$TESTSHELL_PID" --seconds "$IDLE_SECONDS"
}

screen_run() {
    local screen=$1 with=$2 text
    case $screen in
    home)
        open_screen /
        # After the home screen's loader and the script's compiling.
        sleep 6
        ;;
    level)
        # A level with its text, before the first key: after the page load's work and the
        # sound's first rest.
        open_screen /level/1
        run_script 'for (let i = 0; i < 300 && !document.querySelector("[data-typing-text]"); i++) await new Promise(r => setTimeout(r, 100)); await new Promise(r => setTimeout(r, 5000)); return 1' >/dev/null
        ;;
    panel)
        open_screen /level/1
        run_script 'for (let i = 0; i < 300 && !document.querySelector("[data-typing-text]"); i++) await new Promise(r => setTimeout(r, 100)); await new Promise(r => setTimeout(r, 1500)); return 1' >/dev/null
        text=$(run_script 'return document.querySelector("[data-typing-text]").textContent.replace(/\u00a0/g, " ")') || fail "no text"
        text=${text#\"}
        text=${text%\"}
        xdotool type --delay 60 -- "$text"
        run_script 'for (let i = 0; i < 300 && !document.querySelector("[data-panel]"); i++) await new Promise(r => setTimeout(r, 100)); await new Promise(r => setTimeout(r, 3000)); return !!document.querySelector("[data-panel]")' | grep -q true ||
            fail "no completion panel"
        ;;
    esac
    echo "$(measure "$with")"
    close_testshell
    exec {TS_OUT}<&-
}

echo "CPU at rest over $IDLE_SECONDS s, % of one core, effects $EFFECTS (load average $(cut -d' ' -f1-3 /proc/loadavg))"
for round in $(seq 1 "$ROUNDS"); do
    for screen in $SCREENS; do
        line="round $round, $screen: $(screen_run "$screen" 0) %"
        [ -n "$TRY" ] && line+=", with TRY $(screen_run "$screen" 1) %"
        echo "$line (load $(cut -d' ' -f1 /proc/loadavg))"
    done
done
