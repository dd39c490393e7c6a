#!/usr/bin/env bash
# Where the interface's memory goes. A bare WebKitGTK window (build/tools/clavora-bench-webview,
# the window bench/shell-keylat.sh weighs the application against) shows in turn a few lines of
# HTML and the built interface (ui/dist, light effects as without a GPU) whole and with one part
# taken away, each on a fresh profile; PSS of the process tree once the page has rested. Every
# row is the median of REPS runs. The interface is served over local HTTP here, not from the
# executable, so its whole-page figure runs a few MB from the application's own.
# Figures only.
#
# PSS shares a file's pages among every process that maps them, so another WebKit program
# running on the machine lowers the figures by several tens of MB; the "alone" figure does not
# move with the rest of the machine: each process's private (anonymous) memory, and the pages of
# each file counted once, as many as the process of the tree holding most of it has resident.
#
# Environment: BUILD (build folder, default build), REPS (3), REST_SECONDS (6), DIST (the built
# interface to weigh, default ui/dist).
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
REPS=${REPS:-3}
REST_SECONDS=${REST_SECONDS:-6}
BARE=$BUILD/tools/clavora-bench-webview
KEYLAT=$BUILD/tools/clavora-keylat
DIST=${DIST:-ui/dist}
for need in "$BARE" "$KEYLAT"; do
    [ -x "$need" ] || { echo "skipped: $need is not built"; exit 0; }
done
[ -f "$DIST/index.html" ] || { echo "skipped: $DIST is not built"; exit 0; }
command -v python3 >/dev/null || { echo "skipped: python3 serves the pages"; exit 0; }
source tests/shell/lib.sh
start_x
xdotool mousemove 1919 1079

# As the application does without a GPU render node (src/platform/gtk/shell_gtk.cpp).
software=1
for node in /dev/dri/renderD*; do [ -e "$node" ] && software=0; done
[ $software = 1 ] && export JSC_useDFGJIT=0

# A copy of the interface with `css` added to its page and, when `script` is 0, its script left
# out; light effects are chosen before the page's own script runs, as the shell marks the page.
page() {
    local name=$1 css=$2 script=${3:-1} dir="$WORK/pages/$1"
    mkdir -p "$WORK/pages"
    cp -r "$DIST" "$dir"
    python3 - "$dir/index.html" "$css" "$script" "$software" <<'EOF'
import re, sys
path, css, script, software = sys.argv[1], sys.argv[2], sys.argv[3] == '1', sys.argv[4] == '1'
html = open(path, encoding='utf-8').read()
mark = "document.documentElement.setAttribute('data-renderer', 'software');" if software else ''
head = f"<script>{mark}localStorage.setItem('effects', 'light');</script>"
if css:
    head += f'<style>{css}</style>'
html = html.replace('<head>', '<head>' + head, 1)
if not script:
    html = re.sub(r'<script type="module"[^>]*></script>', '', html)
open(path, 'w', encoding='utf-8').write(html)
EOF
}

# Serves a folder on a free local port, kept in PORT.
serve() {
    local dir=$1 out="$WORK/server.$RANDOM"
    python3 -c '
import functools, http.server, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()' "$dir" >"$out" 2>/dev/null &
    STARTED_PIDS+=("$!")
    PORT=""
    for _ in $(seq 1 100); do
        PORT=$(head -n1 "$out" 2>/dev/null)
        [ -n "$PORT" ] && return 0
        sleep 0.1
    done
    fail "the page server did not start"
}

