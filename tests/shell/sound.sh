#!/usr/bin/env bash
# The key click and the wrong-key sound through the desktop's sound server:
# with a server, both sounds are uploaded into its sample cache once, each
# key press plays one, and the page runs no Web Audio graph of its own
# (whose thread would take its share of every key). Without a server the
# page plays them through Web Audio as before.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home
xset r off

CLICK="clavora._scomputer-keyboard-press-single-key.mp3"
WRONG="clavora._swrong-key-press.mp3"

# Web Audio threads of the test shell's web process, by name.
web_audio_threads() {
    local pid
    for pid in $(pgrep -P "$TESTSHELL_PID"); do
        cat /proc/"$pid"/task/*/comm 2>/dev/null
    done | grep -ci webaudio
}

# Opens level 1 and waits until its keyboard is there and the page has offered its sounds.
open_level() {
    start_testshell_at /level/1
    run_script 'for (let i = 0; i < 300 && !document.querySelector("[data-screen=LevelScreen] [data-typing-text]"); i++) await new Promise(r => setTimeout(r, 100)); await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0))); return document.querySelector("[data-typing-text]").textContent.replace(/\u00a0/g, " ")' >"$WORK/text" ||
        fail "no answer from the level screen"
    xdotool windowfocus --sync "$WIN" || fail "could not focus the window"
}

start_sound_server
pactl subscribe >"$WORK/events" 2>&1 &
STARTED_PIDS+=($!)
open_level
for ((i = 0; i < 300; i++)); do
    samples=$(pactl list short samples 2>/dev/null)
    grep -qF "$CLICK" <<<"$samples" && grep -qF "$WRONG" <<<"$samples" && break
    sleep 0.1
done
grep -qF "$CLICK" <<<"$samples" && grep -qF "$WRONG" <<<"$samples" ||
    fail "the sounds never reached the server's sample cache: $samples"
pass "both sounds are in the server's sample cache"

text=$(tr -d '"' <"$WORK/text")
[ "${text:1:1}" != k ] || fail "the wrong key would be right here"
xdotool type --delay 60 "${text:0:1}" && xdotool key k && xdotool type --delay 60 "${text:1:2}" ||
    fail "xdotool failed"
# Three correct keys click and the wrong one sounds: four plays on the server.
for ((i = 0; i < 300; i++)); do
    plays=$(grep -c "'new' on sink-input" "$WORK/events")
    [ "$plays" -ge 4 ] && break
    sleep 0.1
done
[ "$plays" -ge 4 ] || fail "the server played $plays sounds for four key presses"
n=$(web_audio_threads)
[ "$n" = 0 ] || fail "the page runs $n Web Audio threads beside the server"
pass "four key presses, four plays on the server, and no Web Audio in the page"
close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"

# The server gone: the page falls back to Web Audio, and nothing is started for it.
kill "$SOUND_PID"
wait "$SOUND_PID" 2>/dev/null
open_level
xdotool type --delay 60 "${text:0:2}" || fail "xdotool failed"
for ((i = 0; i < 300; i++)); do
    n=$(web_audio_threads)
    [ "$n" -gt 0 ] && break
    sleep 0.1
done
[ "$n" -gt 0 ] || fail "without a server the page played no sound through Web Audio"
pgrep -x pulseaudio -P "$TESTSHELL_PID" >/dev/null && fail "the shell started a sound server"
pass "without a server the page plays its sounds through Web Audio"
close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"
