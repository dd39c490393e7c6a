#!/usr/bin/env bash
# The shipped executable: one window titled "Clavora by zerin", 1200 x 800,
# WM_CLASS and icon; each start opens its own window; WM_DELETE_WINDOW ends
# the process with status 0.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home

start_app first
win=$(wait_for_windows 1) || fail "expected one window titled 'Clavora by zerin', found: $win"
pass "one window titled 'Clavora by zerin'"

geometry=$(xwininfo -id "$win")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 1200 ] && [ "$height" = 800 ] || fail "window is ${width}x${height}, expected 1200x800"
pass "1200 x 800"

hints=$(xprop -id "$win" WM_NORMAL_HINTS)
if grep -q "minimum size" <<<"$hints"; then
    grep -q "minimum size: 0 by 0" <<<"$hints" || fail "window has a minimum size: $hints"
fi
grep -q "maximum size" <<<"$hints" && fail "window has a maximum size: $hints"
pass "no minimum or maximum size"

wm_class=$(xprop -id "$win" WM_CLASS)
[[ "$wm_class" == *'"org.zerin.clavora", "org.zerin.clavora"'* ]] || fail "WM_CLASS is $wm_class"
pass "WM_CLASS org.zerin.clavora"

# The window icon is the 16 x 16 image of the icon file: compare every pixel
# (X stores ARGB per pixel as one number) with ImageMagick's reading of it.
frame=$(/usr/bin/identify "$CLAVORA_ICON_FILE" | awk '$3 == "16x16" {print NR - 1; exit}')
[ -n "$frame" ] || fail "the icon file has no 16x16 image"
expected=$(/usr/bin/convert "${CLAVORA_ICON_FILE}[$frame]" -depth 8 rgba:- | od -An -tu1 -w4 -v |
    awk '{printf "%s%.0f", (NR > 1 ? ", " : ""), $4 * 16777216 + $1 * 65536 + $2 * 256 + $3}')
actual=$(xprop -id "$win" -notype 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //')
[ "$actual" = "16, 16, $expected" ] || fail "window icon differs from the 16x16 image of the icon file"
pass "window icon is the 16x16 image of the icon file"

first_pid=$APP_PID
start_app second
second_pid=$APP_PID
both=$(wait_for_windows 2) || fail "a second start did not open a second window: $both"
second_win=$(grep -vx "$win" <<<"$both")
pass "a second start opens a second window"

"$CLAVORA_X11_CLOSE" "$second_win" || fail "could not send WM_DELETE_WINDOW"
wait_exit "$second_pid"
[ "$EXIT_STATUS" = 0 ] || fail "closing the window gave status $EXIT_STATUS"
kill -0 "$first_pid" 2>/dev/null || fail "closing one instance ended the other"
pass "WM_DELETE_WINDOW ends that instance with status 0, the other keeps running"

"$CLAVORA_X11_CLOSE" "$win" || fail "could not send WM_DELETE_WINDOW"
wait_exit "$first_pid"
[ "$EXIT_STATUS" = 0 ] || fail "closing the window gave status $EXIT_STATUS"
pass "closing the last window: status 0"