# PSS (MB) of one load of `url` (none: the bare page) and its web process's share, kept in WEIGHT.
weigh() {
    local url=$1 pid line
    rm -rf "$WORK/home" "$WORK/runtime"
    use_private_home
    if [ -n "$url" ]; then coproc VIEW { exec "$BARE" "$url" 2>/dev/null; }
    else coproc VIEW { exec "$BARE" 2>/dev/null; }; fi
    pid=$VIEW_PID
    STARTED_PIDS+=("$pid")
    IFS= read -r -t 60 line <&"${VIEW[0]}" && [ "$line" = ready ] || fail "$url did not load"
    sleep "$REST_SECONDS"
    WEIGHT="$("$KEYLAT" pss --pid "$pid") $("$KEYLAT" memory --pid "$pid" | awk '/WebKitWebProces/ { print $3 }') $(alone_mb "$pid")"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# MB of the tree under `pid` as if it ran alone (see the header).
alone_mb() {
    python3 - "$1" <<'EOF'
import collections, os, re, sys
def children(pid):
    found = []
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                if int(open(f'/proc/{entry}/stat').read().rsplit(')', 1)[1].split()[1]) == pid:
                    found.append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    return found
tree = [int(sys.argv[1])]
for pid in tree:
    tree += children(pid)
anonymous, files = 0, collections.defaultdict(int)
for pid in tree:
    resident, in_file, name = collections.Counter(), False, ''
    try:
        lines = open(f'/proc/{pid}/smaps').read().splitlines()
    except OSError:
        continue
    for line in lines:
        head = re.match(r'^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ (\d+)\s*(.*)$', line)
        if head:
            inode, name = head.groups()
            in_file = inode != '0' and name.startswith('/') and not name.startswith('/memfd')
        elif in_file and line.startswith('Rss:'):
            resident[name] += int(line.split()[1])
        elif not in_file and line.startswith('Pss:'):
            anonymous += int(line.split()[1])
    for name, kb in resident.items():
        files[name] = max(files[name], kb)
print(round((anonymous + sum(files.values())) / 1024))
EOF
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

BASE_PSS=""
# One row: the label, the page (a folder under $WORK/pages, or empty for the bare page), and
# environment for the web view.
row() {
    local label=$1 name=$2 url="" runs=() var
    shift 2
    if [ -n "$name" ]; then
        serve "$WORK/pages/$name"
        url="http://127.0.0.1:$PORT/"
    fi
    [ $# -gt 0 ] && export "$@"
    for _ in $(seq 1 "$REPS"); do
        weigh "$url"
        runs+=("$WEIGHT")
    done
    for var in "$@"; do unset "${var%%=*}"; done
    local total web alone
    total=$(printf '%s\n' "${runs[@]}" | awk '{ print $1 }' | median)
    web=$(printf '%s\n' "${runs[@]}" | awk '{ print $2 }' | median)
    alone=$(printf '%s\n' "${runs[@]}" | awk '{ print $3 }' | median)
    [ -z "$BASE_PSS" ] && BASE_PSS=$total BASE_ALONE=$alone
    printf '  %-58s PSS %4s MB  %5s x bare  (web process %s MB)  alone %4s MB  %5s x bare\n' "$label" "$total" \
        "$(awk -v a="$total" -v b="$BASE_PSS" 'BEGIN { printf "%.2f", a / b }')" "$web" "$alone" \
        "$(awk -v a="$alone" -v b="$BASE_ALONE" 'BEGIN { printf "%.2f", a / b }')"
}

page script ''
page no-script '' 0
page not-drawn '#root { display: none !important; }'
page no-stars '.stars-container { display: none !important; }'
page no-cards '[data-testid="level-card"] { display: none !important; }'
page no-icons 'svg { display: none !important; }'
page no-fonts ''
# Web fonts out: the style sheet without its font faces, so the page falls back to system fonts.
for css in "$WORK/pages/no-fonts/assets/"*.css; do
    python3 -c 'import re, sys; p = sys.argv[1]; s = open(p).read(); open(p, "w").write(re.sub(r"@font-face\{[^}]*\}", "", s))' "$css"
done

echo "Memory of the interface's parts: PSS of the window's process tree (window, web and network processes), median of $REPS loads"
echo "each on a fresh profile, $REST_SECONDS s after the page loaded; home screen, light effects$([ $software = 1 ] && echo ', no GPU (as the application: JSC_useDFGJIT=0)')."
echo "(load average $(cut -d' ' -f1-3 /proc/loadavg) at the start)"
row "bare WebKitGTK page (a few lines of HTML)" ""
row "interface without its script (HTML, style sheet, fonts)" no-script
row "interface, script run, nothing drawn" not-drawn
row "interface, home screen" script
row "  without the star layers" no-stars
row "  without the level cards" no-cards
row "  without the icons (svg)" no-icons
row "  without the web fonts" no-fonts
row "  without JavaScript's compilers (JSC_useJIT=0)" script JSC_useJIT=0
echo "(load average $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
