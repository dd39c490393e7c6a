#!/usr/bin/env bash
# Frame interval of the level screen in the real window under Xvfb (no GPU), median of 40
# animation frames: with the star background drifting, and with it resting as it does while
# the user types. Uses the test variant of the shell (same sources, runs page scripts).
# Figures only.
set -uo pipefail
cd "$(dirname "$0")/.."
export CLAVORA_APP=${BUILD:-build}/clavora CLAVORA_TESTSHELL=${BUILD:-build}/tests/clavora-testshell
source tests/shell/lib.sh
start_x
use_private_home
start_testshell
expect_line "clavora-test-load: " >/dev/null || fail "the page did not load"
run_script 'setTimeout(() => { location.href = "/level/40"; }, 10); return 1' >/dev/null
expect_line "clavora-test-load: " >/dev/null || fail "the level screen did not load"
sleep 2
measure='return await new Promise((done) => { const t = []; let last = performance.now(); const f = (now) => { t.push(now - last); last = now; if (t.length < 40) requestAnimationFrame(f); else { t.sort((a, b) => a - b); done(Math.round(t[20] * 10) / 10); } }; requestAnimationFrame(f); })'
echo "level screen, stars drifting: median frame $(run_script "$measure") ms"
run_script 'document.querySelector(".stars-container").classList.add("stars-resting"); return 1' >/dev/null
echo "level screen, stars resting:  median frame $(run_script "$measure") ms"
close_testshell
