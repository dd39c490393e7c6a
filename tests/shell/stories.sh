#!/usr/bin/env bash
# Typing a story chapter with the keyboard: real key presses sent through the
# X server finish the first segment of a chapter, the progress lands in
# localStorage, and after a restart on the same profile the chapter reopens at
# its second segment. Then a chapter's last segment is typed to its end, and
# the stories screen and the story screen show the story as under way.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home
# A key held down while the machine is busy must not turn into repeats.
command -v xset >/dev/null && xset r off

story=the-tale-of-peter-rabbit-by-beatrix-potter
file="$(dirname "$0")/../../ui/public/storyfiles/$story.json"

# Segment n (1-based) of chapter c of the story file: words at every run of
# white space, one hundred to a segment, joined by single spaces.
segment() {
    node -e 'const [file, c, n] = process.argv.slice(1);
        const words = require(file).chapters[c - 1].content.split(/\s+/u);
        process.stdout.write(words.slice((n - 1) * 100, n * 100).join(" "));' "$(realpath "$file")" "$1" "$2"
}
first=$(segment 4 1)
second=$(segment 4 2)
last_of_5=$(segment 5 4)
[ ${#first} -gt 400 ] && [ ${#second} -gt 400 ] && [ ${#last_of_5} -gt 200 ] ||
    fail "could not cut the chapters of $story"
[[ "$first$last_of_5" =~ ^[\ -~]+$ ]] || fail "the segments hold characters xdotool cannot type here"

# Loads a path of the page by a full load and waits for its screen; the last
# argument is a script whose result is printed once the screen is there.
WIN=""
load_path() {
    local path=$1 ready=$2 answer=$3
    goto_route "$path"
    # One frame more after the screen shows, so its key listener is in place too.
    run_script "for (let i = 0; i < 300 && !document.querySelector(\"$ready\"); i++) await new Promise(r => setTimeout(r, 100)); await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0))); $answer" ||
        fail "no answer from $path"
}

# The text of a JSON string result.
json_text() {
    node -e 'process.stdout.write(String(JSON.parse(process.argv[1])))' "$1"
}

CHAPTER_STATE='const t = document.querySelector("[data-typing-text]"); const l = document.querySelector("[data-testid=segment-line]"); return (l ? l.textContent : "none") + "|" + (t ? t.textContent.replace(/\u00a0/g, " ") : "none")'

open_chapter() {
    start_testshell
    expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
    WIN=$(wait_for_windows 1) || fail "no window"
    CHAPTER=$(json_text "$(load_path "/stories/$story/$1" "[data-screen=ChapterScreen] [data-typing-text]" "$CHAPTER_STATE")")
}

# Gives the window the X input focus; no window manager does it here.
type_into_window() {
    xdotool windowfocus --sync "$WIN" || fail "could not focus the window"
    xdotool type --delay 30 "$1" || fail "xdotool type failed"
}

# Waits until the completion panel shows and prints its heading; a busy
# machine may still be working through the typed keys, so the wait is long.
# Prints the cursor position instead when the panel never came.
wait_for_panel() {
    local r=""
    for _ in 1 2 3 4 5 6; do
        r=$(run_script 'for (let i = 0; i < 250 && !document.querySelector("[data-panel]"); i++) await new Promise(r => setTimeout(r, 100)); const h = document.querySelector("[data-panel] h2"); const c = document.querySelector("[data-typing-text] [data-current]"); return h ? h.textContent : "typing at " + (c ? [...document.querySelectorAll("[data-typing-text] > * > *")].indexOf(c) : "none")') ||
            return 1
        [[ "$r" == '"typing at'* ]] || break
    done
    printf '%s' "$r"
}

chapter_record() {
    run_script "const p = JSON.parse(localStorage.getItem(\"storyProgress\") ?? \"{}\"); const r = (p[\"the tale of peter rabbit by beatrix potter\"] ?? {})[\"chapter-$1\"]; return r ? [r.completed, r.currentSublevel, Object.keys(r).join(\",\")].join(\" \") : \"none\""
}

open_chapter 4
[ "$CHAPTER" = "Sublevel 1 of 4|$first" ] || fail "a fresh profile opened chapter 4 at ${CHAPTER:0:80}"
pass "fresh profile: chapter 4 opens at sublevel 1 of 4"

type_into_window "$first"
r=$(wait_for_panel) || fail "no answer"
[ "$r" = '"Sublevel 1 Complete!"' ] || fail "after typing the first segment the panel says $r"
r=$(chapter_record 4) || fail "no answer"
[ "$r" = '"false 1 completed,currentSublevel,wpm,accuracy,lastCompleted"' ] || fail "storyProgress holds: $r"
pass "typed segment 1 by key presses: panel shown, chapter-4 stored at sublevel 1"

"$CLAVORA_X11_CLOSE" "$WIN" || fail "could not send WM_DELETE_WINDOW"
wait_exit "$TESTSHELL_PID"
[ "$EXIT_STATUS" = 0 ] || fail "closing the window gave status $EXIT_STATUS"
exec {TS_IN}>&- {TS_OUT}<&-
pass "closed with status 0"

open_chapter 4
[ "$CHAPTER" = "Sublevel 2 of 4|$second" ] || fail "after a restart chapter 4 opened at ${CHAPTER:0:80}"
pass "after a restart chapter 4 reopens at sublevel 2 of 4"

# Chapter 5 left before its last segment (as a person would have left it);
# typing that segment completes the chapter.
run_script 'const p = JSON.parse(localStorage.getItem("storyProgress")); p["the tale of peter rabbit by beatrix potter"]["chapter-5"] = { completed: false, currentSublevel: 3, wpm: 30, accuracy: 95, lastCompleted: "2025-01-01T00:00:00.000Z" }; localStorage.setItem("storyProgress", JSON.stringify(p)); return "seeded"' >/dev/null ||
    fail "no answer"
CHAPTER=$(json_text "$(load_path "/stories/$story/5" "[data-screen=ChapterScreen] [data-typing-text]" "$CHAPTER_STATE")")
[ "$CHAPTER" = "Sublevel 4 of 4|$last_of_5" ] || fail "chapter 5 opened at ${CHAPTER:0:80}"
type_into_window "$last_of_5"
r=$(wait_for_panel) || fail "no answer"
[ "$r" = '"Level Complete!"' ] || fail "after the last segment the panel says $r"
r=$(chapter_record 5) || fail "no answer"
[ "${r:0:8}" = '"true 0 ' ] || fail "chapter-5 holds: $r"
pass "typed the last segment of chapter 5: chapter complete, stored as completed"

r=$(load_path "/stories" "[data-story=\\\"The Tale of Peter Rabbit by Beatrix Potter\\\"] [data-testid=story-button]" 'const c = document.querySelector("[data-story=\"The Tale of Peter Rabbit by Beatrix Potter\"]"); return [c.querySelector("[data-testid=percent]")?.textContent, c.querySelector("[data-testid=story-button]").textContent].join(" ")')
[ "$r" = '"13% Continue Reading"' ] || fail "the stories screen shows the story as $r"
pass "stories screen: the story at 13% with \"Continue Reading\""

r=$(load_path "/stories/$story/" "[data-testid=chapter-item] [data-testid=status]" 'return [...document.querySelectorAll("[data-testid=chapter-item] [data-testid=status]")].map(s => s.textContent).join(",") + " " + document.querySelector("[data-testid=overall-percent]").textContent')
[ "$r" = '"In Progress,In Progress,In Progress,In Progress,Completed,In Progress,In Progress,In Progress 13%"' ] ||
    fail "the story screen shows $r"
pass "story screen: chapter 5 completed, chapter 4 in progress, 13% overall"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"
