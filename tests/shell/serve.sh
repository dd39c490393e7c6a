#!/usr/bin/env bash
# The loopback server: one ready line, 127.0.0.1 only, every file of the UI
# build byte for byte with the shell's content types, the page for routes,
# like the window for every path and method; bounded against clients that ask
# for too much or hold connections.
set -uo pipefail
WORK=$(mktemp -d /tmp/clavora-serve-test.XXXXXX)
SERVER_PID=""
trap '[ -n "$SERVER_PID" ] && kill -KILL "$SERVER_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# Starts the server; sets SERVER_PID and PORT from its ready line.
# The output is emptied here, not by the child's redirection, so an earlier
# run's line can never be mistaken for this one's.
start_server() {
    : >"$WORK/serve.out"
    "$CLAVORA_SERVE" --port "$1" >>"$WORK/serve.out" 2>"$WORK/serve.err" &
    SERVER_PID=$!
    for _ in $(seq 1 200); do
        [ -s "$WORK/serve.out" ] && break
        kill -0 "$SERVER_PID" 2>/dev/null || break
        sleep 0.05
    done
    local line
    line=$(head -n1 "$WORK/serve.out")
    [[ "$line" =~ ^listening\ on\ http://127\.0\.0\.1:([0-9]+)/$ ]] ||
        fail "ready line was '$line' ($(cat "$WORK/serve.err"))"
    PORT=${BASH_REMATCH[1]}
}

stop_server() {
    kill -TERM "$SERVER_PID"
    wait "$SERVER_PID"
    local status=$?
    SERVER_PID=""
    [ "$status" = 0 ] || fail "SIGTERM gave status $status"
}

"$CLAVORA_SERVE" >/dev/null 2>&1
[ $? = 2 ] || fail "no arguments should be a usage error"
"$CLAVORA_SERVE" --port 70000 >/dev/null 2>&1
[ $? = 2 ] || fail "an impossible port should be a usage error"

start_server 0
[ "$PORT" -gt 0 ] || fail "port 0 was printed"
[ "$(wc -l <"$WORK/serve.out")" = 1 ] || fail "more than one line on stdout"
listeners=$(ss -Hltn "sport = :$PORT" | awk '{print $4}')
[ "$listeners" = "127.0.0.1:$PORT" ] || fail "listening on: $listeners"
pass "--port 0 picks port $PORT, bound to 127.0.0.1 only"

base="http://127.0.0.1:$PORT"
get() { curl -s -o "$WORK/body" -w '%{http_code} %{content_type}' "$base$1"; }

# Every file of the UI build, byte for byte.
count=0
while IFS= read -r -d '' file; do
    rel=${file#"$CLAVORA_DIST"}
    code=$(curl -s -o "$WORK/body" -w '%{http_code}' --path-as-is "$base$rel")
    [ "$code" = 200 ] || fail "$rel answered $code"
    cmp -s "$WORK/body" "$file" || fail "$rel differs from the file"
    count=$((count + 1))
done < <(find "$CLAVORA_DIST" -type f -print0)
pass "$count files answered byte for byte"

index="$CLAVORA_DIST/index.html"
js=$(grep -o 'src="/assets/[^"]*\.js"' "$index" | head -n1 | sed 's/^src="//; s/"$//')
css=$(grep -o 'href="/assets/[^"]*\.css"' "$index" | head -n1 | sed 's/^href="//; s/"$//')
cases=(
    "/|200 text/html|/index.html"
    "$js|200 text/javascript|$js"
    "$css|200 text/css|$css"
    "/level/3|200 text/html|/index.html"
    "/stories/a-story/2/|200 text/html|/index.html"
    "/storyfiles/no-such-story.json|200 text/html|/index.html"
    "/index?x=1|200 text/html|/index.html"
)
[ -f "$CLAVORA_DIST/storyfiles/story.json" ] &&
    cases+=("/storyfiles/story.json|200 application/json|/storyfiles/story.json")
[ -f "$CLAVORA_DIST/star.png" ] && cases+=("/star%2Epng|200 image/png|/star.png" "/STAR.PNG|200 text/html|/index.html")
for c in "${cases[@]}"; do
    IFS='|' read -r path want file <<<"$c"
    got=$(get "$path")
    [ "$got" = "$want" ] || fail "$path: '$got', expected '$want'"
    cmp -s "$WORK/body" "$CLAVORA_DIST$file" || fail "$path did not answer $file"
done
# Answers go out as stored, whatever the browser would accept: compressing
# them on every request costs the machine more than the transfer saves here.
got=$(curl -s -D "$WORK/headers" -o "$WORK/body" -H 'Accept-Encoding: gzip, deflate, br' -w '%{http_code}' "$base$js")
[ "$got" = 200 ] && ! grep -qi '^content-encoding:' "$WORK/headers" && cmp -s "$WORK/body" "$CLAVORA_DIST$js" ||
    fail "with Accept-Encoding the script came back as: $(grep -i '^content-encoding:' "$WORK/headers")"
head=$(curl -s -I -o /dev/null -w '%{http_code} %{content_type}' "$base/")
[ "$head" = "200 text/html" ] || fail "HEAD / gave $head"
pass "content types, routes and HEAD; nothing compressed on the way"

# Paths the window answers with the page answer the page here too, whatever
# they hold and whatever the method.
for path in "/a%0Ab" "/level/1%0A" "/a%0Db" "/stories%0D%0A/x" "/a%00b"; do
    got=$(get "$path")
    [ "$got" = "200 text/html" ] || fail "$path: '$got'"
    cmp -s "$WORK/body" "$index" || fail "$path did not answer the page"
done
for method in POST PUT DELETE OPTIONS PATCH; do
    # As a browser sends them: with a length, an empty body here.
    got=$(curl -s -X "$method" -H 'Content-Length: 0' -o "$WORK/body" -w '%{http_code} %{content_type}' "$base/level/3")
    [ "$got" = "200 text/html" ] && cmp -s "$WORK/body" "$index" || fail "$method /level/3: '$got'"
done
pass "line breaks and other bytes in paths, and every method, answer the page"

# One byte range is served as such; a request for many is refused instead of
# being answered with the file many times over.
got=$(curl -s -o "$WORK/body" -w '%{http_code}' -H 'Range: bytes=10-109' "$base$js")
[ "$got" = 206 ] && cmp -s "$WORK/body" <(tail -c +11 "$CLAVORA_DIST$js" | head -c 100) || fail "one range: $got"
ranges=$(printf '0-,%.0s' $(seq 1 1000))
got=$(curl -s -o "$WORK/body" -w '%{http_code} %{size_download}' -H "Range: bytes=${ranges%,}" "$base$js")
[ "$got" = "416 0" ] || fail "1000 ranges: '$got'"
# A body is read only up to a small size.
head -c 1000000 /dev/zero >"$WORK/big"
got=$(curl -s -o /dev/null -w '%{http_code}' -X POST --data-binary @"$WORK/big" "$base/")
[ "$got" = 413 ] || fail "a 1 MB body: $got"
pass "one range 206, 1000 ranges 416, a large body 413"

# Idle connections do not take every worker: a request made while 16 are
# held open is answered before any of them has timed out.
idle=()
for _ in $(seq 1 16); do
    exec {fd}<>"/dev/tcp/127.0.0.1/$PORT" || fail "cannot open an idle connection"
    idle+=("$fd")
done
got=$(curl -s -o "$WORK/body" -w '%{http_code}' --max-time 30 "$base/level/3")
held=$(ss -Htn state established "( dport = :$PORT )" | wc -l)
for fd in "${idle[@]}"; do exec {fd}>&-; done
[ "$got" = 200 ] || fail "with 16 idle connections the request gave '$got'"
[ "$held" -ge 16 ] || fail "the answer came only after idle connections were dropped ($held of 16 left)"
pass "a request is answered while 16 idle connections are held open"

# Slow clients that keep sending a header line every 2 s, more of them than
# there are workers, do not hold the workers: reading a request has a bound
# in all, not only per read, and a normal request is answered while they go on.
slow=()
for _ in $(seq 1 40); do
    (
        exec 3<>"/dev/tcp/127.0.0.1/$PORT" || exit 0
        printf 'GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n' >&3
        while printf 'X-Slow: 1\r\n' >&3 2>/dev/null; do sleep 2; done
    ) &
    slow+=("$!")
done
for _ in $(seq 1 100); do
    [ "$(ss -Htn state established "( dport = :$PORT )" | wc -l)" -ge 40 ] && break
    sleep 0.1
done
got=$(curl -s -o "$WORK/body" -w '%{http_code}' --max-time 60 "$base/level/3")
still=0
for pid in "${slow[@]}"; do kill -0 "$pid" 2>/dev/null && still=$((still + 1)); done
for pid in "${slow[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
[ "$got" = 200 ] || fail "with 40 slow clients the request gave '$got'"
[ "$still" -gt 0 ] || fail "the slow clients had all stopped before the answer"
pass "a request is answered while 40 slow clients keep sending header lines"

stop_server
pass "SIGTERM: status 0"

# An explicit port is used as given.
start_server "$PORT"
[ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$PORT/")" = 200 ] || fail "explicit port not served"
timeout 10 "$CLAVORA_SERVE" --port "$PORT" >/dev/null 2>"$WORK/busy.err"
[ $? = 1 ] || fail "a busy port should fail with status 1"
stop_server
pass "--port $PORT serves on that port; a busy port fails"
