#!/usr/bin/env bash
# Key press to sound: how long after a key is sent to the real window (level 1, XTest) its sound
# starts at a sound server of the bench's own (PulseAudio, null sink), read from the sink's monitor
# as it plays. Covers the whole path: the page, the shell or Web Audio, the server's mixing. Figures
# only; the monitor is read in chunks of about 3 ms.
#
# Environment: BUILD (build folder, default build), KEYS (20), GAP (0.6 s between keys).
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
KEYS=${KEYS:-20}
GAP=${GAP:-0.6}
export CLAVORA_TESTSHELL=$BUILD/tests/clavora-testshell
[ -x "$CLAVORA_TESTSHELL" ] || { echo "skipped: $CLAVORA_TESTSHELL is not built"; exit 0; }
command -v pulseaudio >/dev/null && command -v parec >/dev/null ||
    { echo "skipped: pulseaudio and pulseaudio-utils are not installed"; exit 0; }
source tests/shell/lib.sh
start_x
use_private_home
start_sound_server
xset r off
start_testshell_at /level/1
run_script 'for (let i = 0; i < 300 && !document.querySelector("[data-typing-text]"); i++) await new Promise(r => setTimeout(r, 100)); await new Promise(r => setTimeout(r, 1500)); return 1' >/dev/null ||
    fail "no level screen"
xdotool windowfocus --sync "$WIN" || fail "could not focus the window"
echo "Key to sound, $KEYS keys $GAP s apart on /level/1 (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
python3 - "$KEYS" "$GAP" <<'PY'
import struct, subprocess, sys, threading, time
keys, gap = int(sys.argv[1]), float(sys.argv[2])
rec = subprocess.Popen(['parec', '--device=silent.monitor', '--raw', '--format=s16le', '--channels=1',
                        '--rate=44100', '--latency-msec=2', '--process-time-msec=1'], stdout=subprocess.PIPE, bufsize=0)
onsets = []
def read():
    loud = False
    while chunk := rec.stdout.read(256):
        now = time.monotonic()
        peak = max(abs(v) for v in struct.unpack(f'<{len(chunk) // 2}h', chunk[:len(chunk) // 2 * 2]))
        if peak > 300 and not loud:
            onsets.append(now)
        loud = peak > 300 or (loud and peak >= 50)
threading.Thread(target=read, daemon=True).start()
time.sleep(1)
sent = []
for _ in range(keys):
    sent.append(time.monotonic())
    subprocess.run(['xdotool', 'key', 'f'])
    time.sleep(gap)
time.sleep(0.5)
rec.kill()
delays = sorted((next(o for o in onsets if o >= s) - s) * 1000 for s in sent if any(s <= o < s + 0.5 for o in onsets))
if delays:
    print(f'  heard {len(delays)} of {keys}: median {delays[len(delays) // 2]:.1f} ms, min {delays[0]:.1f}, max {delays[-1]:.1f}')
else:
    print(f'  none of {keys} heard')
PY
close_testshell
