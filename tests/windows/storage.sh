#!/usr/bin/env bash
# The last good copy of the stored progress under Wine: healthy LevelDB files
# are copied into the profile when the window closes; at the next start a
# damaged or deleted storage folder is replaced by that copy, and damaged
# files without a copy are moved out of WebView2's way. The stand-in runtime
# writes no LevelDB files, so they are written here and what the shell did is
# read from the files and from its standard error.
source "$(dirname "$0")/lib.sh"
start_wine

# The prefix's data folder is a folder of this test's own while it runs.
use_private_profile "$WORK/profile"

app_dir="$WORK/app"
mkdir -p "$app_dir"
cp "$BUILD_WIN/clavora.exe" "$BUILD_WIN/tests/fake-loader/WebView2Loader.dll" "$app_dir/"
# The copy at close needs a browser process that ends: the stand-in runtime's.
export CLAVORA_FAKE_WEBVIEW2=run
export CLAVORA_FAKE_WEBVIEW2_LOG="$(winpath "$WORK/runtime.log")"

live="$WORK/profile/EBWebView/Default/Local Storage/leveldb"
copy="$WORK/profile/localstorage-copy"
damaged="$WORK/profile/localstorage.damaged"

# LevelDB's files as WebView2 leaves them; $1 marks their contents, $2 is the
# manifest CURRENT names.
leveldb() {
    rm -rf "$live"
    mkdir -p "$live"
    printf '%s\n' "${2:-MANIFEST-000001}" >"$live/CURRENT"
    printf 'manifest %s' "$1" >"$live/MANIFEST-000001"
    printf 'progress %s' "$1" >"$live/000003.log"
    : >"$live/LOCK"
    printf 'opened' >"$live/LOG"
}
# A folder's files and contents, one line each.
listing() { (cd "$1" 2>/dev/null && for f in *; do [ -f "$f" ] && printf '%s=%s\n' "$f" "$(cat "$f")"; done); }

# One run of the program; $2, if given, is run while its window is open.
run_once() {
    wine "$app_dir/clavora.exe" >"$WORK/$1.out" 2>"$WORK/$1.err" &
    local app=$!
    STARTED_PIDS+=("$app")
    probe_wait "Clavora by zerin" 120000 >/dev/null || fail "$1: no window"
    # The copy at close follows the browser process the web view names once it is made.
    for _ in $(seq 1 300); do grep -q '^navigate ' "$WORK/runtime.log" 2>/dev/null && break; sleep 0.1; done
    grep -q '^navigate ' "$WORK/runtime.log" || fail "$1: the web view was never made"
    : >"$WORK/runtime.log"
    [ -n "${2:-}" ] && "$2"
    wine "$PROBE" close "Clavora by zerin" || fail "$1: cannot close the window"
    wait_exit "$app" 60 || fail "$1: closing the window did not end the program"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$1: the program ended with status $EXIT_STATUS"
}

good="CURRENT=MANIFEST-000001
000003.log=progress one
MANIFEST-000001=manifest one"

# What WebView2 would write while the page runs.
type_some() { printf 'manifest one' >"$live/MANIFEST-000001"; printf 'progress one' >"$live/000003.log"; }
leveldb zero
run_once first type_some
[ "$(listing "$copy" | sort)" = "$(sort <<<"$good")" ] ||
    fail "after a run the copy holds: $(listing "$copy")"
! grep -q "restored\|could not be read" "$WORK/first.err" || fail "healthy progress was treated as damaged"
pass "healthy progress is copied into the profile as the window closes, without LevelDB's lock and log"

leveldb two MANIFEST-000009
run_once damaged
grep -q "clavora: progress was restored from the copy of " "$WORK/damaged.err" || fail "no line about the restore"
[ "$(listing "$live" | sort)" = "$(sort <<<"$good")" ] || fail "after the restore the live files are: $(listing "$live")"
grep -q "progress two" "$damaged/000003.log" || fail "the damaged files were not kept aside"
pass "a CURRENT naming a lost manifest: the copy is put back and the damaged files are kept aside"

rm -rf "$WORK/profile/EBWebView"
run_once deleted
grep -q "clavora: progress was restored from the copy of " "$WORK/deleted.err" || fail "no line about the restore"
[ "$(listing "$live" | sort)" = "$(sort <<<"$good")" ] || fail "after the restore the live files are: $(listing "$live")"
pass "WebView2's profile folder deleted: the copy is put back"

rm -rf "$WORK/profile/localstorage"*
leveldb three MANIFEST-000009
run_once nocopy
grep -q "clavora: the stored progress could not be read; it was moved to .*localstorage.damaged" "$WORK/nocopy.err" ||
    fail "no line about the damaged files"
[ ! -e "$live" ] || fail "the damaged files were left where WebView2 would start afresh over them"
grep -q "progress three" "$damaged/000003.log" || fail "the damaged files are gone"
pass "damaged progress without a copy is moved out of WebView2's way"
