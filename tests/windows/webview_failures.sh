#!/usr/bin/env bash
# Failed processes on the stand-in runtime: an unresponsive page is noted and
# reloaded only when the reports go on (three in a row), never answered with
# the crash page; a page process that ends is reloaded, and one that ends
# again within 30 s gets the "stopped working" page; a browser process that
# ends gets a new environment and controller on the same data folder, and the
# page is opened again.
source "$(dirname "$0")/lib.sh"
start_wine
source "$(dirname "$0")/stand_in.sh"

crash_words="Clavora stopped working"
page="^response [0-9]* uri=$ORIGIN/ "
start_app failures

# ---- unresponsive ---------------------------------------------------------------------------
runtime render-unresponsive
runtime render-unresponsive
[ "$(log_count '^reload$')" -eq 0 ] || fail "the page was reloaded while it might still answer"
runtime render-unresponsive
wait_count '^reload$' 1 30 || fail "a page unresponsive three times in a row was not reloaded"
wait_count "$page" 2 30 || fail "the reload was not answered"
cmp -s "$(last_body "$ORIGIN/")" "$SOURCE_DIST/index.html" || fail "an unresponsive page was not reloaded as itself"
for _ in 1 2 3; do runtime render-unresponsive; done
wait_count '^reload$' 2 30 || fail "three more reports did not reload once more"
wait_count "$page" 3 30 || fail "the second reload was not answered"
cmp -s "$(last_body "$ORIGIN/")" "$SOURCE_DIST/index.html" || fail "a page unresponsive for long got the crash page"
pass "unresponsive: noted twice, reloaded at the third report in a row, never the crash page"

# ---- the page process ends ----------------------------------------------------------------------
runtime render-exit
wait_count "$page" 4 30 || fail "a page process that ended was not reloaded"
cmp -s "$(last_body "$ORIGIN/")" "$SOURCE_DIST/index.html" || fail "the reload after a page exit was not the page"
runtime render-exit
wait_count "$page" 5 30 || fail "a second page exit was not answered"
grep -q "$crash_words" "$(last_body "$ORIGIN/")" || fail "a second page exit within 30 s did not show the crash page"
pass "a page exit reloads; a second within 30 s shows the crash page"

# ---- the browser process ends ---------------------------------------------------------------------
runtime browser-exit
wait_log '^environment 2 folder=' 60 || fail "no new environment after the browser process ended"
[ "$(grep -E '^environment [0-9]+ folder=' "$RUNTIME_LOG" | sed 's/^environment [0-9]* //' | sort -u | wc -l)" -eq 1 ] ||
    fail "the new environment has another data folder"
wait_log '^controller 2 created' 60 || fail "no new controller after the browser process ended"
grep -q '^close 1 ' "$RUNTIME_LOG" || fail "the old controller was not closed"
wait_count "^navigate $ORIGIN/\$" 2 60 || fail "the page was not opened again"
wait_count "$page" 6 30 || fail "the page was not answered again"
cmp -s "$(last_body "$ORIGIN/")" "$SOURCE_DIST/index.html" || fail "the new web view did not get the page"
[ "$(probe_count "$WINDOW_TITLE")" = "1" ] || fail "the window went away"
kill -0 "$APP" 2>/dev/null || fail "the program ended"
pass "a browser exit: the old controller closed, a new environment and controller on the same folder, the page again"

no_faults failures
close_app failures
all_released failures
no_faults "after close"
pass "closed after the failures with every reference released"
