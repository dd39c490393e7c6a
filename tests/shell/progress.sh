#!/usr/bin/env bash
# Per-key statistics in the real window: the first sublevel of level 1 typed
# by X key presses (one wrong key among them) is added to "keyStats"; after a
# restart on the same profile the progress screen shows that run.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home
# A key held down while the machine is busy must not turn into repeats.
xset r off

drills="$(dirname "$0")/../../ui/content/drills.ts"
first=$(awk "/^ *\/\/ 1:/ {f = 1; next} f && /^ *'/ {sub(/^ *'/, \"\"); sub(/',? *\$/, \"\"); print; exit}" "$drills")
[[ "$first" =~ ^[fj\ ]+$ ]] || fail "could not read the first drill of level 1: '$first'"

# Starts the test shell and moves it to PATH; waits for the element SELECTOR.
open_at() {
    start_testshell_at "$1"
    # One frame more after the screen shows, so its key listener is in place too.
    run_script "for (let i = 0; i < 450 && !document.querySelector('$2'); i++) await new Promise(r => setTimeout(r, 100)); await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0))); return !!document.querySelector('$2')" |
        grep -qx true || fail "$2 never showed on $1"
}

open_at /level/1 "[data-screen=LevelScreen] [data-typing-text]"
xdotool windowfocus --sync "$WIN" || fail "could not focus the window"
# The wrong key: a "k" where an "f" is due, so F gets one miss with K hit instead.
cut=$(awk -v s="$first" 'BEGIN { for (i = 2; i <= length(s); i++) if (substr(s, i, 1) == "f") { print i - 1; exit } }')
xdotool type --delay 40 "${first:0:cut}" || fail "xdotool type failed"
xdotool key k || fail "xdotool key failed"
xdotool type --delay 40 "${first:cut}" || fail "xdotool type failed"

r=$(run_script 'for (let i = 0; i < 450; i++) { const s = JSON.parse(localStorage.getItem("keyStats") || "null"); if (s && s.layouts.us.runs.length) { const run = s.layouts.us.runs[0]; return [run[1], run[6].f[2]].join("|"); } await new Promise(r => setTimeout(r, 100)); } return "none"') ||
    fail "no answer"
[ "$r" = '"level 1, sublevel 1|k"' ] || fail "keyStats after the sublevel: $r"
pass "typed sublevel 1 by key presses: the run is in keyStats, F hit as K once"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"

open_at /progress "[data-section=calendar]"
r=$(run_script 'const t = (id) => document.querySelector(`[data-testid=${id}]`)?.textContent; return [t("total-runs"), t("history-runs").includes("level 1, sublevel 1"), document.querySelectorAll("[data-heat-map] [data-fill]").length > 0].join(" ")') ||
    fail "no answer"
[ "$r" = '"1 true true"' ] || fail "after a restart the progress screen shows: $r"
pass "after a restart /progress shows the run: one run, in the history, keys on the heat map"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"
