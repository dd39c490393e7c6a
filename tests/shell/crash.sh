#!/usr/bin/env bash
# When the web process crashes the window reloads its page once; a second
# crash soon after shows a plain error page instead of reloading in a loop,
# and its "Reload" button brings the page back.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home

# The web process of the test shell (a child of it, never anyone else's).
web_process() {
    local pid
    for _ in $(seq 1 100); do
        pid=$(pgrep -P "$TESTSHELL_PID" -x WebKitWebProces | head -n1)
        [ -n "$pid" ] && { echo "$pid"; return 0; }
        sleep 0.1
    done
    return 1
}
crash_web_process() {
    local pid
    pid=$(web_process) || fail "no web process found"
    kill -KILL "$pid"
    echo "$pid"
}
page_state='for (let i = 0; i < 300 && !document.querySelector("#root > *") && !document.getElementById("reload"); i++) await new Promise(r => setTimeout(r, 100)); return [location.pathname, document.querySelector("#root > *") ? "app" : "no app", document.getElementById("reload")?.textContent ?? "no button"].join(" ")'

start_testshell
expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
run_script 'history.pushState({}, "", "/stories"); return "moved"' >/dev/null || fail "no answer"
r=$(run_script "$page_state") || fail "no answer"
[ "$r" = '"/stories app no button"' ] || fail "before any crash: $r"

first=$(crash_web_process)
load=$(expect_line "clavora-test-load: ") || fail "no reload after the crash"
[ "$load" = "clavora://localhost/stories" ] || fail "reloaded at $load"
r=$(run_script "$page_state") || fail "no answer after the reload"
[ "$r" = '"/stories app no button"' ] || fail "after the first crash: $r"
[ "$(web_process)" != "$first" ] || fail "the crashed web process is still the one in use"
grep -q "the web process ended (crashed); reloading the page" "$WORK/testshell.err" || fail "no line on stderr"
pass "a crash reloads the page where it was"

crash_web_process >/dev/null
load=$(expect_line "clavora-test-load: ") || fail "nothing loaded after the second crash"
r=$(run_script "$page_state") || fail "no answer from the error page"
[ "$r" = '"/stories no app Reload"' ] || fail "after the second crash: $r"
grep -q "the web process ended (crashed) again; showing the error page" "$WORK/testshell.err" || fail "no line on stderr"
wait_for_windows 1 >/dev/null || fail "the window is gone"
pass "a second crash soon after shows the error page, not another reload"

run_script 'setTimeout(() => document.getElementById("reload").click(), 0); return "clicked"' >/dev/null || fail "no answer"
load=$(expect_line "clavora-test-load: ") || fail "Reload loaded nothing"
r=$(run_script "$page_state") || fail "no answer after Reload"
[ "$r" = '"/stories app no button"' ] || fail "after Reload: $r"
pass "Reload on the error page brings the page back where it was"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"
