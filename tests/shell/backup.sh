#!/usr/bin/env bash
# Backing up and restoring progress in the real window. "Back up progress"
# writes clavora-progress-<date>.json into the download folder (here set by
# XDG_DOWNLOAD_DIR), a second backup the same day is named "... (2).json",
# nothing is left under a partial name, and "Show in folder" hands the folder
# to the file manager. A read-only download folder shows the reason on the
# page and leaves no file. A restore through the file input (the test shell
# takes the chosen file from CLAVORA_TEST_CHOOSE_FILE instead of GTK's dialog)
# brings back the very same stored values, which survive a restart.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home
downloads="$WORK/downloads"
readonly_folder="$WORK/readonly"
mkdir -p "$downloads" "$readonly_folder"

# The file manager: a desktop entry that notes the address it was asked to open.
mkdir -p "$XDG_DATA_HOME/applications"
cat >"$XDG_DATA_HOME/applications/test-files.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Test Files
Exec=sh -c 'printf "%%s\\\\n" "\$1" >>"$WORK/opened"' sh %u
MimeType=inode/directory;
ENTRY
printf '[Default Applications]\ninode/directory=test-files.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

# Permission bits do not stop root: as root, the shell runs as an unprivileged
# user, as in unwritable.sh.
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$WORK"
    chown -R 65534:65534 "$HOME" "$XDG_RUNTIME_DIR" "$downloads" "$readonly_folder"
    touch "$WORK/opened" && chown 65534:65534 "$WORK/opened"
    cat >"$WORK/unprivileged-shell" <<SCRIPT
#!/bin/sh
exec env -u DBUS_SESSION_BUS_ADDRESS setpriv --reuid=65534 --regid=65534 --clear-groups -- "$CLAVORA_TESTSHELL"
SCRIPT
    chmod 755 "$WORK/unprivileged-shell"
    CLAVORA_TESTSHELL="$WORK/unprivileged-shell"
fi
chmod 555 "$readonly_folder"

typing='{"1":{"completed":true,"currentSublevel":4,"completedSublevels":4,"wpm":38,"accuracy":96,"lastCompleted":"2026-11-02T09:00:00.123Z"},"12":{"completed":false,"currentSublevel":2,"completedSublevels":2,"lastUpdated":"2026-11-05T09:00:00.000Z"}}'
story='{"the tiger king":{"chapter-1":{"completed":true,"currentSublevel":0,"wpm":44,"accuracy":97,"lastCompleted":"2026-11-06T09:00:00.000Z"}}}'
stats='{"version":1,"layouts":{"us":{"base":{},"runs":[["2026-11-06T09:00:00.000Z","level 1, sublevel 1",30000,40,95,100,{"f":[12,210.5,"d"]}]],"days":{}}}}'
values_js='JSON.stringify(["typingProgress", "storyProgress", "keyStats", "effects"].map(k => localStorage.getItem(k)))'
expected_values=$(python3 -c 'import json, sys; c = lambda v: json.dumps(v, separators=(",", ":"), ensure_ascii=False); print(c(c(sys.argv[1:])))' "$typing" "$story" "$stats" light)

wait_for() { echo "for (let i = 0; i < 600 && !($1); i++) await new Promise(r => setTimeout(r, 100));"; }
status_of() { echo "(document.querySelector('[data-testid=$1]')?.textContent ?? '')"; }

# Starts the test shell on the progress screen and waits for the backup section.
open_progress() {
    start_testshell
    expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
    [ -z "${1:-}" ] || run_script "$1" >/dev/null || fail "no answer"
    goto_route /progress
    run_script "$(wait_for 'document.querySelector("[data-testid=backup-save]")') return 1" >/dev/null || fail "no answer"
}

# Clicks "Back up progress" and prints the page's report once it has come.
back_up() {
    run_script "document.querySelector('[data-testid=backup-save]').click(); $(wait_for "/Saved to|could not/.test($(status_of backup-status))") return $(status_of backup-status)"
}

seed="localStorage.setItem('typingProgress', '$typing'); localStorage.setItem('storyProgress', '$story'); localStorage.setItem('keyStats', '$stats'); localStorage.setItem('effects', 'light'); return 1"
export XDG_DOWNLOAD_DIR="$downloads"
open_progress "$seed"

first_name="clavora-progress-$(date +%Y-%m-%d).json"
second_name="clavora-progress-$(date +%Y-%m-%d) (2).json"
r=$(back_up) || fail "no answer"
[ "$r" = "\"Saved to $downloads/$first_name\"" ] || fail "the first backup reads $r"
[ -f "$downloads/$first_name" ] || fail "no $first_name in the download folder"
python3 - "$downloads/$first_name" "$typing" "$story" "$stats" <<'PY' || fail "the backup file does not hold the stored values"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
assert list(doc) == ["format", "version", "savedAt", "app", "data"], list(doc)
assert doc["format"] == "clavora-progress" and doc["version"] == 1 and doc["app"] == "0.1.0", doc
assert list(doc["data"]) == ["typingProgress", "storyProgress", "keyStats", "effects"], list(doc["data"])
compact = lambda v: json.dumps(v, separators=(",", ":"), ensure_ascii=False)
assert [compact(doc["data"][k]) for k in ("typingProgress", "storyProgress", "keyStats")] == sys.argv[2:5]
assert doc["data"]["effects"] == "light"
PY
pass "\"Back up progress\" writes $first_name into XDG_DOWNLOAD_DIR with every stored value"

