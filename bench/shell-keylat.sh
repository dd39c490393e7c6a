#!/usr/bin/env bash
# Key-to-pixels latency in the real window under Xvfb (software rendering, as on a machine
# without a GPU): keys sent by XTest at a fixed rate, each timed until the screen shows it
# (build/tools/clavora-keylat, see bench/keylat/main.cpp). Also CPU per key, idle CPU per screen
# at rest, and memory (PSS of the process tree) beside a bare WebKitGTK page. klavaro, a native
# GTK typing tutor from Debian, types the same text at the same rates in the same run.
# Every run starts on a fresh profile. Figures only; they are noisy on a shared machine.
#
# Environment: BUILD (build folder to measure, default build), EFFECTS ("light full"),
# RATES ("10 20", keys per second), COUNT (keys typed of the level 40 text, 300),
# IDLE_SECONDS (10), PEER (1 runs klavaro, 0 skips it), TRACE_DIR (a folder for per-key traces),
# PAGE_CSS (a style sheet added to each screen before typing, to find what a part of the page costs:
# e.g. PAGE_CSS='.stars-container { display: none !important }'),
# ROUNDS (0; n > 0 replaces all of the above by n rounds that alternate each effects mode, the
# engine's floor (see floor_run) and klavaro on the level 40 text at the first rate, for CPU per
# key with its spread, by process and by thread: on a shared machine one run of either can be
# 3 ms per key off). SOUND (1 where pulseaudio is installed): a sound server of the bench's own
# with a null sink, as a desktop has one, so that the key click goes where it would go there; its
# CPU per key is given beside each run's ("sound server"), counted into "with the server".
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
EFFECTS=${EFFECTS:-light full}
RATES=${RATES:-10 20}
COUNT=${COUNT:-300}
IDLE_SECONDS=${IDLE_SECONDS:-10}
PEER=${PEER:-1}
ROUNDS=${ROUNDS:-0}
export CLAVORA_APP=$BUILD/clavora CLAVORA_TESTSHELL=$BUILD/tests/clavora-testshell
KEYLAT=$BUILD/tools/clavora-keylat
TRACE_DIR=${TRACE_DIR:-}
BARE=$BUILD/tools/clavora-bench-webview
if [ ! -x "$KEYLAT" ]; then
    echo "skipped: $KEYLAT is not built (it needs libxtst-dev, libxdamage-dev, libxfixes-dev and libxext-dev)"
    exit 0
fi
# The timer runs ahead of the programs it times where the system allows it, so that its own
# wake-ups add as little as possible to what it measures on a busy machine.
TIMER=()
nice -n -10 true 2>/dev/null && TIMER=(nice -n -10)
source tests/shell/lib.sh
start_x
SOUND=${SOUND:-$(command -v pulseaudio >/dev/null && echo 1 || echo 0)}
SOUND_PID=""
if [ "$SOUND" = 1 ]; then
    use_private_home
    start_sound_server
fi
# The pointer rests outside every window, so no hover effect is drawn.
xdotool mousemove 1919 1079

fresh_home() {
    rm -rf "$WORK/home" "$WORK/runtime"
    use_private_home
}

# Page script: waits for the typing text and for the screen's entrance to settle, then gives
# the visible part of the text as "x,y,w,h|" and the layout keylat reads: viewport width and
# height, scroll height, scroll, the page's scroll padding at the top, the row on which the text keeps its current line (light effects:
# the lines move inside a clipped box and the page stays put; -1 when the page scrolls instead),
# count, then per character its code point and box in document coordinates. Each character's box
# comes from a range over it, whatever elements hold it.
LAYOUT_JS='for (let i = 0; i < 300 && !document.querySelector("[data-typing-text]"); i++) await new Promise(r => setTimeout(r, 100));
await new Promise(r => setTimeout(r, 1500));
const el = document.querySelector("[data-typing-text]"); if (!el) return "none";
const se = document.scrollingElement, sx = se.scrollLeft, sy = se.scrollTop, out = [], range = document.createRange();
const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
for (let n = walk.nextNode(); n; n = walk.nextNode()) for (let k = 0; k < n.data.length;) {
  const cp = n.data.codePointAt(k), len = cp > 0xffff ? 2 : 1; range.setStart(n, k); range.setEnd(n, k + len);
  const r = range.getBoundingClientRect(); out.push(cp, r.left + sx, r.top + sy, r.width, r.height); k += len; }
