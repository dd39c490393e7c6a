#!/usr/bin/env bash
# Draws the application's pictures: the logo, the icon file and the star tile.
# Needs Debian's imagemagick and python3. Output is committed; rerun only to change the artwork.
set -euo pipefail
cd "$(dirname "$0")/.."
IM=/usr/bin/convert
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# Logo: a raised keycap in the indigo-purple palette with a "C" and the home-row bump.
$IM -size 512x512 -define gradient:direction=SouthEast gradient:'#4338ca'-'#7e22ce' "$tmp/base.png"
$IM -size 512x512 xc:none -fill white -draw "roundrectangle 36,44 476,492 104,104" "$tmp/base-mask.png"
$IM -size 512x512 -define gradient:direction=SouthEast gradient:'#818cf8'-'#c084fc' "$tmp/top.png"
$IM -size 512x512 xc:none -fill white -draw "roundrectangle 84,70 428,398 72,72" "$tmp/top-mask.png"
$IM "$tmp/base.png" "$tmp/base-mask.png" -alpha off -compose CopyOpacity -composite "$tmp/base-cut.png"
$IM "$tmp/top.png" "$tmp/top-mask.png" -alpha off -compose CopyOpacity -composite "$tmp/top-cut.png"
# soft shadow of the top face onto the base, then a highlight along its upper edge
$IM "$tmp/top-mask.png" -fill black -colorize 100 -channel A -evaluate multiply 0.45 +channel \
    -geometry +0+14 -blur 0x10 "$tmp/shadow.png"
$IM -size 512x512 xc:none -stroke 'rgba(255,255,255,0.55)' -strokewidth 6 -fill none \
    -draw "roundrectangle 90,76 422,392 66,66" "$tmp/rim.png"
$IM -size 512x512 xc:none \
    "$tmp/base-cut.png" -composite \
    "$tmp/shadow.png" -composite \
    "$tmp/top-cut.png" -composite \
    \( "$tmp/rim.png" "$tmp/top-mask.png" -alpha on -compose DstIn -composite \) -compose Over -composite \
    -font "$FONT" -pointsize 250 -fill 'rgba(49,46,129,0.35)' -gravity center -annotate +6-16 'C' \
    -fill white -annotate +0-26 'C' \
    -fill 'rgba(255,255,255,0.9)' -draw "roundrectangle 216,346 296,360 7,7" \
    "$tmp/logo.png"
$IM "$tmp/logo.png" -strip -depth 8 -define png:color-type=6 icons/logo512.png
cp icons/logo512.png ui/public/logo512.png

# Icon file: 16, 32 and 48 px, 32 bits per pixel, the 16 px image first.
for s in 16 32 48; do
  $IM icons/logo512.png -filter Lanczos -resize ${s}x${s} -define png:color-type=6 "$tmp/icon-$s.png"
done
$IM "$tmp/icon-16.png" "$tmp/icon-32.png" "$tmp/icon-48.png" -define icon:format=bmp icons/favicon.ico
cp icons/favicon.ico ui/public/favicon.ico

# Star tile: 900 x 900, small white stars on transparency; stars near an edge are drawn again
# on the opposite side so the tile repeats without seams.
python3 - "$tmp/stars.mvg" <<'PY'
import random, sys
random.seed(20261216)
W = 900
out = ["viewbox 0 0 900 900", "fill white", "stroke none"]
for _ in range(260):
    x, y = random.uniform(0, W), random.uniform(0, W)
    r = random.choice([0.6, 0.8, 0.8, 1.0, 1.0, 1.2, 1.5, 1.8])
    a = random.uniform(0.45, 1.0)
    for dx in (-W, 0, W):
        for dy in (-W, 0, W):
            cx, cy = x + dx, y + dy
            if -4 <= cx <= W + 4 and -4 <= cy <= W + 4:
                out.append(f"fill-opacity {a:.2f}")
                out.append(f"circle {cx:.1f},{cy:.1f} {cx + r:.1f},{cy:.1f}")
open(sys.argv[1], "w").write("\n".join(out) + "\n")
PY
$IM -size 900x900 xc:none -draw "$(cat "$tmp/stars.mvg")" -strip -depth 8 -define png:color-type=6 ui/public/star.png
# The same tile at the opacity light effects give the one still layer (1 - 0.9^3, see
# ui/frame/motions.css), so that the layer itself is drawn opaque.
$IM ui/public/star.png -channel A -evaluate multiply 0.271 +channel -strip -depth 8 -define png:color-type=6 ui/public/star-light.png
echo "make-icons: icons/logo512.png icons/favicon.ico ui/public/{logo512.png,favicon.ico,star.png,star-light.png}"
