#!/usr/bin/env bash
# The web view's start on the stand-in runtime: the browser's own tools and
# gestures off, the start script (holding the shell's facts) added before the
# page is opened, the UI origin's filter, the web view shown and filling the
# client area, and the page opened at the origin. Closing leaves nothing held.
source "$(dirname "$0")/lib.sh"
start_wine
source "$(dirname "$0")/stand_in.sh"

start_app start
grep -qx "client: 1200x800" "$WORK/start.window" || fail "the window's client area is not 1200x800"

# Each line the runtime must have logged, exactly.
while IFS= read -r line; do
    grep -qxF -- "$line" "$RUNTIME_LOG" || fail "the runtime never saw: $line"
done <<'LINES'
setting IsScriptEnabled 1
setting IsZoomControlEnabled 0
setting AreDevToolsEnabled 0
setting AreDefaultContextMenusEnabled 0
setting IsStatusBarEnabled 0
setting AreBrowserAcceleratorKeysEnabled 0
setting IsPinchZoomEnabled 0
setting IsSwipeNavigationEnabled 0
filter http://clavora.localhost/* 0
visible 1
bounds 0 0 1200 800
navigate http://clavora.localhost/
LINES
pass "settings off, the origin's filter, visible, the client area, and the page at the origin"

[ "$(log_count '^filter ')" -eq 1 ] || fail "more than one filter: $(grep '^filter ' "$RUNTIME_LOG")"
! grep -qE '^setting (AreDevToolsEnabled|AreDefaultContextMenusEnabled|IsStatusBarEnabled|AreBrowserAcceleratorKeysEnabled|IsPinchZoomEnabled|IsSwipeNavigationEnabled) 1' \
    "$RUNTIME_LOG" || fail "a browser default was turned back on"
script_at=$(log_line_of '^script-added ')
navigate_at=$(log_line_of '^navigate ')
[ "$script_at" -gt 0 ] && [ "$script_at" -lt "$navigate_at" ] || fail "the start script was not added before Navigate"
script=$(grep -m1 '^script-added ' "$RUNTIME_LOG")
for words in 'window.clavoraShell' 'dataFolder' 'org.zerin.clavora' 'savesDownloads: true'; do
    [[ "$script" == *"$words"* ]] || fail "the start script does not hold $words: $script"
done
[ "$(log_line_of '^visible 1')" -lt "$navigate_at" ] || fail "the web view was shown after the page was opened"
pass "the start script, holding the shell's facts, is added before the page is opened"

body=$(last_body "$ORIGIN/")
grep -qE "^response [0-9]* uri=$ORIGIN/ context=1 status=200 content-types=1 type=text/html " "$RUNTIME_LOG" ||
    fail "the page was not answered as a page"
cmp -s "$body" "$SOURCE_DIST/index.html" || fail "the page's bytes are not ui/dist/index.html"
pass "the page is answered with ui/dist/index.html"

no_faults start
close_app start
all_released start
no_faults "after close"
pass "closed with every reference released and no fault"
