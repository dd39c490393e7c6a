#!/usr/bin/env bash
# Keyboard layouts in the real window, on an X server set to the German
# layout (setxkbmap de). In the layout chooser, Detect asks for keys; pressing
# each highlighted key through the X server, by its keycode as a German
# typist's finger would, picks German QWERTZ on an ISO keyboard without
# emulation, and "Use German QWERTZ" keeps that under "keyboardLayout", which
# is still there after a restart. The keys pressed for Detect never reach the
# typing text. With German chosen the keyboard lights the physical key
# pressed: the key of Y (which types z here) lights the cap Z. Switched to
# the UK layout, Detect takes two keys to name UK QWERTY, and Cancel keeps
# the German choice.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home
# A key held down while the machine is busy must not turn into repeats.
xset r off
setxkbmap -display "$DISPLAY" de || fail "setxkbmap de failed"
[ "$(setxkbmap -display "$DISPLAY" -query | awk '$1 == "layout:" {print $2}')" = de ] ||
    fail "the X server's layout is not de: $(setxkbmap -display "$DISPLAY" -query)"

# The X keycode of each key the chooser may ask for (evdev numbering, as
# Xvfb and every desktop use), by its KeyboardEvent.code.
declare -A KEYCODE=(
    [Digit1]=10 [Digit2]=11 [Digit3]=12 [Digit4]=13 [Digit5]=14 [Digit6]=15 [Digit7]=16 [Digit8]=17
    [Digit9]=18 [Digit0]=19 [Minus]=20 [Equal]=21
    [KeyQ]=24 [KeyW]=25 [KeyE]=26 [KeyR]=27 [KeyT]=28 [KeyY]=29 [KeyU]=30 [KeyI]=31 [KeyO]=32
    [KeyP]=33 [BracketLeft]=34 [BracketRight]=35
    [KeyA]=38 [KeyS]=39 [KeyD]=40 [KeyF]=41 [KeyG]=42 [KeyH]=43 [KeyJ]=44 [KeyK]=45 [KeyL]=46
    [Semicolon]=47 [Quote]=48 [Backquote]=49 [Backslash]=51
    [KeyZ]=52 [KeyX]=53 [KeyC]=54 [KeyV]=55 [KeyB]=56 [KeyN]=57 [KeyM]=58 [Comma]=59 [Period]=60 [Slash]=61
    [IntlBackslash]=94
)
press_code() {
    [ -n "${KEYCODE[$1]:-}" ] || fail "no X keycode known for $1"
    xdotool key "${KEYCODE[$1]}" || fail "xdotool key ${KEYCODE[$1]} ($1) failed"
}

# A page script that waits (up to 45 s) until the expression holds.
wait_for() { echo "for (let i = 0; i < 450 && !($1); i++) await new Promise(r => setTimeout(r, 100));"; }
# Settles a frame, so what a press changed is drawn and listened for.
SETTLE='await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));'
KEYBOARD='document.querySelector("[data-virtual-keyboard]")'
LIT='[...document.querySelectorAll("[data-virtual-keyboard] [data-lit]")].map(e => e.dataset.code + ":" + e.textContent).join(",")'
POSITION='(() => { const c = document.querySelector("[data-typing-text] [data-current]"); return c ? [...document.querySelectorAll("[data-typing-text] > * > *")].indexOf(c) : -1; })()'

# Notes each key-down the page hears as "code=key", so each answer is read
# after its press arrived and the test sees what WebKit made of the X event.
listen_keys() {
    run_script 'window.__keys = []; window.addEventListener("keydown", (e) => window.__keys.push(e.code + "=" + e.key), true); return 1' >/dev/null
}
HEARD='window.__keys.join(",")'

# Starts the test shell at /level/1 and waits for the level screen and its keyboard; sets WIN.
open_level_1() {
    start_testshell_at /level/1
    run_script "$(wait_for "document.querySelector('[data-screen=LevelScreen] [data-typing-text]') && $KEYBOARD?.querySelector('[data-code]')") $SETTLE return !!$KEYBOARD" |
        grep -qx true || fail "the level screen never showed its keyboard"
}

