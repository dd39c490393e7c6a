#!/usr/bin/env bash
# Requests of the page on the stand-in runtime, answered from the built-in
# files: status, exactly one Content-Type, and bytes equal to ui/dist. A path
# not in the table, with ".." or "%2e%2e" in it, gets the page itself, never
# a file from elsewhere; another origin is not the shell's to answer.
source "$(dirname "$0")/lib.sh"
start_wine
source "$(dirname "$0")/stand_in.sh"

start_app requests
script_path=$(grep -o 'src="/assets/[^"]*\.js"' "$SOURCE_DIST/index.html" | head -n1 | sed 's/^src="//; s/"$//')
[ -n "$script_path" ] || fail "no script in ui/dist/index.html"

# context (WebView2's resource context), path, status, type, the ui/dist file it must equal
while read -r context path status type file; do
    runtime "request $context $ORIGIN$path"
    line=$(grep -E "^response [0-9]* uri=$ORIGIN$(sed 's/[.[\*^$]/\\&/g' <<<"$path") " "$RUNTIME_LOG" | tail -n1)
    [[ "$line" == *" status=$status content-types=1 type=$type "* ]] || fail "$path: $line"
    [[ "$line" == *" puts=1" ]] || fail "$path: not exactly one response: $line"
    cmp -s "$(last_body "$ORIGIN$(sed 's/[.[\*^$]/\\&/g' <<<"$path")")" "$SOURCE_DIST/$file" ||
        fail "$path: the bytes are not ui/dist/$file"
    pass "$path: $status $type, the bytes of $file"
done <<CASES
1 / 200 text/html index.html
1 /index.html 200 text/html index.html
6 $script_path 200 text/javascript ${script_path#/}
3 /star.png 200 image/png star.png
1 /lessons/missing 200 text/html index.html
1 /../../windows/win.ini 200 text/html index.html
1 /%2e%2e/%2e%2e/windows/win.ini 200 text/html index.html
6 /assets/%2e%2e/index.html 200 text/html index.html
CASES

for uri in "https://clavora.localhost/" "http://other.localhost/" "http://clavora.localhost.example/"; do
    runtime "request 1 $uri"
    grep -qxF "response $(grep -cE '^response ' "$RUNTIME_LOG") uri=$uri unfiltered" "$RUNTIME_LOG" ||
        fail "$uri reached the shell's handler"
done
pass "other origins are not the shell's to answer"

no_faults requests
close_app requests
all_released requests