const clip = el.closest("[data-typing-clip]"), row = clip && clip.dataset.currentRow !== undefined ? Number(clip.dataset.currentRow) : -1;
const b = (row >= 0 ? clip : el).getBoundingClientRect(), top = Math.max(0, b.top), bottom = Math.min(innerHeight, b.bottom);
const area = [Math.max(0, b.left), top, Math.min(innerWidth, b.right) - Math.max(0, b.left), bottom - top].map(Math.round).join(",");
const pad = parseFloat(getComputedStyle(document.documentElement).scrollPaddingTop) || 0;
return area + "|" + [innerWidth, innerHeight, se.scrollHeight, sy, pad, row, out.length / 5, ...out].map(v => Math.round(v * 100) / 100).join(" ")'
LAYOUT_JS=${LAYOUT_JS//$'\n'/ }

# Starts the test shell on a fresh profile with the effects choice stored, and opens the route.
open_screen() {
    local effects=$1 route=$2
    fresh_home
    start_testshell
    expect_line "clavora-test-load: " >/dev/null || fail "the page did not load"
    run_script "localStorage.setItem(\"effects\", \"$effects\"); setTimeout(() => { location.href = \"$route\"; }, 0); return 1" >/dev/null ||
        fail "no answer from the page"
    expect_line "clavora-test-load: " >/dev/null || fail "$route did not load"
    if [ -n "${PAGE_CSS:-}" ]; then
        run_script "const s = document.createElement(\"style\"); s.textContent = $(node -e 'process.stdout.write(JSON.stringify(process.argv[1]))' "$PAGE_CSS"); document.head.append(s); return 1" >/dev/null ||
            fail "could not add PAGE_CSS"
    fi
    WIN=$(wait_for_windows 1) || fail "no window"
    xdotool windowfocus --sync "$WIN" || fail "could not focus the window"
}

close_screen() {
    close_testshell
    exec {TS_OUT}<&-
}

page_effects() {
    local r
    r=$(run_script 'return document.documentElement.dataset.effects || "unset"') || r='"?"'
    echo "${r//\"/}"
}

# Reads the layout; sets AREA and writes $WORK/layout.
read_layout() {
    local r
    r=$(run_script "$LAYOUT_JS") || fail "no layout from the page"
    r=${r//\"/}
    [ "$r" != none ] || fail "no typing text on the screen"
    AREA=${r%%|*}
    printf '%s\n' "${r#*|}" >"$WORK/layout"
}

# The typed text of the layout, for the peer: code points back to UTF-8.
layout_text() {
    node -e 'const n = require("fs").readFileSync(0, "utf8").trim().split(/\s+/).map(Number);
        let s = ""; for (let i = 0; i < n[6]; i++) s += String.fromCodePoint(n[7 + i * 5]);
        process.stdout.write(s.replace(/\u00a0/g, " "))' <"$1"
}

# Runs keylat, prints its figures and checks its predicted last scroll against the page's.
type_run() {
    local label=$1 rate=$2 count=$3
    shift 3
    local trace=()
    [ -n "$TRACE_DIR" ] && trace=(--trace "$TRACE_DIR/$(echo "$label-$rate" | tr -c 'a-zA-Z0-9-' _).txt")
    local ticks
    ticks=$(sound_ticks)
    "${TIMER[@]}" "$KEYLAT" type --window "$WIN" --rate "$rate" --layout "$WORK/layout" --count "$count" \
        --pid "$TESTSHELL_PID" --label "$label" "${trace[@]}" "$@" >"$WORK/keylat.out" 2>"$WORK/keylat.err"
    local status=$?
    grep -v '^predicted-scroll ' "$WORK/keylat.out"
    sound_line "$ticks" "$(keys_of "$WORK/keylat.out")"
    [ -s "$WORK/keylat.err" ] && sed 's/^/  /' "$WORK/keylat.err"
    [ $status -eq 0 ] || return 1
    local predicted actual
    predicted=$(awk '$1 == "predicted-scroll" {print $2}' "$WORK/keylat.out")
    actual=$(run_script 'return Math.round(document.scrollingElement.scrollTop)') || return 0
    if [ -n "$predicted" ] && [ $(((actual - predicted) * (actual - predicted))) -gt 9 ]; then
        echo "  warning: the page ended scrolled to $actual px, keylat expected $predicted px"
    fi
}

# CPU time of the sound server so far, in clock ticks.
sound_ticks() { [ -n "$SOUND_PID" ] && awk '{ print $14 + $15 }' /proc/"$SOUND_PID"/stat || echo 0; }
# Prints the sound server's ms per key since TICKS, for KEYS keys.
sound_line() {
    local before=$1 keys=$2
    [ -n "$SOUND_PID" ] || return 0
    awk -v a="$before" -v b="$(sound_ticks)" -v hz="$(getconf CLK_TCK)" -v n="$keys" \
        'BEGIN { printf "  sound server  %.1f ms per key\n", (b - a) * 1000 / hz / n }'
}
keys_of() { grep -o '[0-9]* keys at' "$1" | head -n 1 | cut -d' ' -f1; }

idle_cpu() { "$KEYLAT" idle --pid "$1" --seconds "$IDLE_SECONDS"; }
pss() { "$KEYLAT" pss --pid "$1"; }
memory() { "$KEYLAT" memory --pid "$1"; }

# ---- klavaro ----------------------------------------------------------------------------

# Waits up to 10 s for a visible window matching the xdotool search arguments, lets it settle,
# focuses it and prints its id.
focus_window() {
    local win=""
    for _ in $(seq 1 100); do
        win=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n1)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || return 1
    sleep 1
    xdotool windowfocus --sync "$win" >/dev/null || return 1
    echo "$win"
}

klavaro_start() {
    fresh_home
    mkdir -p "$XDG_CONFIG_HOME/klavaro" "$XDG_CONFIG_HOME/gtk-3.0"
    printf '[Settings]\ngtk-cursor-blink=false\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
    # Straight into its fluidity exercise on one paragraph of our text, no speech; its own
    # blinking of the current character uses the same colours in both phases, so it draws
    # nothing new.
    cat >"$XDG_CONFIG_HOME/klavaro/preferences.ini" <<'EOF'
[interface]
language=C
speech=false
autostart=true
exercise=3

[tutor]
keyboard=qwerty_us
lesson_font=Monospace 14
fluid_paragraphs=1
paragraph_list=clavora-bench

[colors]
cursor_blink_fg=#3377dd
cursor_blink_bg=#f8f4f2
cursor_unblink_fg=#3377dd
cursor_unblink_bg=#f8f4f2
EOF
    { cat "$WORK/peer.txt"; echo; } >"$XDG_CONFIG_HOME/klavaro/clavora-bench.paragraphs"
    LANG=C klavaro >"$WORK/klavaro.out" 2>&1 &
    KLAVARO_PID=$!
    STARTED_PIDS+=("$KLAVARO_PID")
    KWIN=$(focus_window --name '^Klavaro - Fluid') || { echo "  klavaro did not open its fluidity exercise"; return 1; }
    # Its first key only starts the exercise.
    xdotool key space
    sleep 1
}

klavaro_stop() {
    kill "$KLAVARO_PID" 2>/dev/null
    wait "$KLAVARO_PID" 2>/dev/null
}

klavaro_run() {
    local rate=$1
    klavaro_start || return 1
    local trace=()
    [ -n "$TRACE_DIR" ] && trace=(--trace "$TRACE_DIR/klavaro-$rate.txt")
    local ticks
    ticks=$(sound_ticks)
    "${TIMER[@]}" "$KEYLAT" type --window "$KWIN" --rate "$rate" --text "$WORK/peer.txt" --count "$COUNT" \
        --pid "$KLAVARO_PID" "${trace[@]}" \
        --label "klavaro (native GTK, fluidity exercise, same text)" 2>&1 | grep -v '^predicted-scroll ' >"$WORK/peer.out"
    cat "$WORK/peer.out"
    sound_line "$ticks" "$(keys_of "$WORK/peer.out")"
}

# ---- the engine's floor ------------------------------------------------------------------

# The least any page in this engine can cost per key: the bare WebKitGTK window showing the same
# text, where a key only recolours one character (no sound, no figures, no keyboard). What Clavora
# costs above it is the interface's; what it costs above klavaro is the engine's.
floor_run() {
    local rate=$1
    fresh_home
    node -e 'const t = require("fs").readFileSync(process.argv[1], "utf8");
        const esc = (c) => ({ "<": "&lt;", ">": "&gt;", "&": "&amp;", " ": "&nbsp;" })[c] ?? c;
        process.stdout.write(`<!doctype html><html><head><meta charset="utf-8"><style>
body { background: #0f172a; color: #64748b; font: 24px monospace; margin: 48px; line-height: 1.6 }
.d { color: #4ade80 }</style></head><body><div id="t">${[...t].map((c) => `<span>${esc(c)}</span>`).join("")}</div>
<script>const s = document.getElementById("t").children; let i = 0;
addEventListener("keydown", (e) => { if (e.key.length === 1 && i < s.length) s[i++].className = "d"; });</script></body></html>`)' \
        "$WORK/peer.txt" >"$WORK/floor.html"
    coproc FLOORVIEW { exec "$BARE" "file://$WORK/floor.html" 2>/dev/null; }
    FLOOR_PID=$FLOORVIEW_PID
    STARTED_PIDS+=("$FLOOR_PID")
    local line="" fwin=""
    IFS= read -r -t 60 line <&"${FLOORVIEW[0]}"
    [ "$line" = ready ] || { echo "  the bare WebKitGTK page did not load"; return 1; }
    fwin=$(focus_window --pid "$FLOOR_PID") || { echo "  no window for the bare page"; return 1; }
    local ticks
    ticks=$(sound_ticks)
    "${TIMER[@]}" "$KEYLAT" type --window "$fwin" --rate "$rate" --text "$WORK/peer.txt" --count "$COUNT" \
        --pid "$FLOOR_PID" --label "bare WebKitGTK page, one character recoloured per key, same text" 2>&1 |
        grep -v '^predicted-scroll ' >"$WORK/floor.out"
    cat "$WORK/floor.out"
    sound_line "$ticks" "$(keys_of "$WORK/floor.out")"
}

floor_stop() {
    kill "$FLOOR_PID" 2>/dev/null
    wait "$FLOOR_PID" 2>/dev/null
}

# ---- runs ---------------------------------------------------------------------------------

echo "Key to pixels in the real window: Xvfb 1920x1080, software rendering, $(nproc) cores shared with whatever else"
echo "runs (load average $(cut -d' ' -f1-3 /proc/loadavg) at the start). Keys by XTest at a fixed rate, open loop."
echo "Latency: key sent to the first look at the screen that shows it. Backlog: keys still unshown as the next key"
echo "goes out. \"line 4 on\": keys typed from the text's 4th line (without a GPU, as here, the text moves its lines inside"
echo "its box in either effects mode; with one, full effects scroll the page). Slow keys: over 33 ms, by cause (first key, new"
echo "line, queued behind a slower key)."
echo "cursor: Clavora's typing cursor at its place. pixel change: any change of the typing area after the key, the"
echo "only detector klavaro gets; on Clavora light it runs beside the cursor detector as a cross-check."
have_peer=0
if [ "$PEER" = 1 ]; then
    if command -v klavaro >/dev/null; then have_peer=1; else echo "(klavaro is not installed: no peer figures)"; fi
fi

# Types the level 40 text with the given effects and rate; the first run also keeps the text for
# the peer.
level40_run() {
    local effects=$1 rate=$2 args=()
    open_screen "$effects" /level/40
    read_layout
    [ -s "$WORK/peer.txt" ] || layout_text "$WORK/layout" >"$WORK/peer.txt"
    [ "$effects" = light ] && args=(--area "$AREA")
    type_run "clavora $effects (page: $(page_effects)), /level/40" "$rate" "$COUNT" "${args[@]}"
    close_screen
}

# CPU per key (ms) in keylat's output, and with the sound server's added.
cpu_of() { awk '$1 == "CPU" { print $2 }' "$1"; }
cpu_with_server_of() { awk '$1 == "CPU" { c = $2 } $1 == "sound" && $2 == "server" { s = $3 } END { printf "%.1f", c + s }' "$1"; }
# Keeps a run's threads lines (ms per key by thread, per process) for the round's report.
threads_of() { sed -n "s/^    threads of /    $1, /p" "$2" >>"$WORK/threads"; }

if [ "$ROUNDS" -gt 0 ]; then
    rate=${RATES%% *}
    echo
    echo "== CPU per key in $ROUNDS alternated rounds: /level/40, the first $COUNT characters, $rate keys/s"
    declare -A CPU_RUNS
    for round in $(seq 1 "$ROUNDS"); do
        line="round $round (load $(cut -d' ' -f1 /proc/loadavg)):"
        for effects in $EFFECTS; do
            level40_run "$effects" "$rate" >"$WORK/run.out"
            CPU_RUNS[$effects]+="$(cpu_of "$WORK/run.out") "
            CPU_RUNS[$effects,server]+="$(cpu_with_server_of "$WORK/run.out") "
            threads_of "clavora $effects" "$WORK/run.out"
            line+=" clavora $effects $(cpu_of "$WORK/run.out") (with the server $(cpu_with_server_of "$WORK/run.out"))"
        done
        if [ -x "$BARE" ]; then
            floor_run "$rate" >"$WORK/run.out"
            floor_stop
            CPU_RUNS[floor]+="$(cpu_of "$WORK/run.out") "
            threads_of "bare page" "$WORK/run.out"
            line+=", bare page $(cpu_of "$WORK/run.out")"
        fi
        if [ $have_peer = 1 ]; then
            klavaro_run "$rate" >"$WORK/run.out"
            klavaro_stop
            CPU_RUNS[klavaro]+="$(cpu_of "$WORK/run.out") "
            CPU_RUNS[klavaro,server]+="$(cpu_with_server_of "$WORK/run.out") "
            threads_of klavaro "$WORK/run.out"
            line+=", klavaro $(cpu_of "$WORK/run.out") (with the server $(cpu_with_server_of "$WORK/run.out"))"
        fi
        echo "  $line ms per key"
        cat "$WORK/threads" 2>/dev/null
        rm -f "$WORK/threads"
    done
    median_of() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
    peer_median=$(echo "${CPU_RUNS[klavaro]:-}" | median_of)
    for effects in $EFFECTS; do
        m=$(echo "${CPU_RUNS[$effects]}" | median_of)
        ratio=""
        [ -n "$peer_median" ] && ratio=$(awk -v a="$m" -v b="$peer_median" 'BEGIN { printf ", %.2f x klavaro", a / b }')
        echo "  clavora $effects: median $m ms per key (runs: ${CPU_RUNS[$effects]% })$ratio"
        if [ -n "$SOUND_PID" ]; then
            m=$(echo "${CPU_RUNS[$effects,server]}" | median_of)
            p=$(echo "${CPU_RUNS[klavaro,server]:-}" | median_of)
            ratio=""
            [ -n "$p" ] && ratio=$(awk -v a="$m" -v b="$p" 'BEGIN { printf ", %.2f x klavaro with the server", a / b }')
            echo "    with the sound server: median $m ms per key (runs: ${CPU_RUNS[$effects,server]% })$ratio"
        fi
    done
    if [ -n "${CPU_RUNS[floor]:-}" ]; then
        m=$(echo "${CPU_RUNS[floor]}" | median_of)
        ratio=""
        [ -n "$peer_median" ] && ratio=$(awk -v a="$m" -v b="$peer_median" 'BEGIN { printf ", %.2f x klavaro", a / b }')
        echo "  bare WebKitGTK page, one character per key: median $m ms per key (runs: ${CPU_RUNS[floor]% })$ratio"
    fi
    [ -n "$peer_median" ] && echo "  klavaro: median $peer_median ms per key (runs: ${CPU_RUNS[klavaro]% })"
    echo "(load average $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
    exit 0
fi

declare -A IDLE PSS_HOME PSS_DONE MEMORY_HOME

echo
echo "== /level/40, the first $COUNT characters"
for rate in $RATES; do
    echo "-- $rate keys/s"
    for effects in $EFFECTS; do
        level40_run "$effects" "$rate"
    done
    if [ $have_peer = 1 ]; then
        klavaro_run "$rate"
        klavaro_stop
    fi
done

echo
echo "== /level/1, the first drill (all but its last character)"
for rate in $RATES; do
    echo "-- $rate keys/s"
    for effects in $EFFECTS; do
        open_screen "$effects" /level/1
        read_layout
        args=()
        [ "$effects" = light ] && args=(--area "$AREA")
        type_run "clavora $effects (page: $(page_effects)), /level/1" "$rate" 100000 "${args[@]}"
        if [ -z "${IDLE[$effects,panel]:-}" ]; then
            # The last character finishes the drill: the completion panel, at rest, and the
            # memory after a sublevel.
            text=$(layout_text "$WORK/layout")
            xdotool type -- "${text: -1}"
            run_script 'for (let i = 0; i < 300 && !document.querySelector("[data-panel]"); i++) await new Promise(r => setTimeout(r, 100)); await new Promise(r => setTimeout(r, 3000)); return !!document.querySelector("[data-panel]")' >"$WORK/panel" ||
                true
            if grep -q true "$WORK/panel"; then
                IDLE[$effects,panel]=$(idle_cpu "$TESTSHELL_PID")
                PSS_DONE[$effects]=$(pss "$TESTSHELL_PID")
            else
                IDLE[$effects,panel]="(no panel)"
            fi
        fi
        close_screen
    done
done

echo
echo "== At rest: CPU over $IDLE_SECONDS s (% of one core) and memory (PSS of the process tree, MB)"
for effects in $EFFECTS; do
    open_screen "$effects" /
    # At rest: after the home screen's 2.5 s loader and what follows a page load (compiling the
    # script, the sound context's first rest after 2 s of silence).
    sleep 6
    IDLE[$effects,home]=$(idle_cpu "$TESTSHELL_PID")
    PSS_HOME[$effects]=$(pss "$TESTSHELL_PID")
    MEMORY_HOME[$effects]=$(memory "$TESTSHELL_PID")
    run_script 'setTimeout(() => { location.href = "/level/1"; }, 0); return 1' >/dev/null
    expect_line "clavora-test-load: " >/dev/null || fail "/level/1 did not load"
    run_script 'for (let i = 0; i < 300 && !document.querySelector("[data-typing-text]"); i++) await new Promise(r => setTimeout(r, 100)); await new Promise(r => setTimeout(r, 5000)); return 1' >/dev/null
    IDLE[$effects,level]=$(idle_cpu "$TESTSHELL_PID")
    close_screen
    echo "clavora $effects: idle CPU home ${IDLE[$effects,home]} %, level ${IDLE[$effects,level]} %, level panel ${IDLE[$effects,panel]:--} %;" \
        "PSS home ${PSS_HOME[$effects]} MB, after a sublevel ${PSS_DONE[$effects]:--} MB"
    echo "${MEMORY_HOME[$effects]}"
done
if [ $have_peer = 1 ] && klavaro_start; then
    echo "klavaro: idle CPU in its exercise $(idle_cpu "$KLAVARO_PID") %; PSS $(pss "$KLAVARO_PID") MB"
    klavaro_stop
fi
if [ -x "$BARE" ]; then
    fresh_home
    coproc BAREVIEW { exec "$BARE" 2>/dev/null; }
    bare_pid=$BAREVIEW_PID
    STARTED_PIDS+=("$bare_pid")
    if IFS= read -r -t 60 line <&"${BAREVIEW[0]}" && [ "$line" = ready ]; then
        sleep 2
        echo "bare WebKitGTK page (GTK window, web view, a few lines of HTML): PSS $(pss "$bare_pid") MB"
        memory "$bare_pid"
    else
        echo "the bare WebKitGTK page did not load"
    fi
    kill "$bare_pid" 2>/dev/null
    wait "$bare_pid" 2>/dev/null
fi
echo
echo "(load average $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
