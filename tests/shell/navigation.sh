#!/usr/bin/env bash
# Addresses outside the UI origin: http and https go to the user's browser,
# other schemes are ignored, and the window never leaves clavora://localhost
# nor opens a second window. A stand-in browser records what it is given.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home

opened="$WORK/opened.txt"
: >"$opened"
mkdir -p "$WORK/bin" "$XDG_DATA_HOME/applications"
cat >"$WORK/bin/browser" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >>"$opened"
SCRIPT
chmod +x "$WORK/bin/browser"
cat >"$XDG_DATA_HOME/applications/clavora-test-browser.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Recording browser
Exec=$WORK/bin/browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;text/plain;
NoDisplay=true
DESKTOP
# Defaults for every scheme tried below, so no real program is ever started.
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<LIST
[Default Applications]
x-scheme-handler/http=clavora-test-browser.desktop
x-scheme-handler/https=clavora-test-browser.desktop
x-scheme-handler/mailto=clavora-test-browser.desktop
text/plain=clavora-test-browser.desktop
LIST

wait_opened() {
    for _ in $(seq 1 300); do
        grep -qxF "$1" "$opened" && return 0
        sleep 0.1
    done
    return 1
}

start_testshell
expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
win=$(wait_for_windows 1) || fail "no window"

# A real click on a link with target="_blank", as on the header's outside links.
r=$(run_script 'const a = document.createElement("a"); a.id = "clavora-test-link"; a.href = "https://example.com/clicked"; a.target = "_blank"; a.style.cssText = "position:fixed;inset:0;z-index:2147483647;display:block;background:transparent"; document.body.append(a); return "ready"') ||
    fail "no answer"
xdotool mousemove --window "$win" 600 400 click 1
wait_opened "https://example.com/clicked" || fail "a clicked outside link did not reach the browser"
run_script 'document.getElementById("clavora-test-link").remove(); return "removed"' >/dev/null || fail "no answer"
pass "clicked link with target=_blank opens in the browser"

run_script 'location.href = "https://example.org/top-level"; return "asked"' >/dev/null || fail "no answer"
wait_opened "https://example.org/top-level" || fail "a top-level https navigation did not reach the browser"
pass "top-level https navigation opens in the browser"

# Other schemes, and a same-origin new window: nothing opens anywhere.
for target in "file:///etc/passwd" "mailto:someone@example.com" "javascript:void(0)" "about:blank" "data:text/html,x"; do
    run_script "location.href = \"$target\"; return \"asked\"" >/dev/null || fail "no answer"
done
run_script 'const a = document.createElement("a"); a.href = "/stories"; a.target = "_blank"; document.body.append(a); a.click(); a.remove(); return "asked"' >/dev/null ||
    fail "no answer"

# A same-origin navigation afterwards: the next load is that one, at home.
run_script 'location.href = "/stories"; return "asked"' >/dev/null || fail "no answer"
load=$(expect_line "clavora-test-load: ") || fail "the same-origin navigation never loaded"
[ "$load" = "clavora://localhost/stories" ] || fail "the window went to $load"
# Launches happen in order; once this one is recorded the ignored ones would be too.
run_script 'location.href = "http://example.net/sentinel"; return "asked"' >/dev/null || fail "no answer"
wait_opened "http://example.net/sentinel" || fail "an http navigation did not reach the browser"

expected=$'https://example.com/clicked\nhttps://example.org/top-level\nhttp://example.net/sentinel'
[ "$(cat "$opened")" = "$expected" ] || fail "the browser was given: $(tr '\n' ' ' <"$opened")"
r=$(run_script 'return location.href') || fail "no answer"
[ "$r" = '"clavora://localhost/stories"' ] || fail "the window is at $r"
wait_for_windows 1 >/dev/null || fail "a second window appeared"
pass "other schemes ignored, no second window, the window stays at clavora://localhost"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"
