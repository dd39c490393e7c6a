#!/bin/sh
# Draws the interface's two sounds with sox and encodes them with lame (Debian packages sox, lame):
#   ui/public/wrong-key-press.mp3                  a soft two-note fall, played on a wrong key
#   ui/public/computer-keyboard-press-single-key.mp3   a short key click, played on every key press
# The output is the same on every run (sox -R fixes the noise), so the committed files can be
# rebuilt and compared. Each file starts with an ID3v2 tag.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$here/ui/public}"
for tool in sox lame awk; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is missing (apt-get install sox lame)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt="-r 44100 -c 1 -b 16"
# -R everywhere: fixed seeds for the noise and the dither.
sx() { sox -R "$@"; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

# Struck envelope: a short rise, then three linear fades over the same span, which multiply into
# a cubic fall: quick at first, with a soft tail and no audible cut at the end.
struck() { # rise seconds, length seconds
  echo "fade t $1 $2 $2 fade t 0 $2 $2 fade t 0 $2 $2"
}

# A mallet-like note: the fundamental plus a quiet fourth harmonic that dies away twice as fast.
# note OUT FREQUENCY LENGTH DELAY
note() {
  half=$(calc "$3 / 2")
  sx -n $fmt "$tmp/fund.wav" synth "$3" sine "$2" gain -1 $(struck 0.004 "$3")
  sx -n $fmt "$tmp/over.wav" synth "$half" sine "$(calc "$2 * 4")" gain -16 $(struck 0.002 "$half") pad 0 "$half"
  sx -m "$tmp/fund.wav" "$tmp/over.wav" "$tmp/note.wav"
  sx "$tmp/note.wav" "$1" pad "$4"
}

# Wrong key: C5 falling to A4, the second note overlapping the first; rounded off above 3 kHz so
# that nothing in it is sharp, and kept well below full scale.
note "$tmp/n1.wav" 523.25 0.13 0
note "$tmp/n2.wav" 440 0.20 0.075
sx -m "$tmp/n1.wav" "$tmp/n2.wav" $fmt "$tmp/wrong.wav" lowpass 3000 gain -n -6

# Key click: a 14 ms burst of noise centred near 3 kHz (the tick) over a low 190 Hz thump that
# sinks a little in pitch (the key bottoming out), 70 ms in all.
sx -n $fmt "$tmp/tick.wav" synth 0.014 whitenoise bandpass 3200 1.5k lowpass 7000 lowpass 7000 \
  gain -n -2 $(struck 0.0005 0.014) pad 0 0.056
sx -n $fmt "$tmp/ring.wav" synth 0.012 sine 2400 gain -12 $(struck 0.0005 0.012) pad 0 0.058
sx -n $fmt "$tmp/thump.wav" synth 0.07 sine 190:150 gain -8 $(struck 0.002 0.07)
sx -m "$tmp/tick.wav" "$tmp/ring.wav" "$tmp/thump.wav" $fmt "$tmp/click.wav" highpass 80 gain -n -4

encode() { # WAV MP3 TITLE
  lame --quiet -m m -b 128 --add-id3v2 --id3v2-only --tt "$3" --ta "Clavora" --tl "Clavora" \
    --tc "Drawn by scripts/make-sounds.sh" "$1" "$2"
}
mkdir -p "$out"
encode "$tmp/wrong.wav" "$out/wrong-key-press.mp3" "Wrong key"
encode "$tmp/click.wav" "$out/computer-keyboard-press-single-key.mp3" "Key click"
echo "make-sounds: wrote $out/wrong-key-press.mp3 and $out/computer-keyboard-press-single-key.mp3"
