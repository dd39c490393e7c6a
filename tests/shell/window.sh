#!/usr/bin/env bash
# The shipped executable, run from the build folder: one window titled
# "Clavora by zerin", 1200 x 800, WM_CLASS and its built-in icon;
# WM_DELETE_WINDOW ends the process with status 0.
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

# The window icon is the 16 x 16 image of the icon file, and nothing else.
frame=$(/usr/bin/identify "$CLAVORA_ICON_FILE" | awk '$3 == "16x16" {print NR - 1; exit}')
[ -n "$frame" ] || fail "the icon file has no 16x16 image"
[ "$(window_icon_sizes "$win")" = 16x16 ] || fail "the window icon has images of $(window_icon_sizes "$win")"
[ "$(window_icon_pixels "$win" 16x16)" = "$(image_pixels "${CLAVORA_ICON_FILE}[$frame]")" ] ||
    fail "window icon differs from the 16x16 image of the icon file"
pass "window icon is the 16x16 image of the icon file"

"$CLAVORA_X11_CLOSE" "$win" || fail "could not send WM_DELETE_WINDOW"
wait_exit "$APP_PID"
[ "$EXIT_STATUS" = 0 ] || fail "closing the window gave status $EXIT_STATUS"
pass "WM_DELETE_WINDOW: status 0"
