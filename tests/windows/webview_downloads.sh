#!/usr/bin/env bash
# Backup downloads on the stand-in runtime: the file goes into the user's
# Downloads folder under the dated name, written as Chromium does (under
# "<name>.crdownload", renamed once complete), without WebView2's own download
# bar; a name that is taken, or that a download in progress holds as its
# partial file, is passed over for the next number.
source "$(dirname "$0")/lib.sh"
start_wine

# The prefix's Downloads folder is one of this test's own while it runs.
downloads_link="$WINEPREFIX/drive_c/users/$(id -un)/Downloads"
downloads="$WORK/downloads"
mkdir -p "$downloads"
mv "$downloads_link" "$WORK/downloads.kept" || fail "cannot move the Downloads folder aside"
ln -s "$downloads" "$downloads_link"
give_back_downloads() { rm -f "$downloads_link"; mv "$WORK/downloads.kept" "$downloads_link"; }
STAND_IN_UNDO=give_back_downloads
source "$(dirname "$0")/stand_in.sh"

start_app downloads
name="clavora-progress-$(date +%F)"
windows_downloads="C:\\users\\$(id -un)\\Downloads"

# What is in the folder before, and the name the download must get.
while IFS='|' read -r before chosen label; do
    [ -n "$before" ] && : >"$downloads/$before"
    runtime "download blob:$ORIGIN/backup-$RANDOM"
    grep -qxF "download-starting cancel=0 handled=1 path=$windows_downloads\\$chosen" "$RUNTIME_LOG" ||
        fail "$label: $(grep '^download-starting' "$RUNTIME_LOG" | tail -n1)"
    wait_log "^download-complete " 30 && wait_count '^download-complete ' "$(grep -c '^download-starting' "$RUNTIME_LOG")" 30 ||
        fail "$label: the download did not complete"
    [ "$(cat "$downloads/$chosen")" = '{"clavora": "backup"}' ] || fail "$label: $chosen does not hold the backup"
    for _ in $(seq 1 100); do grep -qF "progress backup saved to $windows_downloads\\$chosen" "$WORK/downloads.err" && break; sleep 0.1; done
    grep -qF "progress backup saved to $windows_downloads\\$chosen" "$WORK/downloads.err" || fail "$label: the page was not told"
    pass "$label: $chosen"
done <<CASES
|$name.json|an empty folder: the dated name
|$name (2).json|the dated name taken by the first backup
$name (3).json.crdownload|$name (4).json|a download in progress holds the third name
CASES

no_faults downloads
close_app downloads
all_released downloads