r=$(run_script "document.querySelector('[data-testid=backup-status]').textContent = ''; return 1") || fail "no answer"
r=$(back_up) || fail "no answer"
[ "$r" = "\"Saved to $downloads/$second_name\"" ] || fail "the second backup reads $r"
cmp -s <(sed '/"savedAt"/d' "$downloads/$first_name") <(sed '/"savedAt"/d' "$downloads/$second_name") ||
    fail "two backups of the same values differ beyond their time"
[ "$(ls -A "$downloads" | LC_ALL=C sort)" = "$(printf '%s\n%s' "$first_name" "$second_name" | LC_ALL=C sort)" ] ||
    fail "the download folder holds: $(ls -A "$downloads")"
pass "a second backup the same day is \"$second_name\"; nothing else is left in the folder"

run_script "[...document.querySelectorAll('button')].find(b => b.textContent === 'Show in folder').click(); return 1" >/dev/null || fail "no answer"
for _ in $(seq 1 300); do [ -s "$WORK/opened" ] && break; sleep 0.1; done
opened=$(head -n1 "$WORK/opened" 2>/dev/null)
[ "$opened" = "$downloads" ] || [ "$opened" = "file://$downloads" ] ||
    fail "the file manager was asked for '$(cat "$WORK/opened" 2>/dev/null)'"
pass "\"Show in folder\" opens the download folder in the file manager"
close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"

# A download folder that takes no file.
export XDG_DOWNLOAD_DIR="$readonly_folder"
open_progress
r=$(back_up) || fail "no answer"
[ "$r" = '"The backup could not be saved: the folder is not writable (Permission denied)."' ] ||
    fail "with a read-only folder the page reads $r"
[ -z "$(ls -A "$readonly_folder")" ] || fail "the read-only folder holds $(ls -A "$readonly_folder")"
pass "a read-only download folder: the page gives the reason, and no file is left"

# Progress lost on this machine: the restore through the file input brings it back.
r=$(run_script 'localStorage.clear(); return localStorage.length') || fail "no answer"
[ "$r" = 0 ] || fail "the store was not cleared"
close_testshell
# The shell's own last good copy would bring the progress back at the next start: lost
# means lost here, so the copy goes too.
rm -rf "$XDG_DATA_HOME/org.zerin.clavora/localstorage-copy"

export CLAVORA_TEST_CHOOSE_FILE="$downloads/$first_name"
export XDG_DOWNLOAD_DIR="$downloads"
open_progress
r=$(run_script "document.querySelector('[data-testid=backup-restore]').click(); $(wait_for 'document.querySelector("[data-testid=restore-choice]")') return $(status_of restore-summary)") ||
    fail "no answer"
[ "$r" = '"1 level completed, 1 in progress1 chapter completed1 text typed in the statistics"' ] || fail "the chosen file shows $r"
r=$(run_script "document.querySelector('[data-testid=restore-confirm]').click(); $(wait_for "/restored|Nothing/.test($(status_of restore-status))") return $(status_of restore-status)") ||
    fail "no answer"
[ "$r" = "\"Progress restored from $first_name (merged).\"" ] || fail "the restore reads $r"
r=$(run_script "return $values_js") || fail "no answer"
[ "$r" = "$expected_values" ] || fail "after the restore the store holds $r"
pass "a restore through the file input brings back the very same values"

# With progress here, Replace saves it to a file first; that file is the way back.
third_name="clavora-progress-$(date +%Y-%m-%d) (3).json"
r=$(run_script "localStorage.setItem('effects', 'full'); document.querySelector('[data-testid=backup-restore]').click(); $(wait_for 'document.querySelector("[data-testid=restore-choice]")') document.querySelector('input[type=radio][value=replace]').click(); document.querySelector('[data-testid=restore-confirm]').click(); $(wait_for "/restored|Nothing/.test($(status_of restore-status))") return $(status_of restore-status) + '|' + $(status_of restore-earlier-path)") ||
    fail "no answer"
[ "$r" = "\"Progress restored from $first_name (replaced).|$downloads/$third_name\"" ] || fail "the second restore reads $r"
python3 -c 'import json, sys; assert json.load(open(sys.argv[1]))["data"]["effects"] == "full"' "$downloads/$third_name" ||
    fail "the automatic backup does not hold the values from before the restore"
r=$(run_script "return $values_js") || fail "no answer"
[ "$r" = "$expected_values" ] || fail "after replacing, the store holds $r"
pass "Replace first saves the progress here as \"$third_name\", then stores the file's values"
close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"

unset CLAVORA_TEST_CHOOSE_FILE
start_testshell
expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
r=$(run_script "return $values_js") || fail "no answer"
[ "$r" = "$expected_values" ] || fail "after a restart the store holds $r"
close_testshell
pass "the restored values survive a restart"
