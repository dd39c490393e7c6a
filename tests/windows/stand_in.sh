# Helpers for the tests that run clavora.exe on the stand-in WebView2 runtime
# (fake_webview2_loader.cpp in "run" mode). Sourced after lib.sh and
# start_wine. The runtime logs what the shell asked of it to $RUNTIME_LOG and
# reads commands from $RUNTIME_COMMANDS; response bodies go to $RUNTIME_BODIES.

RUNTIME_DIR="$WORK/runtime"
RUNTIME_LOG="$RUNTIME_DIR/log"
RUNTIME_COMMANDS="$RUNTIME_DIR/commands"
RUNTIME_BODIES="$RUNTIME_DIR/bodies"
APP_DIR="$WORK/app"
PROFILE="$WORK/profile"
WINDOW_TITLE="Clavora by zerin"
mkdir -p "$RUNTIME_DIR" "$RUNTIME_BODIES" "$APP_DIR"
cp "$BUILD_WIN/clavora.exe" "$BUILD_WIN/tests/fake-loader/WebView2Loader.dll" "$APP_DIR/"
use_private_profile "$PROFILE" "${STAND_IN_UNDO:-}"

export CLAVORA_FAKE_WEBVIEW2=run
export CLAVORA_FAKE_WEBVIEW2_LOG="$(winpath "$RUNTIME_LOG")"
export CLAVORA_FAKE_WEBVIEW2_COMMANDS="$(winpath "$RUNTIME_COMMANDS")"
export CLAVORA_FAKE_WEBVIEW2_BODIES="$(winpath "$RUNTIME_BODIES")"

ORIGIN="http://clavora.localhost"
SOURCE_DIST="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/ui/dist"

# Starts the program with a fresh log; its output goes to $WORK/$1.out and .err.
# Returns once the page has been asked for.
start_app() {
    : >"$RUNTIME_LOG"
    : >"$RUNTIME_COMMANDS"
    rm -f "$RUNTIME_BODIES"/*
    wine "$APP_DIR/clavora.exe" >"$WORK/$1.out" 2>"$WORK/$1.err" &
    APP=$!
    STARTED_PIDS+=("$APP")
    probe_wait "$WINDOW_TITLE" 120000 >"$WORK/$1.window" || fail "$1: no window"
    wait_log "^response [0-9]* uri=$ORIGIN/ " 60 || fail "$1: the page was never asked for"
}

# Waits up to $2 s for a line of the log matching the extended regex $1.
wait_log() {
    local waited=0
    until grep -qE -- "$1" "$RUNTIME_LOG"; do
        [ "$waited" -ge $(($2 * 10)) ] && return 1
        sleep 0.1
        waited=$((waited + 1))
    done
}
log_count() { grep -cE -- "$1" "$RUNTIME_LOG"; }
# The number of the first line matching $1, or 0.
log_line_of() { awk -v re="$1" '$0 ~ re { print NR; found = 1; exit } END { if (!found) print 0 }' "$RUNTIME_LOG"; }

# Sends one command and returns once the runtime has carried it out (the next
# marker is logged after it).
MARK=0
runtime() {
    MARK=$((MARK + 1))
    printf '%s\nmark %s\n' "$1" "$MARK" >>"$RUNTIME_COMMANDS"
    wait_log "^command mark $MARK\$" 30 || fail "the runtime did not carry out: $1"
}

# The body of the last response to $1 (a full address), as a file name.
last_body() {
    local n
    n=$(grep -E "^response [0-9]* uri=$1 " "$RUNTIME_LOG" | tail -n1 | cut -d' ' -f2)
    [ -n "$n" ] && printf '%s' "$RUNTIME_BODIES/body-$n"
}

no_faults() {
    if grep -qE '^(fault|unexpected)' "$RUNTIME_LOG"; then
        grep -E '^(fault|unexpected)' "$RUNTIME_LOG" >&2
        fail "$1: the runtime saw faults"
    fi
}

close_app() {
    wine "$PROBE" close "$WINDOW_TITLE" || fail "$1: cannot close the window"
    wait_exit "$APP" 60 || fail "$1: closing the window did not end the program"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$1: the program ended with status $EXIT_STATUS"
}

# After the program has ended: every object of the runtime was released.
all_released() {
    wait_log '^unload ' 10 || fail "$1: the runtime was never unloaded"
    grep -qx 'unload live=0' "$RUNTIME_LOG" || fail "$1: references left: $(grep '^unload' "$RUNTIME_LOG")"
}

# Waits up to $3 s until $2 or more lines match $1.
wait_count() {
    local waited=0
    until [ "$(log_count "$1")" -ge "$2" ]; do
        [ "$waited" -ge $(($3 * 10)) ] && return 1
        sleep 0.1
        waited=$((waited + 1))
    done
}
