#!/usr/bin/env bash
# A data folder that cannot be written (here: made read-only after a first
# run) still opens the window, but the page says on every screen, until
# dismissed, that progress cannot be saved, why and where; nothing stored
# before is lost. A writable folder shows no notice.
source "$(dirname "$0")/lib.sh"
start_x
use_private_home
profile="$XDG_DATA_HOME/org.zerin.clavora"

# Permission bits do not stop root: as root, the shell runs as an unprivileged
# user. That user cannot reach this test's session bus, which only matters
# for a second instance, and there is none here.
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$WORK"
    chown -R 65534:65534 "$HOME" "$XDG_RUNTIME_DIR"
    cat >"$WORK/unprivileged-shell" <<SCRIPT
#!/bin/sh
exec env -u DBUS_SESSION_BUS_ADDRESS setpriv --reuid=65534 --regid=65534 --clear-groups -- "$CLAVORA_TESTSHELL"
SCRIPT
    chmod 755 "$WORK/unprivileged-shell"
    CLAVORA_TESTSHELL="$WORK/unprivileged-shell"
fi

wait_root='for (let i = 0; i < 300 && !document.querySelector("#root > *"); i++) await new Promise(r => setTimeout(r, 100));'
progress='{"3":{"completed":false,"currentSublevel":2,"completedSublevels":2,"lastUpdated":"2026-01-02T03:04:05.000Z"}}'

start_testshell
expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
r=$(run_script "$wait_root localStorage.setItem(\"typingProgress\", '$progress'); return [JSON.stringify(window.clavoraShell), document.querySelectorAll('[data-testid=storage-notice]').length].join(\" \")") ||
    fail "no answer"
[ "$r" = "\"{\\\"dataFolder\\\":\\\"$profile\\\",\\\"storageProblem\\\":null,\\\"storageOff\\\":false,\\\"lowDiskFree\\\":null,\\\"restoredFrom\\\":null,\\\"restoredValues\\\":null,\\\"savesDownloads\\\":false} 0\"" ] || fail "a writable folder: $r"
close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "the first run ended with status $EXIT_STATUS"
pass "a writable data folder: the page is told where it is, and shows no notice"

chmod -R a-w "$profile"
start_testshell
expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading with a read-only data folder"
reason="the data folder is not writable (Permission denied)"
grep -qxF "clavora: progress cannot be saved: $reason ($profile)" "$WORK/testshell.err" ||
    fail "no line on stderr about the data folder"
notice_text='(document.querySelector("[data-testid=storage-notice]")?.textContent ?? "none")'
r=$(run_script "$wait_root for (let i = 0; i < 100 && !document.querySelector('[data-testid=storage-notice]'); i++) await new Promise(r => setTimeout(r, 100)); return $notice_text") ||
    fail "no answer"
[ "$r" = "\"Progress cannot be saved: $reason.Folder: $profile\"" ] || fail "the notice reads $r"
pass "a read-only data folder: the window opens, and the notice names the reason and the folder"

# Another screen keeps it; once dismissed it stays away.
r=$(run_script "document.querySelector('header a[href=\"/stories\"]').click(); await new Promise(r => setTimeout(r, 500)); return location.pathname + ' ' + $notice_text") ||
    fail "no answer"
[ "$r" = "\"/stories Progress cannot be saved: $reason.Folder: $profile\"" ] || fail "on the stories screen: $r"
r=$(run_script "document.querySelector('[data-testid=storage-notice] button[aria-label=Dismiss]').click(); await new Promise(r => setTimeout(r, 300)); document.querySelector('header a[href=\"/\"]').click(); await new Promise(r => setTimeout(r, 500)); return location.pathname + ' ' + $notice_text") ||
    fail "no answer"
[ "$r" = '"/ none"' ] || fail "after dismissing: $r"
pass "the notice shows on another screen, and stays away once dismissed"

close_testshell
[ "$EXIT_STATUS" = 0 ] || fail "closing gave status $EXIT_STATUS"

# Writable again: what was stored before is all there, and the notice is gone.
chmod -R u+w "$profile"
start_testshell
expect_line "clavora-test-load: " >/dev/null || fail "the page never finished loading"
r=$(run_script "$wait_root return localStorage.getItem('typingProgress') + ' ' + $notice_text") || fail "no answer"
[ "$r" = "\"$(sed 's/"/\\"/g' <<<"$progress") none\"" ] || fail "after the folder is writable again: $r"
close_testshell
pass "writable again: the progress stored before is intact and no notice shows"
