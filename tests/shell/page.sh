#!/usr/bin/env bash
# The page comes from the built-in assets at clavora://localhost: its module
# script runs, its stylesheet applies, every kind of file arrives with the
# right status, type and length, and a reload at a deep route shows the page.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home

index="$CLAVORA_DIST/index.html"
js=$(grep -o 'src="/assets/[^"]*\.js"' "$index" | head -n1 | sed 's/^src="//; s/"$//')
css=$(grep -o 'href="/assets/[^"]*\.css"' "$index" | head -n1 | sed 's/^href="//; s/"$//')
[ -n "$js" ] && [ -n "$css" ] || fail "index.html names no script or stylesheet"
size() { stat -c %s "$CLAVORA_DIST$1"; }

# The scripts are plain ASCII, escapes for anything else: WebKit holds a script with a single
# character beyond Latin-1 at two bytes per character.
wide=$(LC_ALL=C grep -l -P '[^\x00-\x7F]' "$CLAVORA_DIST"/assets/*.js)
[ -z "$wide" ] || fail "scripts with characters beyond ASCII: $wide"
pass "the scripts are ASCII"

start_testshell
load=$(expect_line "clavora-test-load: ") || fail "the page never finished loading"
[ "$load" = "clavora://localhost/" ] || fail "first load was $load"
pass "opened at clavora://localhost/"

# The script mounts into #root; the stylesheet has rules.
r=$(run_script 'for (let i = 0; i < 300 && !document.querySelector("#root > *"); i++) await new Promise(r => setTimeout(r, 100)); const rules = [...document.styleSheets].reduce((n, s) => n + s.cssRules.length, 0); return [location.href, document.querySelector("#root > *") !== null, rules > 0, document.querySelector("script[type=module]").getAttribute("src"), document.querySelector("link[rel=stylesheet]").getAttribute("href")].join(" ")') ||
    fail "no answer from the page"
[ "$r" = "\"clavora://localhost/ true true $js $css\"" ] || fail "page state: $r"
pass "module script ran and stylesheet applied"

# The page keeps drawing: animation frames keep coming (a stalled renderer
# leaves the window blank while the document itself looks fine).
r=$(run_script 'return await Promise.race([new Promise(res => { let n = 0; const f = () => (++n >= 10 ? res("drawing") : requestAnimationFrame(f)); requestAnimationFrame(f); }), new Promise(res => setTimeout(() => res("stalled"), 30000))])') ||
    fail "no answer"
[ "$r" = '"drawing"' ] || fail "animation frames stopped: $r"
pass "animation frames keep coming"

# path -> "status type bytes" as fetch() in the page sees them.
cases=(
    "/|200 text/html $(size /index.html)"
    "$js|200 text/javascript $(size "$js")"
    "$css|200 text/css $(size "$css")"
    "/level/3|200 text/html $(size /index.html)"
    "/stories/a-story/2/|200 text/html $(size /index.html)"
    "/storyfiles/no-such-story.json|200 text/html $(size /index.html)"
    "/index|200 text/html $(size /index.html)"
)
[ -f "$CLAVORA_DIST/storyfiles/story.json" ] &&
    cases+=("/storyfiles/story.json|200 application/json $(size /storyfiles/story.json)")
[ -f "$CLAVORA_DIST/favicon.ico" ] && cases+=("/favicon.ico|200 image/vnd.microsoft.icon $(size /favicon.ico)")
if [ -f "$CLAVORA_DIST/star.png" ]; then
    cases+=("/star%2Epng|200 image/png $(size /star.png)" "/STAR.PNG|200 text/html $(size /index.html)")
fi

paths="" expected=""
for c in "${cases[@]}"; do
    paths+="${paths:+,}\"${c%%|*}\""
    expected+="${expected:+;}${c%%|*} ${c#*|}"
done
r=$(run_script "const out = []; for (const p of [$paths]) { const r = await fetch(p); const b = await r.arrayBuffer(); out.push([p, r.status, r.headers.get(\"content-type\"), b.byteLength].join(\" \")); } return out.join(\";\")") ||
    fail "no answer to the fetches"
if [ "$r" != "\"$expected\"" ]; then
    echo "expected: $expected" >&2
    echo "actual:   $r" >&2
    fail "fetch results differ"
fi
pass "fetch status, content type and length for ${#cases[@]} paths"

# A reload at a route of the page loads the page there.
r=$(run_script 'history.pushState({}, "", "/level/3"); setTimeout(() => location.reload(), 0); return location.pathname') ||
    fail "no answer to pushState"
[ "$r" = '"/level/3"' ] || fail "pushState gave $r"
load=$(expect_line "clavora-test-load: ") || fail "the reload never finished"
[ "$load" = "clavora://localhost/level/3" ] || fail "reload landed at $load"
r=$(run_script 'for (let i = 0; i < 300 && !document.querySelector("#root > *"); i++) await new Promise(r => setTimeout(r, 100)); return location.pathname + " " + (document.querySelector("#root > *") !== null)') ||
    fail "no answer after the reload"
[ "$r" = '"/level/3 true"' ] || fail "after the reload: $r"
pass "reload at /level/3 shows the page"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"
pass "closed with status 0"
