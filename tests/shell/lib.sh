# Shared helpers for the shell tests. Each test gets its own X server on a
# free display, its own session bus and its own home folder, all removed when
# the test ends.
#
# Environment from ctest: CLAVORA_APP, CLAVORA_TESTSHELL, CLAVORA_X11_CLOSE,
# CLAVORA_DIST, CLAVORA_ICON_FILE.

set -uo pipefail

WORK=$(mktemp -d /tmp/clavora-shell-test.XXXXXX)
XVFB_PID=""
BUS_PID=""
# One instance per user is decided on the session bus: a test must never meet
# the desktop's bus, nor another test's.
unset DBUS_SESSION_BUS_ADDRESS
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
    [ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null && wait "$BUS_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# A private X server; Xvfb picks a free display number itself. Other X
# servers come and go on a shared machine, so the display is checked before
# use and a server that cannot be reached is replaced. -noreset: by default
# the server resets when its last client leaves (a program the test just
# closed), refusing a client that connects meanwhile and dropping settings
# such as `xset r off`.
start_x() {
    local display_file="$WORK/display" attempt
    for attempt in 1 2 3 4 5; do
        : >"$display_file"
        Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>"$WORK/xvfb.log" &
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
            start_session_bus
            return 0
        fi
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    done
    fail "Xvfb did not start"
}

# Waits until the test's X server answers; a program started before that
# fails with "cannot open the display" instead of testing anything.
wait_display() {
    [ -n "${DISPLAY:-}" ] || return 0
    for _ in $(seq 1 300); do
        xdpyinfo >/dev/null 2>&1 && return 0
        [ -z "$XVFB_PID" ] || kill -0 "$XVFB_PID" 2>/dev/null || fail "the X server on $DISPLAY has gone"
        sleep 0.1
    done
    fail "the X server on $DISPLAY does not answer"
}

# A private session bus, as a desktop session has one. It starts no services
# on demand (accessibility, settings), which the tests do not need.
start_session_bus() {
    local address_file="$WORK/bus.address" config="$WORK/bus.conf"
    cat >"$config" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$WORK</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    : >"$address_file"
    dbus-daemon --config-file="$config" --nofork --nopidfile --print-address=3 3>"$address_file" 2>"$WORK/bus.log" &
    BUS_PID=$!
    for _ in $(seq 1 100); do
        [ -s "$address_file" ] && break
        kill -0 "$BUS_PID" 2>/dev/null || break
        sleep 0.05
    done
    [ -s "$address_file" ] || fail "no session bus"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address_file")
    export DBUS_SESSION_BUS_ADDRESS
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
    wait_display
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
    wait_display
    coproc TESTSHELL { CLAVORA_TEST_STDIN=1 exec "$CLAVORA_TESTSHELL" 2>>"$WORK/testshell.err"; }
    TESTSHELL_PID=$TESTSHELL_PID
    STARTED_PIDS+=("$TESTSHELL_PID")
    exec {TS_IN}>&"${TESTSHELL[1]}" {TS_OUT}<&"${TESTSHELL[0]}"
    # Only the copies stay open, so closing TS_IN really ends the input.
    eval "exec ${TESTSHELL[1]}>&- ${TESTSHELL[0]}<&-"
}

# Starts the test shell and waits for its first page load; its standard
# error starts empty, so a line looked for there is this run's.
start_loaded_testshell() {
    : >"$WORK/testshell.err"
    start_testshell
    expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
}

# Moves the running test shell to ROUTE (a path such as /level/1) by a full load and waits
# until that page has loaded.
goto_route() {
    local route=$1 load
    run_script "setTimeout(() => { location.href = \"$route\"; }, 0); return \"asked\"" >/dev/null || fail "no answer"
    load=$(expect_line "clavora-test-load: ") || fail "$route never finished loading"
    [ "$load" = "clavora://localhost$route" ] || fail "the window went to $load"
}

# Starts the test shell at ROUTE; sets WIN to its window.
start_testshell_at() {
    start_testshell
    expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
    goto_route "$1"
    WIN=$(wait_for_windows 1) || fail "no window"
}

# Page scripts for run_script: wait until the page has drawn its root, and
# the text of every storage notice on screen.
WAIT_ROOT='for (let i = 0; i < 300 && !document.querySelector("#root > *"); i++) await new Promise(r => setTimeout(r, 100));'
NOTICE_TEXT='[...document.querySelectorAll("[data-testid=storage-notice]")].map(n => n.textContent).join(" | ")'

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

# ---- installed copies ------------------------------------------------------

# Every file an installation lays out, relative to the prefix.
expected_install_files() {
    local size
    echo bin/clavora
    echo share/applications/org.zerin.clavora.desktop
    for size in 16 24 32 48 64 128 256 512; do
        echo "share/icons/hicolor/${size}x${size}/apps/org.zerin.clavora.png"
    done
    echo share/metainfo/org.zerin.clavora.metainfo.xml
}

# Checks an installed tree under $1 (the prefix): the files, their modes, the
# icon sizes, and that the desktop entry and the AppStream file validate.
check_installed_tree() {
    local prefix=$1 got want size line
    got=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
    want=$(expected_install_files | LC_ALL=C sort)
    [ "$got" = "$want" ] || fail "installed files differ:$(diff <(echo "$want") <(echo "$got") | sed 's/^/ /')"
    [ -x "$prefix/bin/clavora" ] || fail "bin/clavora is not executable"
    for size in 16 24 32 48 64 128 256 512; do
        line=$(/usr/bin/identify -format '%m %wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/org.zerin.clavora.png")
        [ "$line" = "PNG ${size}x${size}" ] || fail "the ${size}px icon is $line"
    done
    desktop-file-validate "$prefix/share/applications/org.zerin.clavora.desktop" >"$WORK/desktop-validate.out" 2>&1 ||
        fail "desktop-file-validate: $(cat "$WORK/desktop-validate.out")"
    [ ! -s "$WORK/desktop-validate.out" ] || fail "desktop-file-validate: $(cat "$WORK/desktop-validate.out")"
    appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.zerin.clavora.metainfo.xml" \
        >"$WORK/appstream-validate.out" 2>&1 || fail "appstreamcli validate: $(cat "$WORK/appstream-validate.out")"
    # The entry names the installed program, its icon and its window class.
    grep -qx 'Exec=clavora' "$prefix/share/applications/org.zerin.clavora.desktop" || fail "Exec is not the installed program"
    grep -qx 'Icon=org.zerin.clavora' "$prefix/share/applications/org.zerin.clavora.desktop" || fail "Icon is not the theme name"
    grep -qx 'StartupWMClass=org.zerin.clavora' "$prefix/share/applications/org.zerin.clavora.desktop" ||
        fail "StartupWMClass does not match the window class"
}

# The numbers of a window's _NET_WM_ICON, one a line: for each image its
# width, its height, then one ARGB number per pixel.
window_icon_numbers() {
    xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //' | tr -d ' ' | tr ',' '\n'
}

# Sizes of the images in a window's icon, e.g. "32x32 64x64".
window_icon_sizes() {
    window_icon_numbers "$1" | awk 'NF == 0 {next} skip > 0 {skip--; next}
        !have_w {w = $1; have_w = 1; next}
        {printf "%s%dx%d", (n++ ? " " : ""), w, $1; skip = w * $1; have_w = 0}'
    echo
}

# The pixels of the window icon's image of size WxH, as ARGB numbers.
window_icon_pixels() {
    local w=${2%x*} h=${2#*x}
    window_icon_numbers "$1" | awk -v W="$w" -v H="$h" 'NF == 0 {next} skip > 0 {skip--; if (take) print; next}
        !have_w {w = $1; have_w = 1; next}
        {skip = w * $1; take = (w == W && $1 == H); have_w = 0}'
}

# The pixels of an image file (ImageMagick's reading), as ARGB numbers.
image_pixels() {
    /usr/bin/convert "$1" -depth 8 rgba:- | od -An -tu1 -w4 -v | awk '{printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3}'
}

# Starts the executable of an installed tree and checks its window: title,
# WM_CLASS, and the icon theme's images as its icon.
check_installed_window() {
    local exe=$1 win sizes
    wait_display
    "$exe" >"$WORK/installed.out" 2>"$WORK/installed.err" &
    APP_PID=$!
    STARTED_PIDS+=("$APP_PID")
    win=$(wait_for_windows 1) || fail "the installed program showed no window"
    [[ "$(xprop -id "$win" WM_CLASS)" == *'"org.zerin.clavora", "org.zerin.clavora"'* ]] || fail "WM_CLASS differs"
    # GTK picks a few sizes from the theme; the built-in icon has one 16x16 image.
    sizes=$(window_icon_sizes "$win")
    [[ " $sizes " == *" 32x32 "* ]] || fail "the window icon is not the icon theme's (images: $sizes)"
    [ "$(window_icon_pixels "$win" 32x32)" = "$(image_pixels "$(dirname "$exe")/../share/icons/hicolor/32x32/apps/org.zerin.clavora.png")" ] ||
        fail "the window's 32x32 icon differs from the installed one"
    kill -TERM "$APP_PID"
    wait_exit "$APP_PID"
    [ "$EXIT_STATUS" = 0 ] || fail "the installed program ended with status $EXIT_STATUS"
}

# ---- a sound server of the test's own --------------------------------------
# PulseAudio with a null sink on a private socket, so that what the shell
# plays can be seen without a sound card. Sets PULSE_SERVER for everything
# started afterwards, and SOUND_PID.
start_sound_server() {
    command -v pulseaudio >/dev/null || fail "pulseaudio is not installed (scripts/setup installs it)"
    local dir="$WORK/pulse" i
    mkdir -p "$dir"
    PULSE_RUNTIME_PATH="$dir" pulseaudio --daemonize=no --exit-idle-time=-1 -n --disable-shm \
        --load="module-null-sink sink_name=silent" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
        >"$WORK/pulse.out" 2>"$WORK/pulse.err" &
    SOUND_PID=$!
    STARTED_PIDS+=("$SOUND_PID")
    export PULSE_SERVER="unix:$dir/native"
    for ((i = 0; i < 300; i++)); do
        pactl info >/dev/null 2>&1 && return 0
        kill -0 "$SOUND_PID" 2>/dev/null || fail "the sound server ended at start"
        sleep 0.1
    done
    fail "the sound server never answered"
}
