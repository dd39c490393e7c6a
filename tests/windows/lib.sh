# Shared helpers for the Windows tests: the cross-built programs run under
# Wine, on a private X server, with the Wine prefix kept in the Windows build
# folder. Mono and Gecko are never installed into it.
#
# Environment from ctest: CLAVORA_WINDOWS_BUILD (the Windows build folder).

set -uo pipefail

BUILD_WIN=${CLAVORA_WINDOWS_BUILD:?CLAVORA_WINDOWS_BUILD is not set}
WORK=$(mktemp -d /tmp/clavora-wine-test.XXXXXX)
XVFB_PID=""
STARTED_PIDS=()

export WINEPREFIX="$BUILD_WIN/wine"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export WINEARCH=win64
unset WAYLAND_DISPLAY

fail() {
    echo "FAIL: $*" >&2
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
    # Only this prefix's server: other Wine users on the machine are left alone.
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

start_x() {
    local display_file="$WORK/display" attempt
    for attempt in 1 2 3 4 5; do
        : >"$display_file"
        Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$display_file" 2>"$WORK/xvfb.log" &
        XVFB_PID=$!
        for _ in $(seq 1 200); do
            [ -s "$display_file" ] && break
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        if [ -s "$display_file" ] && xdpyinfo -display ":$(head -n1 "$display_file")" >/dev/null 2>&1; then
            export DISPLAY=":$(head -n1 "$display_file")"
            return 0
        fi
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    done
    fail "Xvfb did not start"
}

# Makes the prefix once (about half a minute); later tests reuse it. A lock
# keeps two tests from making it at the same time.
start_wine() {
    start_x
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.clavora-ready" ]; then
            rm -rf "$WINEPREFIX"
            wine wineboot -i >"$WORK/wineboot.out" 2>&1 || exit 1
            wineserver -w
            touch "$WINEPREFIX/.clavora-ready"
        fi
    ) 9>"$BUILD_WIN/wine.lock" || fail "the Wine prefix could not be made"
}

# The prefix's data folder is the folder $1 for the length of a test; the one there before comes
# back once the test's programs are gone. $2, if given, is a command run after that (a test's own
# undoing, such as unmounting its disk).
use_private_profile() {
    local local_app_data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local"
    PROFILE_LINK="$local_app_data/org.zerin.clavora"
    PROFILE_UNDO=${2:-}
    mkdir -p "$local_app_data" "$1"
    [ -e "$PROFILE_LINK" ] && mv "$PROFILE_LINK" "$WORK/profile.kept"
    ln -s "$1" "$PROFILE_LINK"
    trap restore_profile EXIT
}
restore_profile() {
    for pid in "${STARTED_PIDS[@]+"${STARTED_PIDS[@]}"}"; do kill -KILL "$pid" 2>/dev/null; done
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    rm -f "$PROFILE_LINK"
    [ -e "$WORK/profile.kept" ] && mv "$WORK/profile.kept" "$PROFILE_LINK"
    [ -n "$PROFILE_UNDO" ] && $PROFILE_UNDO
    cleanup
}

# The Windows path of a file of this machine (Wine shows / as Z:).
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

PROBE="$BUILD_WIN/tests/clavora-window-probe.exe"

# Waits (up to $2 ms) for a visible window titled $1 and prints what it shows.
probe_wait() { wine "$PROBE" wait "$1" "$2" 2>/dev/null | tr -d '\r'; }
probe_count() { wine "$PROBE" count "$1" 2>/dev/null | tr -d '\r'; }
probe_press() { wine "$PROBE" press "$1" "$2" >/dev/null 2>&1; }

# Waits up to $2 s for background process $1 to end; its exit status is then
# in EXIT_STATUS. Returns 1 when it is still running.
EXIT_STATUS=""
wait_exit() {
    local pid=$1 limit=$2 waited=0
    while kill -0 "$pid" 2>/dev/null; do
        [ "$waited" -ge $((limit * 10)) ] && return 1
        sleep 0.1
        waited=$((waited + 1))
    done
    wait "$pid"
    EXIT_STATUS=$?
}