open_level_1
r=$(run_script "return [$KEYBOARD.dataset.keyboardLayout, localStorage.getItem('keyboardLayout')].join(' ')") || fail "no answer"
[ "$r" = '"us "' ] || fail "a fresh profile shows the keyboard and stored choice: $r"

# Opens the chooser from the button labelled $1, starts Detect and presses each
# key it highlights until it names a layout; sets ASKED (the keys pressed) and
# NOTE (what it says at the end) and DETECT_HEARD (the page's "code=key" of each).
detect_by_keys() {
    local r probe presses heard
    r=$(run_script "const b = [...document.querySelectorAll('[data-layout-button]')].find(b => b.textContent === '$1'); if (!b) return 'no button'; b.click(); $(wait_for 'document.querySelector("[data-layout-chooser]")') const d = document.querySelector('[data-layout-chooser]'); if (!d) return 'no chooser'; [...d.querySelectorAll('button')].find(b => b.textContent === 'Detect').click(); $(wait_for 'd.querySelector("[data-probe=true]")') $SETTLE return d.querySelector('[data-probe=true]')?.dataset.codeProbe ?? 'no probe'") ||
        fail "no answer"
    [[ "$r" =~ ^\"[A-Za-z0-9]+\"$ ]] || fail "Detect from \"$1\" asked for no key: $r"
    probe=${r//\"/}
    xdotool windowfocus --sync "$WIN" || fail "could not focus the window"
    listen_keys ||
        fail "no answer"
    ASKED=()
    for presses in $(seq 1 12); do
        ASKED+=("$probe")
        press_code "$probe"
        r=$(run_script "$(wait_for "window.__keys.length >= $presses") $SETTLE const d = document.querySelector('[data-layout-chooser]'); return [window.__keys.length, d.querySelector('[data-probe=true]')?.dataset.codeProbe ?? '', d.querySelector('[role=status]').textContent].join('|')") ||
            fail "no answer"
        IFS='|' read -r heard probe NOTE <<<"${r//\"/}"
        [ "$heard" = "$presses" ] || fail "after $presses presses the page heard $heard"
        if [ -z "$probe" ]; then
            DETECT_HEARD=$(run_script "return $HEARD") || fail "no answer"
            DETECT_HEARD=${DETECT_HEARD//\"/}
            return 0
        fi
    done
    fail "Detect still asks after ${#ASKED[@]} keys (${ASKED[*]}): $NOTE"
}

detect_by_keys "Layout: US QWERTY"
[ "$NOTE" = "Your keyboard types as German QWERTZ." ] || fail "Detect after ${ASKED[*]} says: $NOTE"
r=$(run_script "const d = document.querySelector('[data-layout-chooser]'); const checked = (t) => [...d.querySelectorAll('label')].find(l => l.textContent.startsWith(t))?.querySelector('input').checked; return [checked('German QWERTZ'), checked('ISO'), checked('Emulate'), $POSITION].join(' ')") ||
    fail "no answer"
[ "$r" = '"true true false 0"' ] || fail "after Detect the chooser shows German, ISO, emulation, text position: $r"
pass "the chooser opened from \"Layout: US QWERTY\"; Detect by X key presses ($DETECT_HEARD) picked German QWERTZ, ISO, no emulation; the typing text did not move"

r=$(run_script "const d = document.querySelector('[data-layout-chooser]'); [...d.querySelectorAll('button')].find(b => b.textContent === 'Use German QWERTZ').click(); $(wait_for "!document.querySelector('[data-layout-chooser]') && $KEYBOARD.dataset.keyboardLayout === 'de'") $SETTLE return [localStorage.getItem('keyboardLayout'), $KEYBOARD.dataset.keyboardLayout, $KEYBOARD.dataset.shape, !!$KEYBOARD.querySelector('[data-code=IntlBackslash]'), [...document.querySelectorAll('[data-layout-button]')].map(b => b.textContent).join()].join(' ')") ||
    fail "no answer"
[ "$r" = '"{\"id\":\"de\",\"shape\":\"iso\",\"emulate\":false} de iso true Layout: German QWERTZ"' ] ||
    fail "after \"Use German QWERTZ\" the page shows: $r"
pass "\"Use German QWERTZ\" stored keyboardLayout and drew the German ISO keyboard"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"

# After a restart the choice is read back from the profile.
open_level_1
r=$(run_script "return [localStorage.getItem('keyboardLayout'), $KEYBOARD.dataset.keyboardLayout, $KEYBOARD.dataset.shape].join(' ')") || fail "no answer"
[ "$r" = '"{\"id\":\"de\",\"shape\":\"iso\",\"emulate\":false} de iso"' ] || fail "after a restart: $r"
pass "after a restart keyboardLayout still holds German, ISO, no emulation, and the keyboard is German"

# The system's layout is trusted: each press types what the X server's German
# layout gives, and the cap lit is the physical key, labelled as German has it.
xdotool windowfocus --sync "$WIN" || fail "could not focus the window"
listen_keys ||
    fail "no answer"
text=$(run_script 'return [...document.querySelector("[data-typing-text]").children].map(c => c.textContent).join("").slice(0, 2)') ||
    fail "no answer"
[[ "$text" =~ ^\"[fj][fj]\"$ ]] || fail "German level 1 begins with $text"
first=${text:1:1} second=${text:2:1}
# key pressed | lit cap "code:label" | typing text position after it
cases=("Key${first^^}|Key${first^^}:${first^^}|1" "Key${second^^}|Key${second^^}:${second^^}|2" "KeyY|KeyY:Z|2" "KeyZ|KeyZ:Y|2")
presses=0
for c in "${cases[@]}"; do
    IFS='|' read -r code want_lit want_position <<<"$c"
    press_code "$code"
    presses=$((presses + 1))
    r=$(run_script "$(wait_for "window.__keys.length >= $presses && ($LIT).startsWith('$code:')") $SETTLE return [$LIT, $POSITION].join('|')") ||
        fail "no answer"
    [ "$r" = "\"$want_lit|$want_position\"" ] || fail "after the key $code the lit caps and text position are $r, not $want_lit|$want_position"
done
# WebKit names the key by its place and the character by the X layout; the z
# was a wrong key (the live accuracy trails by one press, so it shows after the y).
r=$(run_script "$(wait_for "document.querySelector('[data-stat=Accuracy]').textContent.includes('50%')") return [$HEARD, document.querySelector('[data-stat=Accuracy]').textContent, document.querySelectorAll('[data-layout-offer]').length, localStorage.getItem('keyboardLayout')].join(' ')") ||
    fail "no answer"
[ "$r" = "\"Key${first^^}=$first,Key${second^^}=$second,KeyY=z,KeyZ=y 50% 0 {\\\"id\\\":\\\"de\\\",\\\"shape\\\":\\\"iso\\\",\\\"emulate\\\":false}\"" ] ||
    fail "after the presses the page heard, shows accuracy, offers, stores: $r"
pass "German chosen: the keys of $first and $second type the text and light their caps; the key of Y (KeyY=z) lights Z and counts as a wrong key, the key of Z (KeyZ=y) lights Y"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"

# A system on the UK layout takes two keys to tell from US; Detect does not
# store anything, so cancelling keeps the German choice.
setxkbmap -display "$DISPLAY" gb || fail "setxkbmap gb failed"
open_level_1
detect_by_keys "Layout: German QWERTZ"
[ "$NOTE" = "Your keyboard types as UK QWERTY." ] || fail "on gb, Detect after ${ASKED[*]} says: $NOTE"
[ "${#ASKED[@]}" -ge 2 ] || fail "on gb, Detect asked for only ${ASKED[*]}"
r=$(run_script "const d = document.querySelector('[data-layout-chooser]'); [...d.querySelectorAll('button')].find(b => b.textContent === 'Cancel').click(); $(wait_for "!document.querySelector('[data-layout-chooser]')") return [localStorage.getItem('keyboardLayout'), $KEYBOARD.dataset.keyboardLayout].join(' ')") ||
    fail "no answer"
[ "$r" = '"{\"id\":\"de\",\"shape\":\"iso\",\"emulate\":false} de"' ] || fail "after Cancel: $r"
pass "on gb, Detect by X key presses ($DETECT_HEARD) picked UK QWERTY; Cancel kept German"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"
