#!/usr/bin/env bash
# A nearly full disk under Wine: the data folder lies on a small tmpfs of its
# own. With room the window starts as usual; below the safe margin (16 MiB
# plus twice the stored files) it still starts, says that the stored progress
# is left untouched for this run, and the web view runs without opening it; a
# disk that fills while the window is open is noticed within the watch
# interval. What the shell decided is read from its standard error, and from
# what the stand-in runtime was asked for (InPrivate or not).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../small_disk.sh"
start_wine

# The prefix's data folder is on the tmpfs for the length of this test.
use_private_profile "$DISK/profile" unmount_small_disk

app_dir="$WORK/app"
mkdir -p "$app_dir"
cp "$BUILD_WIN/clavora.exe" "$BUILD_WIN/tests/fake-loader/WebView2Loader.dll" "$app_dir/"
export CLAVORA_FAKE_WEBVIEW2=run
runtime_log="$WORK/runtime.log"
export CLAVORA_FAKE_WEBVIEW2_LOG="$(winpath "$runtime_log")"

# WebView2's storage folder, holding $1 MiB, and no copy of it yet.
storage="$DISK/profile/EBWebView/Default/Local Storage/leveldb"
store() {
    rm -f "$DISK/filler"
    rm -rf "$storage" "$DISK/profile/localstorage"*
    mkdir -p "$storage"
    [ "$1" -gt 0 ] && fallocate -l "$(( $1 * 1024 * 1024 ))" "$storage/000003.log"
    printf 'MANIFEST-000001\n' >"$storage/CURRENT"
    printf 'manifest' >"$storage/MANIFEST-000001"
}

# Starts the program; its standard error goes to $WORK/$1.err.
start_app() {
    wine "$app_dir/clavora.exe" >"$WORK/$1.out" 2>"$WORK/$1.err" &
    app=$!
    STARTED_PIDS+=("$app")
    probe_wait "Clavora by zerin" 120000 >/dev/null || fail "$1: no window"
}
close_app() {
    wine "$PROBE" close "Clavora by zerin" || fail "cannot close the window"
    wait_exit "$app" 60 || fail "closing the window did not end the program"
    [ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
}
almost_full='the disk is almost full ([0-9]* bytes free, [0-9]* needed): progress is left untouched on disk for this run'

# ---- at start ------------------------------------------------------------------------------
# Each case: stored MiB, KiB left free, whether the stored progress is left unopened.
while read -r stored free_kib off label; do
    store "$stored"
    fill_to "$free_kib"
    : >"$runtime_log"
    start_app start
    for _ in $(seq 1 300); do grep -q '^controller [0-9]* created' "$runtime_log" && break; sleep 0.1; done
    close_app
    if [ "$off" = yes ]; then
        grep -q "$almost_full" "$WORK/start.err" || fail "$label: the stored progress was opened"
        grep -q '^controller 1 requested in-private=1' "$runtime_log" || fail "$label: the web view was not InPrivate"
    else
        ! grep -q "almost full" "$WORK/start.err" || fail "$label: the stored progress was left unopened"
        grep -q '^controller 1 requested in-private=0' "$runtime_log" || fail "$label: the web view was InPrivate"
    fi
    pass "$label"
done <<'CASES'
1 20480 no    20 MiB free with 1 MiB stored: opened as usual
4 20480 yes   20 MiB free with 4 MiB stored (24 MiB needed): left unopened, and the window starts
0 12 yes      12 KiB free: left unopened, and the window starts
CASES

# ---- while the window is open ---------------------------------------------------------------
# The runtime holds back the id of the first start script, so that the page's
# facts change before WebView2 has named it: that script must go when its id comes.
store 1
: >"$runtime_log"
commands="$WORK/runtime.commands"
: >"$commands"
CLAVORA_FAKE_WEBVIEW2_HOLD_SCRIPTS=1 CLAVORA_FAKE_WEBVIEW2_COMMANDS="$(winpath "$commands")" start_app watch
! grep -q "almost full" "$WORK/watch.err" || fail "the disk counted as full with room"
fill_to 64
for _ in $(seq 1 300); do
    grep -q "the disk is almost full ([0-9]* bytes free)" "$WORK/watch.err" && break
    sleep 0.1
done
grep -q "the disk is almost full ([0-9]* bytes free)" "$WORK/watch.err" || fail "a disk that filled was not noticed within 30 s"
pass "a disk that fills while the window is open is noticed"

for _ in $(seq 1 300); do grep -q '^script-added 2 .*lowDiskFree: [0-9]' "$runtime_log" && break; sleep 0.1; done
grep -q '^script-added 2 .*lowDiskFree: [0-9]' "$runtime_log" || fail "the start script was not replaced with the new facts"
echo release-scripts >>"$commands"
for _ in $(seq 1 300); do grep -q '^script-removed 1$' "$runtime_log" && break; sleep 0.1; done
grep -q '^script-removed 1$' "$runtime_log" || fail "the stale start script was never removed"
! grep -q '^script-removed 2$' "$runtime_log" || fail "the current start script was removed"
! grep -qE '^(fault|unexpected)' "$runtime_log" || fail "the runtime saw faults: $(grep -E '^(fault|unexpected)' "$runtime_log")"
close_app
pass "a start script whose id came after newer facts is removed; the newer one stays"
