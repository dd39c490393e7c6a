#!/usr/bin/env bash
# Navigation on the stand-in runtime: the page's own origin is allowed; an
# outside https link is cancelled and handed to the default browser (outside
# the event's handler); file: and mailto: are cancelled and opened nowhere;
# a new window is never made.
source "$(dirname "$0")/lib.sh"
start_wine

# The default browser is a script that writes down what it was given: Wine's
# winebrowser runs the commands its registry names (and xdg-open, $BROWSER).
browser_log="$WORK/browser.log"
cat >"$WORK/browser" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$*" >>"$browser_log"
SCRIPT
chmod +x "$WORK/browser"
export BROWSER="$WORK/browser"
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$WORK/browser" /f >/dev/null 2>&1 ||
    fail "cannot name the stand-in browser"
forget_browser() { wine reg delete 'HKCU\Software\Wine\WineBrowser' /v Browsers /f >/dev/null 2>&1; }
STAND_IN_UNDO=forget_browser
source "$(dirname "$0")/stand_in.sh"

start_app navigation
# kind (navigate or new-window), address, cancelled or handled (1/0), handed to the browser (yes/no)
while read -r kind uri stopped handed; do
    runtime "$kind $uri"
    if [ "$kind" = navigate ]; then
        grep -qxF "navigation $uri cancel=$stopped" "$RUNTIME_LOG" || fail "$uri: $(grep -F "navigation $uri " "$RUNTIME_LOG")"
    else
        grep -qxF "new-window $uri handled=$stopped" "$RUNTIME_LOG" || fail "$uri: $(grep -F "new-window $uri " "$RUNTIME_LOG")"
    fi
    if [ "$handed" = yes ]; then
        for _ in $(seq 1 300); do grep -qxF "$uri" "$browser_log" 2>/dev/null && break; sleep 0.1; done
        grep -qxF "$uri" "$browser_log" 2>/dev/null || fail "$uri did not reach the browser"
    else
        runtime mark
        ! grep -qF "clavora: opening $uri" "$WORK/navigation.err" || fail "$uri was opened"
    fi
    pass "$kind $uri: stopped=$stopped, to the browser: $handed"
done <<'CASES'
navigate http://clavora.localhost/lessons/2 0 no
navigate https://example.com/about 1 yes
navigate file:///C:/windows/win.ini 1 no
navigate mailto:someone@example.com 1 no
new-window https://example.com/help 1 yes
new-window file:///C:/windows/win.ini 1 no
new-window http://clavora.localhost/ 1 no
CASES

[ "$(sort -u "$browser_log" | tr '\n' ' ')" = "https://example.com/about https://example.com/help " ] ||
    fail "the browser was given: $(tr '\n' ' ' <"$browser_log")"
pass "the browser was given the two outside addresses and nothing else"
no_faults navigation
close_app navigation
all_released navigation
