#!/usr/bin/env bash
# A nearly full disk never costs stored progress. The data folder lies on a
# small tmpfs of its own: started with 0, 12 or 31 KB free, the window opens
# without touching the stored files and says why; live storage files that are
# gone are put back from the last good copy, and the page says so; a disk that
# fills while the window is open raises the notice within the watch interval
# and clears it when space returns.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../small_disk.sh"
unmount_disk() {
    for pid in "${STARTED_PIDS[@]+"${STARTED_PIDS[@]}"}"; do kill -KILL "$pid" 2>/dev/null; done
    # The web view's helper processes may hold files open a moment longer.
    unmount_small_disk
    cleanup
}
trap unmount_disk EXIT

start_x
use_private_home
export XDG_DATA_HOME="$DISK/data"
profile="$XDG_DATA_HOME/org.zerin.clavora"
live="$profile/localstorage"

# Checksums of the stored progress: every file of the storage folder but the shared-memory index.
storage_sums() { (cd "$live" && find . -type f ! -name '*-shm' -print0 | sort -z | xargs -0 sha256sum); }

wait_root=$WAIT_ROOT
notice=$NOTICE_TEXT
typing='{"3":{"completed":false,"currentSublevel":2,"completedSublevels":2,"lastUpdated":"2026-01-02T03:04:05.000Z"}}'
story='{"the tiger king":{"chapter-1":{"completed":true,"currentSublevel":0,"wpm":41,"accuracy":97,"lastCompleted":"2026-01-02T03:04:05.000Z"}}}'
# Whether both stores hold exactly what was stored, else what they hold.
stored="const now = [localStorage.getItem('typingProgress'), localStorage.getItem('storyProgress')]; return now[0] === '$typing' && now[1] === '$story' ? 'intact' : JSON.stringify(now)"

# A first run with room stores progress; closing takes the copy.
start_loaded_testshell
r=$(run_script "$wait_root localStorage.setItem('typingProgress', '$typing'); localStorage.setItem('storyProgress', '$story'); return 'stored'") ||
    fail "no answer"
close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "the first run ended with status $EXIT_STATUS"
[ -f "$live/clavora_localhost_0.localstorage" ] || fail "no storage file after the first run"
[ -f "$profile/localstorage-copy/clavora_localhost_0.localstorage" ] || fail "no copy after a clean close"
before=$(storage_sums)
pass "progress stored; the window's close left a copy beside it"

for kib in 0 12 31; do
    fill_to "$kib"
    start_loaded_testshell
    r=$(run_script "$wait_root for (let i = 0; i < 100 && !/almost full/.test($notice); i++) await new Promise(r => setTimeout(r, 100)); return JSON.stringify([window.clavoraShell.storageOff, window.clavoraShell.lowDiskFree <= $(( kib * 1024 + 4096 )), localStorage.getItem('typingProgress'), $notice])") ||
        fail "no answer with $kib KiB free"
    [[ "$r" == '"[true,true,null,\"The disk is almost full:'* ]] || fail "with $kib KiB free the page read $r"
    [[ "$r" == *"Your progress is safe on disk"* ]] || fail "with $kib KiB free the notice reads $r"
    grep -q "clavora: the disk is almost full" "$WORK/testshell.err" || fail "no line on stderr with $kib KiB free"
    # What the page writes in such a run goes nowhere.
    r=$(run_script "localStorage.setItem('typingProgress', '{}'); return 1") || fail "no answer"
    close_testshell
    [ "$EXIT_STATUS" = 0 ] || fail "closing with $kib KiB free gave status $EXIT_STATUS"
    [ "$(storage_sums)" = "$before" ] || fail "the stored files changed in a run with $kib KiB free"
    pass "$kib KiB free: the notice shows, the stored files stay as they were"
done

rm -f "$DISK/filler"
start_loaded_testshell
r=$(run_script "$wait_root $stored") || fail "no answer"
[ "$r" = '"intact"' ] || fail "with space freed the progress reads $r"
r=$(run_script "return $notice") || fail "no answer"
[ "$r" = '""' ] || fail "with space freed a notice shows: $r"
close_testshell
pass "space freed: all stored progress is there, and no notice shows"

# The live files are deleted between runs: the copy is put back, and the page says so.
rm -rf "$live"
start_loaded_testshell
r=$(run_script "$wait_root for (let i = 0; i < 100 && !/restored/.test($notice); i++) await new Promise(r => setTimeout(r, 100)); return $notice") ||
    fail "no answer"
[[ "$r" =~ ^\"Progress\ was\ restored\ from\ the\ copy\ of\ [^\"]+[0-9]{2}:[0-9]{2}\.\"$ ]] || fail "after deleting the live files the notice reads $r"
grep -q "clavora: progress was restored from the copy of " "$WORK/testshell.err" || fail "no line on stderr about the restore"
r=$(run_script "$stored") || fail "no answer"
[ "$r" = '"intact"' ] || fail "after the restore the progress reads $r"
close_testshell
pass "deleted storage files: the copy is put back and the page says so"

# The disk fills while the window is open: the notice comes within the watch
# interval, and goes once space returns.
start_loaded_testshell
r=$(run_script "$wait_root return $notice") || fail "no answer"
[ "$r" = '""' ] || fail "a notice shows before the disk fills: $r"
fill_to 1024
r=$(run_script "const t0 = Date.now(); for (let i = 0; i < 200 && !/almost full/.test($notice); i++) await new Promise(r => setTimeout(r, 50)); return JSON.stringify([$notice, Date.now() - t0])") ||
    fail "no answer"
[[ "$r" == '"[\"The disk is almost full:'* ]] || fail "the notice did not come as the disk filled: $r"
ms=${r##*,}
echo "   (the notice came ${ms%%]*} ms after the disk filled)"
rm -f "$DISK/filler"
r=$(run_script "for (let i = 0; i < 200 && /almost full/.test($notice); i++) await new Promise(r => setTimeout(r, 50)); return $notice") ||
    fail "no answer"
[ "$r" = '""' ] || fail "the notice stayed after space returned: $r"
r=$(run_script "$stored") || fail "no answer"
[ "$r" = '"intact"' ] || fail "the progress reads $r"
close_testshell
pass "a disk filling while the window is open raises the notice within the watch interval; it goes when space returns"
