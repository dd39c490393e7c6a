#!/usr/bin/env bash
# Typing a level with the keyboard: real key presses sent through the X
# server to the window finish the first sublevel of level 1, one wrong key
# among them counts against accuracy, the progress lands in localStorage,
# and after a restart on the same profile the level resumes at sublevel 2.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home
# A key held down while the machine is busy must not turn into repeats.
xset r off

# The n-th drill text of level 1, as the catalogue ships it.
drills="$(dirname "$0")/../../ui/content/drills.ts"
drill() {
    awk -v n="$1" "/^ *\/\/ 1:/ {f = 1; next} f && /^ *'/ {if (++c == n) {sub(/^ *'/, \"\"); sub(/',? *\$/, \"\"); print; exit}}" "$drills"
}
first=$(drill 1)
second=$(drill 2)
[[ "$first" =~ ^[fj\ ]+$ ]] && [[ "$second" =~ ^[fj\ ]+$ ]] && [ "$first" != "$second" ] ||
    fail "could not read the drills of level 1: '$first' / '$second'"

# Starts the test shell, moves it to /level/1 and waits for the level screen;
# sets LEVEL to "<sublevel stat>|<text to type>" (as JSON) and WIN to the window.
open_level_1() {
    start_testshell_at /level/1
    # One frame more after the screen shows, so its key listener is in place too.
    LEVEL=$(run_script 'for (let i = 0; i < 300 && !document.querySelector("[data-screen=LevelScreen] [data-typing-text]"); i++) await new Promise(r => setTimeout(r, 100)); await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0))); const t = document.querySelector("[data-typing-text]"); const s = document.querySelector("[data-stat=Sublevel]"); return (s ? s.textContent : "none") + "|" + (t ? t.textContent.replace(/\u00a0/g, " ") : "none")') ||
        fail "no answer from the level screen"
}

# Gives the window the X input focus; no window manager does it here.
focus_window() {
    xdotool windowfocus --sync "$WIN" || fail "could not focus the window"
}

open_level_1
[ "$LEVEL" = "\"1/5|$first\"" ] || fail "a fresh profile opened level 1 at $LEVEL"
pass "fresh profile: level 1 opens at sublevel 1/5"

# No GPU here: the shell marks software rendering before the page's first script, which then
# chose light effects while it started (no stored choice).
if ! ls /dev/dri/renderD* >/dev/null 2>&1; then
    r=$(run_script 'const h = document.documentElement; return [h.dataset.renderer, h.dataset.effects, localStorage.getItem("effects"), getComputedStyle(document.querySelector(".glass")).backdropFilter, document.getAnimations().length].join(" ")') ||
        fail "no answer"
    [ "$r" = '"software light  none 0"' ] || fail "without a GPU the page shows: $r"
    pass "no GPU: the page saw software rendering at start and draws light effects"
fi

focus_window
# A wrong key partway through: the cursor stays, the error is counted.
cut=11
xdotool type --delay 40 "${first:0:cut}" || fail "xdotool type failed"
[ "${first:cut:1}" != k ] || fail "the wrong key would be right here"
xdotool key k || fail "xdotool key failed"
xdotool type --delay 40 "${first:cut}" || fail "xdotool type failed"

n=${#first}
accuracy=$(((200 * (n - 1) + n) / (2 * n)))
r=$(run_script 'for (let i = 0; i < 300 && !document.querySelector("[data-panel=sublevel]"); i++) await new Promise(r => setTimeout(r, 100)); const text = document.body.innerText; const acc = document.querySelector("[data-panel] [data-figure=Accuracy]"); return [text.includes("Sublevel 1 Complete!"), text.includes("4 more sublevels to go."), acc ? acc.textContent : "none"].join(" ")') ||
    fail "no answer"
[ "$r" = "\"true true $accuracy%\"" ] || fail "after typing the first sublevel the page shows: $r"
pass "typed sublevel 1 by key presses: completion panel, accuracy $accuracy% with one wrong key"

r=$(run_script 'const p = JSON.parse(localStorage.getItem("typingProgress")); const l = p["1"]; return [Object.keys(p).join(","), l.completed, l.currentSublevel, l.completedSublevels].join(" ")') ||
    fail "no answer"
[ "$r" = '"1 false 1 1"' ] || fail "typingProgress holds: $r"
pass "typingProgress: level 1 at sublevel 1, one completed"

"$CLAVORA_X11_CLOSE" "$WIN" || fail "could not send WM_DELETE_WINDOW"
wait_exit "$TESTSHELL_PID"
[ "$EXIT_STATUS" = 0 ] || fail "closing the window gave status $EXIT_STATUS"
exec {TS_IN}>&- {TS_OUT}<&-
pass "closed with status 0"

open_level_1
[ "$LEVEL" = "\"2/5|$second\"" ] || fail "after a restart level 1 opened at $LEVEL"
pass "after a restart level 1 resumes at sublevel 2/5"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"
