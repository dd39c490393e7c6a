# Shared helpers for the shell tests. Each test gets its own X server on a
# free display and its own home folder, both removed when the test ends.
#
# Environment from ctest: CLAVORA_APP, CLAVORA_TESTSHELL, CLAVORA_X11_CLOSE,
# CLAVORA_DIST, CLAVORA_ICON_FILE.

set -uo pipefail

WORK=$(mktemp -d /tmp/clavora-shell-test.XXXXXX)
XVFB_PID=""
STARTED_PIDS=()

fail() {
    echo "FAIL: $*" >&2
    [ -n "$XVFB_PID" ] && ! kill -0 "$XVFB_PID" 2>/dev/null && echo "(the X server on ${DISPLAY:-?} has gone)" >&2
    for f in "$WORK"/*.out "$WORK"/*.err; do
        [ -s "$f" ] && { echo "--- $f" >&2; tail -n 40 "$f" >&2; }
    done
    exit 1
}
pass() { echo "ok: $*"; }

cleanup() {
    for pid in "${STARTED_PIDS[@]+"${STARTED_PIDS[@]}"}"; do
        kill -KILL "$pid" 2>/dev/null
    done
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# A private X server; Xvfb picks a free display number itself. Other X
# servers come and go on a shared machine, so the display is checked before
# use and a server that cannot be reached is replaced.
start_x() {
    local display_file="$WORK/display" attempt
    for attempt in 1 2 3 4 5; do
        : >"$display_file"
        Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>"$WORK/xvfb.log" &
        XVFB_PID=$!
        for _ in $(seq 1 200); do
            [ -s "$display_file" ] && break
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        if [ -s "$display_file" ] && xdpyinfo -display ":$(head -n1 "$display_file")" >/dev/null 2>&1; then
            export DISPLAY=":$(head -n1 "$display_file")"
            unset WAYLAND_DISPLAY
            export GDK_BACKEND=x11
            return 0
        fi
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    done
    fail "Xvfb did not start"
}

# A private home with XDG folders inside it.
use_private_home() {
    export HOME="$WORK/home"
    export XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache"
    export XDG_CONFIG_HOME="$HOME/.config"
    export XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    export NO_AT_BRIDGE=1
}

# Starts the shipped executable in the background; sets APP_PID.
start_app() {
    local name=${1:-app}
    "$CLAVORA_APP" >"$WORK/$name.out" 2>"$WORK/$name.err" &
    APP_PID=$!
    STARTED_PIDS+=("$APP_PID")
}

# Waits until exactly `count` visible windows carry the title; prints their ids.
wait_for_windows() {
    local count=$1 ids=""
    for _ in $(seq 1 600); do
        ids=$(xdotool search --onlyvisible --name '^Clavora by zerin$' 2>/dev/null | sort)
        [ "$(printf '%s' "$ids" | grep -c .)" -eq "$count" ] && { echo "$ids"; return 0; }
        sleep 0.1
    done
    echo "$ids"
    return 1
}

# Waits for a child process to end and sets EXIT_STATUS ("running" if it
# did not end). Not for use inside $(...): only the parent shell can wait.
wait_exit() {
    local pid=$1
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        EXIT_STATUS=running
        return 1
    fi
    wait "$pid"
    EXIT_STATUS=$?
}

# ---- the test-only shell, driven through a coprocess --------------------
# It prints "clavora-test-load: <uri>" after each page load and
# "clavora-test-result: <json>" for each script line it is sent.

start_testshell() {
    coproc TESTSHELL { CLAVORA_TEST_STDIN=1 exec "$CLAVORA_TESTSHELL" 2>>"$WORK/testshell.err"; }
    TESTSHELL_PID=$TESTSHELL_PID
    STARTED_PIDS+=("$TESTSHELL_PID")
    exec {TS_IN}>&"${TESTSHELL[1]}" {TS_OUT}<&"${TESTSHELL[0]}"
    # Only the copies stay open, so closing TS_IN really ends the input.
    eval "exec ${TESTSHELL[1]}>&- ${TESTSHELL[0]}<&-"
}

send_script() { printf '%s\n' "$1" >&"$TS_IN"; }

# Reads output lines until one starts with the prefix; prints the rest of it.
expect_line() {
    local prefix=$1 line
    while IFS= read -r -t 60 line <&"$TS_OUT"; do
        printf '%s\n' "$line" >>"$WORK/testshell.out"
        if [[ "$line" == "$prefix"* ]]; then
            printf '%s' "${line#"$prefix"}"
            return 0
        fi
    done
    return 1
}

# Runs one script and prints its JSON result; use as r=$(run_script ...) || fail.
# A script that throws fails at once with the error on stderr.
run_script() {
    send_script "$1"
    local line
    while IFS= read -r -t 60 line <&"$TS_OUT"; do
        printf '%s\n' "$line" >>"$WORK/testshell.out"
        case "$line" in
            "clavora-test-result: "*) printf '%s' "${line#clavora-test-result: }"; return 0 ;;
            "clavora-test-error: "*) echo "script failed: ${line#clavora-test-error: }" >&2; return 1 ;;
        esac
    done
    return 1
}

# Ends the test shell by closing its input, which closes the window; sets
# EXIT_STATUS.
close_testshell() {
    exec {TS_IN}>&-
    wait_exit "$TESTSHELL_PID"
}
