#!/usr/bin/env bash
# Draws the cover pictures of the story library into ui/public/storyfiles/images/.
#
# Needs (Debian): imagemagick (convert, with WebP and JPEG support), fonts-urw-base35
# (C059, P052, URW Bookman, URW Gothic, Z003), fonts-dejavu-core.
# Usage: scripts/make-covers.sh [cover ...]   (names from ALL at the bottom; none: every cover)
#
# Every cover is drawn from primitives, so the pictures are ours and rebuild the same
# way each time (fixed noise seeds). The format follows the file extension.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT="$ROOT/ui/public/storyfiles/images"
# Debian 12 ships ImageMagick 6 as convert; IM 7 installs magick.
if [ -z "${IM:-}" ]; then
  if command -v magick >/dev/null 2>&1; then IM=magick; else IM=/usr/bin/convert; fi
fi
W=600
H=900
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
C="$TMP/cover.miff"
mkdir -p "$OUT"

# ---- building blocks -------------------------------------------------------

# bg_linear TOP BOTTOM: vertical gradient canvas
bg_linear() { "$IM" -size ${W}x${H} gradient:"$1"-"$2" "$C"; }
# bg_radial CENTER EDGE: elliptical gradient canvas
bg_radial() { "$IM" -size ${W}x${H} radial-gradient:"$1"-"$2" "$C"; }

# layer MVG [GLOW_SIGMA] [GLOW_COLOUR]: draws MVG on a clear sheet and lays it over the
# cover; with a glow sigma a halo of the given colour goes underneath, so lights shine.
layer() {
  local glow=${2:-0} halo=${3:-#fff3c8}
  if [ "$glow" = 0 ]; then
    "$IM" "$C" \( -size ${W}x${H} xc:none -draw "$1" \) -compose over -composite "$C"
  else
    "$IM" -size ${W}x${H} xc:none -draw "$1" "$TMP/shape.miff"
    # The halo is a flat colour under a blurred copy of the alpha: blurring the coloured
    # sheet itself would pull in the black of the clear pixels and ring the shapes.
    "$IM" "$C" \( -size ${W}x${H} xc:"$halo" \( "$TMP/shape.miff" -alpha extract -blur 0x"$glow" \
        -evaluate multiply 1.6 \) -alpha off -compose CopyOpacity -composite \) -compose over -composite \
      "$TMP/shape.miff" -compose over -composite "$C"
  fi
}

# glow COLOUR SIGMA MVG: only a soft light in the shapes' outline (halos, mist, washes);
# the MVG gives shapes and fill-opacity, the colour comes from COLOUR
glow() {
  "$IM" -size ${W}x${H} xc:none -fill white -draw "$3" "$TMP/shape.miff"
  "$IM" "$C" \( -size ${W}x${H} xc:"$1" \( "$TMP/shape.miff" -alpha extract -blur 0x"$2" \) \
    -alpha off -compose CopyOpacity -composite \) -compose over -composite "$C"
}

# shade MVG [SIGMA] [DX] [DY]: like layer, with a soft drop shadow under the shapes
shade() {
  local s=${2:-6} dx=${3:-5} dy=${4:-8}
  "$IM" "$C" \( -size ${W}x${H} xc:none -draw "$1" \
    \( +clone -fill black -colorize 100 -channel A -blur 0x"$s" -evaluate multiply 0.7 +channel \
       -roll +"$dx"+"$dy" \) +swap -compose over -composite \) -compose over -composite "$C"
}

# text FONT SIZE FILL Y TEXT [KERNING] [STROKE]: centred line(s) with a drop shadow
text() {
  local font=$1 size=$2 fill=$3 y=$4 txt=$5 kern=${6:-0} stroke=${7:-none}
  "$IM" "$C" \( -background none -font "$font" -pointsize "$size" -kerning "$kern" \
      -interline-spacing -6 -fill "$fill" -stroke "$stroke" -strokewidth 1 -gravity center \
      label:"$txt" -resize '520x>' \( +clone -background black -shadow "${SHADOW:-70}x4+2+4" \) +swap \
      -background none -layers merge +repage \) \
    -gravity north -geometry +0+"$y" -compose over -composite "$C"
}

# dots SEED COUNT X0 Y0 X1 Y1 RMIN RMAX: MVG circles scattered over a box (stars, snow)
dots() {
  awk -v s="$1" -v n="$2" -v x0="$3" -v y0="$4" -v x1="$5" -v y1="$6" -v a="$7" -v b="$8" 'BEGIN {
    srand(s)
    for (i = 0; i < n; i++) {
      x = x0 + rand() * (x1 - x0); y = y0 + rand() * (y1 - y0); r = a + rand() * rand() * (b - a)
      printf "circle %.1f,%.1f %.1f,%.1f ", x, y, x + r, y
    }
  }'
}

# arc CX CY RX RY A0 A1: MVG points along an elliptic arc (angles in degrees, 0 = east,
# clockwise), for polylines and polygons; IM6 closes partial ellipses with a chord
arc() {
  awk -v cx="$1" -v cy="$2" -v rx="$3" -v ry="$4" -v a0="$5" -v a1="$6" 'BEGIN {
    n = 36
    for (i = 0; i <= n; i++) {
      t = (a0 + (a1 - a0) * i / n) * 3.14159265 / 180
      printf "%.1f,%.1f ", cx + rx * cos(t), cy + ry * sin(t)
    }
  }'
}

# wire WIDTH POINTS...: MVG polygons tracing an open line of the given width. IM6 joins
# the ends of stroked open paths in some cases, so open lines are filled shapes here.
wire() {
  local w=$1; shift
  echo "$*" | awk -v w="$w" '{
    n = split($0, p, /[ ,]+/); m = 0
    for (i = 1; i + 1 <= n; i += 2) if (p[i] != "") { m++; X[m] = p[i]; Y[m] = p[i + 1] }
    for (i = 1; i < m; i++) {
      dx = X[i + 1] - X[i]; dy = Y[i + 1] - Y[i]; l = sqrt(dx * dx + dy * dy); if (l == 0) continue
      nx = -dy / l * w / 2; ny = dx / l * w / 2
      printf "polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f ", X[i] + nx, Y[i] + ny, X[i + 1] + nx, Y[i + 1] + ny, X[i + 1] - nx, Y[i + 1] - ny, X[i] - nx, Y[i] - ny
    }
    for (i = 2; i < m; i++) printf "circle %.1f,%.1f %.1f,%.1f ", X[i], Y[i], X[i] + w / 2, Y[i]
  }'
}

# ticks CX CY R0 R1 N: MVG lines round a dial
ticks() {
  awk -v cx="$1" -v cy="$2" -v r0="$3" -v r1="$4" -v n="$5" 'BEGIN {
    for (i = 0; i < n; i++) {
      t = 6.283185307 * i / n
      printf "line %.1f,%.1f %.1f,%.1f ", cx + r0 * sin(t), cy - r0 * cos(t), cx + r1 * sin(t), cy - r1 * cos(t)
    }
  }'
}

# rays CX CY R N WIDTH_DEG: MVG wedges fanning out from a point (light beams)
rays() {
  awk -v cx="$1" -v cy="$2" -v r="$3" -v n="$4" -v w="$5" 'BEGIN {
    for (i = 0; i < n; i++) {
      t = 6.283185307 * i / n; d = w * 3.14159265 / 360
      printf "polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f ", cx, cy, \
        cx + r * cos(t - d), cy + r * sin(t - d), cx + r * cos(t + d), cy + r * sin(t + d)
    }
  }'
}

# texture SEED STRENGTH: cloudy paper grain laid over the whole cover
texture() {
  "$IM" "$C" \( -seed "$1" -size ${W}x${H} plasma:gray60-gray40 -colorspace gray -blur 0x1 \
      -evaluate subtract 50% -evaluate multiply "$2" -evaluate add 50% \) \
    -compose softlight -composite "$C"
}

# frame COLOUR: thin double rule inset from the edge, as on a printed cover
frame() {
  layer "fill none stroke $1 stroke-width 3 rectangle 22,22 577,877 stroke-width 1 rectangle 30,30 569,869"
}

# finish SEED FILE: vignette, film grain, then encode by the file's extension
finish() {
  local dest="$OUT/$2"
  "$IM" "$C" \
    \( -size ${W}x${H} radial-gradient:white-black +level 45%,100% -evaluate add 8% \) -compose multiply -composite \
    \( -size ${W}x${H} xc:gray50 -seed "$1" -attenuate 0.5 +noise Gaussian -colorspace gray \) \
    -compose overlay -composite -strip "$TMP/final.png"
  case "$dest" in
    *.jpg) "$IM" "$TMP/final.png" -quality 88 -sampling-factor 4:2:0 -interlace JPEG "$dest" ;;
    *.webp) "$IM" "$TMP/final.png" -quality 84 -define webp:method=6 "$dest" ;;
  esac
  echo "$dest $(stat -c %s "$dest") bytes"
}

SERIF=C059-Roman
SERIF_B=C059-Bold
SERIF_I=C059-Italic
BOOK=P052-Roman
BOOK_B=P052-Bold
BOOK_I=P052-Italic
BOOKMAN=URW-Bookman-Demi
BOOKMAN_L=URW-Bookman-Light
GOTHIC=URW-Gothic-Demi
GOTHIC_L=URW-Gothic-Book
SCRIPT=Z003-Medium-Italic

# ---- shapes shared by several covers ---------------------------------------

# rabbit X Y SCALE FILL [INNER_EAR]: a sitting rabbit facing right
rabbit() {
  local ear=${5:-#f2b8c6}
  echo "push graphic-context translate $1,$2 scale $3,$3 fill $4 stroke none
    push graphic-context translate 36,-78 rotate -16 ellipse 0,-40 11,44 0,360 fill $ear ellipse 0,-38 5,32 0,360 pop graphic-context
    push graphic-context translate 52,-80 rotate 14 ellipse 0,-38 10,42 0,360 fill $ear ellipse 0,-36 4.5,30 0,360 pop graphic-context
    ellipse -20,10 56,48 0,360 ellipse 20,-5 38,46 0,360 ellipse 46,-58 31,26 0,360 ellipse 68,-52 14,12 0,360
    circle -74,-2 -58,-2 ellipse 10,56 42,10 0,360 ellipse 50,42 15,8 0,360
    fill #222 circle 57,-64 60.5,-64 fill #e88 circle 81,-54 83.5,-54
    pop graphic-context"
}

HEART='M 0,12 C -4,6 -18,-2 -18,-9 C -18,-16 -10,-19 -6,-17 C -3,-16 -1,-13 0,-11 C 1,-13 3,-16 6,-17 C 10,-19 18,-16 18,-9 C 18,-2 4,6 0,12 Z'
SPADE='M 0,-14 C -4,-8 -18,0 -18,7 C -18,14 -10,16 -5,12 C -3,11 -2,10 -1,9 L -4,17 L 4,17 L 1,9 C 2,10 3,11 5,12 C 10,16 18,14 18,7 C 18,0 4,-8 0,-14 Z'

# card X Y ANGLE SCALE PATH COLOUR: a playing card with one big pip
card() {
  echo "push graphic-context translate $1,$2 rotate $3 scale $4,$4
    fill #fbf7ee stroke #b9ab90 stroke-width 1.5 roundrectangle -34,-48 34,48 6,6
    stroke none fill $6 path '$5'
    push graphic-context translate -24,-36 scale 0.35,0.35 path '$5' pop graphic-context
    push graphic-context translate 24,36 rotate 180 scale 0.35,0.35 path '$5' pop graphic-context
    pop graphic-context"
}

# ---- the covers -------------------------------------------------------------

cover_alice() {
  bg_radial '#6a3a9a' '#120626'
  texture 11 0.8
  layer "fill #fff7d6 $(dots 4 90 30 30 570 870 0.6 2.2)" 2
  shade "$(card 100 420 -24 1.1 "$HEART" '#c0282d') $(card 505 300 18 1.0 "$SPADE" '#1d1d28')
    $(card 490 690 -12 0.9 "$HEART" '#c0282d') $(card 78 250 30 0.7 "$SPADE" '#1d1d28')"
  # the pocket watch and its chain
  shade "push graphic-context fill none stroke #d9ab3f stroke-width 5 stroke-dasharray 10,6
      path 'M 300,376 C 320,320 400,300 450,340 C 500,380 540,420 600,415' pop graphic-context
    stroke none fill #b8862a circle 300,392 300,372 fill #e9c15a circle 300,392 300,380
    fill #c99a32 circle 300,520 300,392 fill #f1cf6e circle 300,520 300,400
    fill #fbf3dc circle 300,520 300,412
    stroke #6b4e1c stroke-width 3 $(ticks 300 520 92 106 12) stroke-width 1 $(ticks 300 520 99 106 60)
    stroke #2b2118 stroke-width 6 stroke-linecap round line 300,520 300,448 stroke-width 4 line 300,520 360,552
    stroke none fill #2b2118 circle 300,520 300,511 fill #c0282d circle 300,520 300,515" 10 6 10
  shade "$(rabbit 150 745 1.05 '#f6f1ea')" 5 4 6
  text "$SCRIPT" 124 '#f7dd8a' 40 'Alice'
  text "$SCRIPT" 64 '#f7dd8a' 178 'in Wonderland'
  text "$SERIF" 26 '#f3e6c4' 818 'LEWIS CARROLL' 6
  frame '#d9ab3f'
  finish 101 alice-in-wonderland-by-lewis-carroll.webp
}

# pine X BASE_Y HEIGHT: MVG of a fir tree with a sawtooth outline (uses current fill)
pine() {
  awk -v x="$1" -v b="$2" -v h="$3" 'BEGIN {
    n = 6; w = h * 0.3; top = b - h; foot = b - h * 0.1
    printf "rectangle %.1f,%.1f %.1f,%.1f polygon %.1f,%.1f ", x - h * 0.025, foot - 2, x + h * 0.025, b, x, top
    for (i = 1; i <= n; i++) {
      y = top + (foot - top) * i / n; o = w * i / n
      printf "%.1f,%.1f %.1f,%.1f ", x + o, y, x + o * 0.5, y - h * 0.02
    }
    for (i = n; i >= 1; i--) {
      y = top + (foot - top) * i / n; o = w * i / n
      printf "%.1f,%.1f %.1f,%.1f ", x - o * 0.5, y - h * 0.02, x - o, y
    }
  }'
}

# rose X Y ANGLE SCALE: a red rose on its stem, bloom centred on (X,Y)
rose() {
  echo "push graphic-context translate $1,$2 rotate $3 scale $4,$4 translate -300,-486
    $(taper 300 695 290 610 300 530 7 5 | sed 's/^/fill #2f5a24 /')
    fill #3f7a2e path 'M 298,630 C 260,600 240,612 226,628 C 250,640 276,642 298,630 Z'
    path 'M 304,600 C 340,575 362,585 374,598 C 352,612 326,612 304,600 Z'
    fill #7d0b1d ellipse 300,500 58,46 0,360
    fill #9d1426 ellipse 276,492 34,38 0,360 ellipse 324,492 34,38 0,360
    fill #b81d31 ellipse 300,486 44,36 0,360
    fill #d12a3f ellipse 300,474 30,26 0,360
    fill #e64558 ellipse 300,466 18,15 0,360
    $(taper 300 462 318 470 298 478 3 3 | sed 's/^/fill #7d0b1d /') $(taper 298 478 280 470 298 456 3 3) $(taper 298 456 324 452 318 482 3 2)
    pop graphic-context"
}

cover_beauty() {
  bg_radial '#6e1222' '#0b0205'
  texture 21 0.9
  layer "fill #f3d9a0 $(dots 21 40 40 320 560 770 0.5 1.8)" 2
  # the garden arch of roses under which the merchant picks his single rose
  glow '#f6b04a' 45 "fill-opacity 0.45 ellipse 300,520 120,110 0,360"
  layer "fill #2f5a24 $(wire 9 "150,770 $(arc 300 470 150 170 180 360) 450,770")
    $(wire 5 "168,770 $(arc 300 478 132 152 190 350)")
    fill #3f7a2e $(awk 'BEGIN { srand(22); for (i = 0; i < 34; i++) { t = (180 + 180 * i / 33) * 3.14159265 / 180
      x = 300 + 150 * cos(t) + (rand() - 0.5) * 14; y = 470 + 170 * sin(t) + (rand() - 0.5) * 14
      printf "ellipse %.1f,%.1f %.1f,%.1f %d,360 ", x, y, 9 + rand() * 5, 5 + rand() * 3, 0 } }')
    fill #2f5a24 polygon 140,770 160,770 160,720 140,720 polygon 440,770 460,770 460,720 440,720"
  layer "$(awk 'BEGIN { srand(23); split("#9d1426 #b81d31 #d12a3f", col, " "); for (i = 0; i < 15; i++) { t = (186 + 168 * i / 14) * 3.14159265 / 180
      x = 300 + 150 * cos(t) + (rand() - 0.5) * 10; y = 470 + 170 * sin(t) + (rand() - 0.5) * 10; r = 8 + rand() * 5
      printf "fill %s circle %.1f,%.1f %.1f,%.1f fill #e64558 circle %.1f,%.1f %.1f,%.1f ", col[1 + int(rand() * 3)], x, y, x + r, y, x - 1, y - 1, x + r * 0.45, y - 1 } }')" 6 '#ff8a7a'
  layer "$(rose 300 560 0 0.8) fill #b81d31 path 'M 320,744 C 330,734 346,736 350,744 C 340,752 328,752 320,744 Z'"
  text "$SERIF_B" 86 '#eccb74' 52 'Beauty'
  text "$SERIF_I" 38 '#eccb74' 156 'and the'
  text "$SERIF_B" 86 '#eccb74' 198 'Beast'
  layer "fill none stroke #caa04a stroke-width 2 line 170,790 270,790 line 330,790 430,790
    fill #caa04a stroke none polygon 300,780 310,790 300,800 290,790"
  text "$SERIF" 22 '#f0dcae' 812 'A FAIRY TALE RETOLD' 5
  frame '#caa04a'
  finish 102 beautyandthebeast.jpg
}

# holly X Y ANGLE SCALE: two leaves and three berries
holly() {
  local leaf='M 0,0 L 10,-9 L 18,-5 L 28,-14 L 36,-7 L 46,-15 L 52,-5 L 66,0 L 52,5 L 46,15 L 36,7 L 28,14 L 18,5 L 10,9 Z'
  echo "push graphic-context translate $1,$2 rotate $3 scale $4,$4 fill #2f6b34 stroke #1d4422 stroke-width 1.5
    push graphic-context rotate -25 path '$leaf' pop graphic-context
    push graphic-context rotate 205 path '$leaf' pop graphic-context
    stroke none fill #c4202c circle -4,-6 3,-6 circle 6,-4 13,-4 circle 1,5 8,5
    fill #ff8a8a circle -6,-8 -4,-8 circle 4,-6 6,-6 pop graphic-context"
}

cover_carol() {
  bg_linear '#07122b' '#3a5386'
  texture 31 0.7
  layer "fill #fdf6e3 fill-opacity 0.85 circle 470,450 470,410" 25 '#dfe8ff'
  # roofs and chimneys of a snowy street
  local houses="fill #0d1222
    polygon 0,900 0,650 70,580 150,650 150,900
    rectangle 100,590 118,640 rectangle 140,600 300,900 rectangle 170,560 205,600
    rectangle 174,548 182,560 rectangle 192,548 200,560
    polygon 290,900 290,665 365,595 440,665 440,900 rectangle 400,610 418,650
    polygon 430,900 430,625 515,555 600,625 600,900 rectangle 540,568 560,610"
  layer "$houses"
  layer "fill none stroke #eef3fb stroke-width 6 stroke-linecap round stroke-linejoin round
    polyline 0,650 70,580 150,650 line 140,600 300,600 line 170,560 205,560
    polyline 290,665 365,595 440,665 polyline 430,625 515,555 600,625
    line 100,590 118,590 line 400,610 418,610 line 540,568 560,568"
  layer "fill #f5c25a rectangle 30,680 60,720 rectangle 90,680 120,720 rectangle 30,760 60,800
    rectangle 170,640 200,680 rectangle 240,640 270,680 rectangle 240,720 270,760
    rectangle 320,700 350,740 rectangle 380,700 410,740 rectangle 350,640 380,670
    rectangle 470,660 500,700 rectangle 530,660 560,700 rectangle 500,740 530,780
    fill #ffe4a0 rectangle 90,760 120,800 rectangle 320,780 350,820" 10 '#f5c25a'
  layer "fill #0d1222 rectangle 44,680 46,720 rectangle 30,699 60,701 rectangle 254,640 256,680
    rectangle 240,659 270,661 rectangle 484,660 486,700 rectangle 470,679 500,681"
  layer "fill #f2f5fb path 'M 0,900 L 0,860 C 120,840 240,870 330,850 C 430,830 520,860 600,845 L 600,900 Z'"
  layer "fill #ffffff fill-opacity 0.9 $(dots 32 260 20 20 580 880 0.8 4)" 1.5
  text "$SERIF_B" 62 '#f6ecd2' 78 'A Christmas'
  text "$SERIF_B" 112 '#f6ecd2' 148 'Carol'
  layer "$(holly 300 330 0 1.2)"
  text "$SERIF" 24 '#f1c96a' 362 'CHARLES DICKENS' 6
  frame '#c9d6ee'
  finish 103 a-christmas-carol-by-charles-dickens.jpg
}

# taper X0 Y0 CX CY X1 Y1 W0 W1: MVG polygon of a curved stroke that narrows from W0 to
# W1 (branches, legs, reeds). Stroked Bezier paths in IM6 come out closed, so build our own.
taper() {
  awk -v x0="$1" -v y0="$2" -v cx="$3" -v cy="$4" -v x1="$5" -v y1="$6" -v w0="$7" -v w1="$8" '
  BEGIN {
    n = 12
    for (i = 0; i <= n; i++) {
      t = i / n; u = 1 - t
      px[i] = u * u * x0 + 2 * u * t * cx + t * t * x1; py[i] = u * u * y0 + 2 * u * t * cy + t * t * y1
      dx = 2 * u * (cx - x0) + 2 * t * (x1 - cx); dy = 2 * u * (cy - y0) + 2 * t * (y1 - cy)
      l = sqrt(dx * dx + dy * dy); if (l == 0) l = 1
      w = (w0 + (w1 - w0) * t) / 2; nx[i] = -dy / l * w; ny[i] = dx / l * w
    }
    printf "polygon "
    for (i = 0; i <= n; i++) printf "%.1f,%.1f ", px[i] + nx[i], py[i] + ny[i]
    for (i = n; i >= 0; i--) printf "%.1f,%.1f ", px[i] - nx[i], py[i] - ny[i]
    printf "circle %.1f,%.1f %.1f,%.1f ", x1, y1, x1 + w1 / 2, y1
  }'
}

# tree SEED X Y LENGTH ANGLE WIDTH DEPTH: a leafless tree grown by random forking
tree() {
  awk -v seed="$1" -v X="$2" -v Y="$3" -v L="$4" -v A="$5" -v Wd="$6" -v D="$7" '
  function grow(x, y, len, ang, w, d,    r, x1, y1, cx, cy, bend, k, kids) {
    r = ang * 3.14159265 / 180
    x1 = x + len * cos(r); y1 = y - len * sin(r)
    bend = (rand() - 0.5) * len * 0.35
    cx = (x + x1) / 2 + bend * sin(r); cy = (y + y1) / 2 + bend * cos(r)
    printf "polygon "
    for (k = 0; k <= 8; k++) {
      t = k / 8; u = 1 - t
      px[k] = u*u*x + 2*u*t*cx + t*t*x1; py[k] = u*u*y + 2*u*t*cy + t*t*y1
      ww = (w + (w * 0.62 - w) * t) / 2
      nx[k] = sin(r) * ww; ny[k] = cos(r) * ww
    }
    for (k = 0; k <= 8; k++) printf "%.1f,%.1f ", px[k] + nx[k], py[k] + ny[k]
    for (k = 8; k >= 0; k--) printf "%.1f,%.1f ", px[k] - nx[k], py[k] - ny[k]
    printf "circle %.1f,%.1f %.1f,%.1f ", x1, y1, x1 + w * 0.31, y1
    if (d <= 0) return
    kids = (rand() < 0.35) ? 3 : 2
    for (k = 0; k < kids; k++)
      grow(x1, y1, len * (0.62 + rand() * 0.2), ang + (k - (kids - 1) / 2) * (28 + rand() * 22) + (rand() - 0.5) * 16, w * 0.62, d - 1)
  }
  BEGIN { srand(seed); grow(X, Y, L, A, Wd, D) }'
}

# horseman X Y SCALE: a galloping horse, facing right, with its headless rider
horseman() {
  local k=#070405
  echo "push graphic-context translate $1,$2 scale $3,$3 fill $k stroke none
    $(taper -112 -24 -140 -40 -190 -10 18 3) $(taper -112 -18 -150 -6 -196 16 14 2) $(taper -110 -22 -160 -36 -200 -30 10 2)
    $(taper -70 10 -84 44 -116 60 36 16) $(taper -116 60 -134 66 -152 84 15 9)
    $(taper -44 18 -24 48 -12 74 30 14) $(taper -12 74 0 90 16 96 14 9)
    $(taper 56 10 80 36 104 34 30 14) $(taper 104 34 126 30 146 40 14 9)
    $(taper 46 18 64 48 64 76 28 14) $(taper 64 76 60 90 76 100 14 9)
    ellipse -6,0 86,34 0,360 ellipse -78,-4 34,32 0,360 ellipse 52,-2 38,36 0,360
    $(taper 52 -14 80 -60 118 -92 44 26) $(taper 116 -96 140 -82 164 -58 34 18)
    polygon 108,-100 114,-124 122,-100 polygon 118,-98 128,-118 130,-96
    $(taper 110 -100 80 -96 56 -70 10 3) $(taper 96 -84 70 -70 56 -48 10 3) $(taper 80 -62 58 -56 44 -32 10 3)
    $(taper -10 -30 -14 -60 -8 -96 34 40) ellipse -8,-98 22,8 0,360
    polygon -26,-98 -120,-84 -100,-62 -126,-44 -80,-36 -30,-40
    $(taper 4 -92 30 -104 56 -122 12 9)
    pop graphic-context"
}

# pumpkin X Y R: a carved lantern, glowing
pumpkin() {
  awk -v x="$1" -v y="$2" -v r="$3" 'BEGIN {
    printf "fill #c85a12 ellipse %.1f,%.1f %.1f,%.1f 0,360 ", x - r * 0.45, y, r * 0.62, r * 0.86
    printf "ellipse %.1f,%.1f %.1f,%.1f 0,360 ", x + r * 0.45, y, r * 0.62, r * 0.86
    printf "fill #e8761c ellipse %.1f,%.1f %.1f,%.1f 0,360 ", x, y, r * 0.62, r * 0.9
    printf "fill #3f5a1c polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f ", x - r * 0.08, y - r * 0.8, x + r * 0.08, y - r * 0.8, x + r * 0.16, y - r * 1.1, x + r * 0.02, y - r * 1.1
    printf "fill #ffe27a polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f ", x - r * 0.5, y - r * 0.1, x - r * 0.18, y - r * 0.1, x - r * 0.34, y - r * 0.42
    printf "polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f ", x + r * 0.5, y - r * 0.1, x + r * 0.18, y - r * 0.1, x + r * 0.34, y - r * 0.42
    printf "polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f ", x - r * 0.1, y + r * 0.12, x + r * 0.1, y + r * 0.12, x, y - r * 0.06
    printf "polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f ",       x - r * 0.6, y + r * 0.28, x - r * 0.3, y + r * 0.4, x - r * 0.15, y + r * 0.3, x, y + r * 0.42,       x + r * 0.15, y + r * 0.3, x + r * 0.3, y + r * 0.4, x + r * 0.6, y + r * 0.28, x, y + r * 0.66
  }'
}

# bat X Y SCALE
bat() {
  echo "push graphic-context translate $1,$2 scale $3,$3 fill #0b0608
    path 'M 0,0 C 6,-6 12,-6 18,-2 C 22,-10 30,-14 40,-12 C 34,-6 34,2 36,6 C 28,2 22,4 18,8 C 12,4 6,4 0,10 C -6,4 -12,4 -18,8 C -22,4 -28,2 -36,6 C -34,2 -34,-6 -40,-12 C -30,-14 -22,-10 -18,-2 C -12,-6 -6,-6 0,0 Z'
    pop graphic-context"
}

cover_hollow() {
  bg_linear '#140a1c' '#d0611f'
  texture 41 0.8
  layer "fill #ffffff fill-opacity 0.8 $(dots 41 60 30 30 570 380 0.5 1.6)" 1
  layer "fill #f8e2b0 circle 320,440 320,290" 35 '#ffd89a'
  layer "fill #e9c98e fill-opacity 0.55 circle 270,400 270,372 circle 370,490 370,470 circle 360,370 360,358"
  layer "fill #080406 path 'M 0,900 L 0,690 C 120,670 220,705 320,690 C 420,675 520,680 600,660 L 600,900 Z'
    $(tree 7 60 720 190 92 30 5) $(tree 12 560 700 150 86 24 5)"
  layer "$(horseman 310 520 1.15)"
  layer "$(pumpkin 378 378 17)" 10 '#ff9a2a'
  layer "$(bat 170 300 0.9) $(bat 470 262 0.6) $(bat 520 326 0.45)"
  layer "$(pumpkin 488 752 38) $(pumpkin 420 772 24) $(pumpkin 104 766 22)" 18 '#ff8a1a'
  text "$SERIF_I" 40 '#f6deaa' 52 'The Legend of'
  text "$SERIF_B" 82 '#f6deaa' 100 'Sleepy Hollow'
  text "$SERIF" 24 '#f0a050' 818 'WASHINGTON IRVING' 6
  frame '#a8501c'
  finish 104 the-legend-of-sleepy-hollow-by-washington-irving.jpg
}

cover_robin() {
  bg_linear '#3c5e34' '#0b1a0d'
  texture 51 0.9
  layer "fill #f6f0c0 fill-opacity 0.18 $(rays 300 -60 1100 16 3)" 14 '#f6f0c0'
  layer "fill #5b7d4c fill-opacity 0.85 $(pine 30 700 330) $(pine 110 690 270) $(pine 190 680 200) $(pine 410 680 210) $(pine 490 690 280) $(pine 575 700 340)"
  layer "fill #132813 $(pine -10 790 470) $(pine 80 800 380) $(pine 525 800 400) $(pine 615 790 480)"
  layer "fill #0c180c path 'M 0,900 L 0,760 C 150,735 450,745 600,760 L 600,900 Z'"
  shade "fill #f4efe0 circle 300,540 300,415 fill #1d1d1d circle 300,540 300,430 fill #2a78c0 circle 300,540 300,452
    fill #d23a30 circle 300,540 300,474 fill #f1c232 circle 300,540 300,496 fill #fff3b0 circle 300,540 300,528
    fill none stroke #8a6a3a stroke-width 4 circle 300,540 300,415" 10 6 10
  shade "fill none stroke #5b3b1c stroke-width 7 stroke-linecap round line 300,540 120,360
    stroke none fill #6b8e3a polygon 120,360 150,370 175,395 145,385 polygon 120,360 130,390 155,415 145,385
    fill #d6e4a8 polygon 138,378 150,370 175,395 165,393
    fill #8c9aa6 polygon 300,540 282,534 290,522" 4 4 6
  shade "fill none stroke #5b3b1c stroke-width 7 stroke-linecap round line 306,548 500,330
    stroke none fill #b8322a polygon 500,330 470,336 446,362 476,356 polygon 500,330 494,360 468,384 476,356
    fill #f0c8a0 polygon 486,338 470,336 446,362 456,360" 4 4 6
  text "$BOOKMAN" 38 '#f4ecc8' 60 'The Merry Adventures of' 1
  text "$BOOKMAN" 96 '#f4ecc8' 110 'Robin Hood'
  layer "fill none stroke #d9c98a stroke-width 2 line 160,250 440,250 fill #d9c98a stroke none polygon 300,242 308,250 300,258 292,250"
  text "$BOOKMAN_L" 24 '#e9dfb8' 818 'TALES OF SHERWOOD, RETOLD' 4
  frame '#d9c98a'
  finish 105 the-merry-adventures-of-robin-hood.jpg
}

# radish X Y: a pulled radish with its leaves
radish() {
  local x=$1 y=$2
  echo "fill #4f8a3a $(taper "$x" $((y - 8)) $((x - 14)) $((y - 30)) $((x - 18)) $((y - 46)) 5 10)
    $(taper "$x" $((y - 8)) $((x + 10)) $((y - 32)) $((x + 16)) $((y - 44)) 5 9)
    fill #c8323c circle $x,$y $((x + 13)),$y fill #f0a0a0 circle $((x - 4)),$((y - 4)) $((x - 1)),$((y - 4))
    fill #f4efe0 $(taper "$x" $((y + 12)) "$x" $((y + 18)) $((x + 2)) $((y + 26)) 3 1)"
}

cover_peter_rabbit() {
  bg_linear '#f7f0dc' '#eadcb4'
  texture 61 1.4
  glow '#a9cde0' 45 "fill-opacity 0.8 ellipse 300,250 360,180 0,360"
  glow '#9cc27a' 6 "path 'M 0,640 C 120,560 260,590 340,560 C 440,525 520,560 600,540 L 600,700 L 0,700 Z'"
  # picket fence
  layer "fill #a8825a $(for x in 380 412 444 476 508 540 572; do echo "polygon $x,660 $x,540 $((x + 11)),526 $((x + 22)),540 $((x + 22)),660"; done)
    rectangle 372,562 600,574 rectangle 372,622 600,634
    fill #8a6642 $(for x in 380 412 444 476 508 540 572; do echo "rectangle $((x + 16)),540 $((x + 22)),660"; done)"
  layer "fill #7fae57 path 'M 0,660 C 150,630 420,650 600,632 L 600,900 L 0,900 Z'
    fill #8d6b47 path 'M 0,760 C 200,735 420,745 600,730 L 600,800 C 420,810 200,805 0,830 Z'
    fill #6f5236 path 'M 0,785 C 200,765 420,772 600,762 L 600,772 C 420,782 200,778 0,798 Z'"
  layer "$(for p in 40,742 110,736 430,728 500,724 570,720; do x=${p%,*}; y=${p#*,}; echo "fill #4f8a3a circle $x,$y $((x + 26)),$y fill #7db85a circle $x,$((y - 4)) $((x + 17)),$((y - 4)) fill #a8d884 circle $x,$((y - 6)) $((x + 8)),$((y - 6))"; done)"
  shade "$(rabbit 230 700 1.5 '#a57b53' '#e8b9ab')
    push graphic-context translate 230,700 scale 1.5,1.5 fill #3a6db3
      polygon -2,-40 40,-40 58,-6 54,28 14,40 -16,22 -20,-18
      fill #5d8fd1 polygon 10,-40 40,-40 30,-24 fill #e6c35c circle 44,-18 47,-18 circle 47,0 50,0 circle 44,18 47,18
      fill #a57b53 ellipse 46,-58 31,26 0,360 ellipse 68,-52 14,12 0,360 ellipse 50,42 15,8 0,360
      fill #222 circle 57,-64 60.5,-64 fill #d9797f circle 81,-54 83.5,-54
    pop graphic-context" 6 4 6
  layer "$(radish 420 790) $(radish 470 808)"
  SHADOW=18 text "$BOOK_I" 44 '#6b4a2a' 60 'The Tale of'
  SHADOW=18 text "$BOOK_B" 94 '#4a2f18' 108 'Peter Rabbit'
  layer "fill #6b4a2a polygon 300,238 308,246 300,254 292,246 fill none stroke #6b4a2a stroke-width 1.5 line 180,246 282,246 line 318,246 420,246"
  SHADOW=30 text "$BOOK" 24 '#fff8e6' 836 'BEATRIX POTTER' 6
  frame '#8a6a46'
  finish 111 the-tale-of-peter-rabbit-by-beatrix-potter.jpg
}

# flyer X Y ANGLE SCALE [peter|wendy|john]: a child in flight, arms ahead, seen from the side
flyer() {
  local extra=""
  case "${5:-}" in
    peter) extra="polygon 40,-22 50,-30 46,-18 polygon 50,-20 62,-24 52,-14 polygon 30,-10 40,-2 28,0" ;;
    wendy) extra="$(taper 42 -20 28 -22 14 -14 10 3) polygon 38,-10 2,-4 -26,6 -20,18 4,14 36,2" ;;
    john) extra="rectangle 40,-36 54,-20 rectangle 36,-22 58,-18" ;;
  esac
  echo "push graphic-context translate $1,$2 rotate $3 scale $4,$4 fill #050914
    circle 48,-14 48,-4 $(taper 40 -8 20 -2 2 4 17 14)
    $(taper 42 -12 52 -20 64 -26 7 5) $(taper 64 -26 72 -30 82 -33 5 4)
    $(taper 34 -6 24 4 12 12 7 5)
    $(taper 4 2 -18 2 -38 2 11 7) $(taper -38 2 -42 1 -47 -2 6 5)
    $(taper 2 6 -8 12 -18 16 11 8) $(taper -18 16 -28 14 -36 9 8 6)
    $extra pop graphic-context"
}

# sparkle X Y R: an eight-pointed star
sparkle() {
  awk -v x="$1" -v y="$2" -v r="$3" 'BEGIN {
    printf "polygon "
    for (i = 0; i < 16; i++) {
      t = 3.14159265 * i / 8; q = (i % 4 == 0) ? r : (i % 2 == 0 ? r * 0.45 : r * 0.14)
      printf "%.1f,%.1f ", x + q * sin(t), y - q * cos(t)
    }
  }'
}

# trail SEED X0 Y0 CX CY X1 Y1 N: dots scattered along a curve (fairy dust, flight paths)
trail() {
  awk -v s="$1" -v x0="$2" -v y0="$3" -v cx="$4" -v cy="$5" -v x1="$6" -v y1="$7" -v n="$8" 'BEGIN {
    srand(s)
    for (i = 0; i < n; i++) {
      t = i / n; u = 1 - t; j = 3 + 14 * t
      x = u*u*x0 + 2*u*t*cx + t*t*x1 + (rand() - 0.5) * j; y = u*u*y0 + 2*u*t*cy + t*t*y1 + (rand() - 0.5) * j
      r = 0.6 + rand() * 2.4 * (1 - t * 0.6)
      printf "circle %.1f,%.1f %.1f,%.1f ", x, y, x + r, y
    }
  }'
}

cover_peter_pan() {
  bg_linear '#040a22' '#23467f'
  texture 71 0.7
  layer "fill #ffffff fill-opacity 0.85 $(dots 71 140 30 250 570 720 0.5 1.8)" 1.5
  # starlight over London: the second star to the right lights the way, as in the book
  glow '#9fb8ec' 70 "fill-opacity 0.55 ellipse 360,440 230,170 0,360"
  layer "fill #fff4c0 $(sparkle 480 300 34) $(sparkle 150 260 12) $(sparkle 530 560 9)" 10
  layer "fill #ffe89a $(trail 72 470 320 520 480 340 620 80)" 3
  layer "$(flyer 430 400 -18 1.05 peter) $(flyer 280 445 -12 1.0 wendy) $(flyer 360 548 -15 0.85 john) $(flyer 210 578 -10 0.7)"
  # dry leaves drifting from Peter's suit of leaves
  layer "$(for p in '468,452,20,#b07a2a' '500,486,-30,#8a5a22' '446,500,60,#c89040' '520,430,-70,#a06a24'; do IFS=, read -r x y a c <<<"$p"; leaf "$x" "$y" "$a" 22 8 "$c"; done)"
  # the roofs of the Darlings' street
  layer "fill #060a16 polygon 0,900 0,780 40,780 40,760 60,760 60,780 150,780 200,740 250,780 330,780 330,750 350,750 350,780
    420,780 470,730 520,780 560,780 560,755 580,755 580,780 600,780 600,900"
  layer "fill #f6d77a stroke none rectangle 180,800 194,818 rectangle 210,800 224,818 rectangle 450,790 464,808 rectangle 500,800 514,818" 6 '#f6d77a'
  text "$SERIF_B" 118 '#f7e7b0' 60 'Peter Pan'
  text "$SERIF" 24 '#e9d9a8' 826 'JAMES BARRIE' 7
  frame '#c9b06a'
  finish 112 peter-pan-by-james-barrie.jpg
}

# mask X Y SCALE: a full mask covering the whole face, tied with black ribbons
mask() {
  echo "push graphic-context translate $1,$2 scale $3,$3
    fill #0b0405 $(taper -70 -30 -100 -10 -120 30 6 2) $(taper 70 -30 100 -10 120 30 6 2)
    fill #bfb6aa path 'M 0,-96 C -50,-96 -76,-60 -76,-10 C -76,44 -46,96 0,100 C 46,96 76,44 76,-10 C 76,-60 50,-96 0,-96 Z'
    fill #f5f0e6 path 'M 0,-92 C -46,-92 -70,-58 -70,-10 C -70,40 -42,90 0,94 C 42,90 70,40 70,-10 C 70,-58 46,-92 0,-92 Z'
    fill #ffffff path 'M -10,-84 C -40,-82 -58,-56 -60,-24 C -48,-52 -32,-70 -10,-76 Z'
    fill #d8d0c4 path 'M 0,-30 C -6,0 -10,20 -12,34 C -4,40 4,40 12,34 C 10,20 6,0 0,-30 Z'
    fill #0b0405 ellipse -30,-18 18,9 0,360 ellipse 30,-18 18,9 0,360 ellipse 0,62 18,4 0,360
    fill #d8d0c4 ellipse -30,-9 21,4 0,180 ellipse 30,-9 21,4 0,180
    pop graphic-context"
}

# chandelier X Y SCALE: the opera house's great crystal chandelier
chandelier() {
  echo "push graphic-context translate $1,$2 scale $3,$3
    fill #c59a3e $(wire 3 0,-120 0,-30) ellipse 0,-26 14,8 0,360 ellipse 0,20 96,14 0,360 ellipse 0,-6 60,9 0,360
    $(wire 4 "$(arc 0 -6 60 30 0 180)") $(wire 4 "$(arc 0 20 96 36 0 180)") polygon -10,52 10,52 0,78
    fill #f2e8d5 $(for x in -90 -60 -30 0 30 60 90; do echo "rectangle $((x - 3)),4 $((x + 3)),18"; done)
    $(for x in -54 -18 18 54; do echo "rectangle $((x - 3)),-22 $((x + 3)),-8"; done)
    fill #fbeec8 $(for x in -90 -60 -30 0 30 60 90; do echo "ellipse $x,-2 4,8 0,360"; done)
    $(for x in -54 -18 18 54; do echo "ellipse $x,-28 4,8 0,360"; done)
    fill #e8f0ff fill-opacity 0.8 $(for x in -80 -48 -16 16 48 80; do echo "polygon $x,34 $((x - 4)),46 $x,58 $((x + 4)),46"; done)
    pop graphic-context"
}

cover_phantom() {
  bg_linear '#14060a' '#050203'
  texture 81 0.6
  glow '#fff2d8' 25 "fill-opacity 0.22 polygon 250,60 350,60 520,900 80,900"
  # curtains
  layer "fill #3f0610 polygon 0,0 170,0 150,300 110,620 70,900 0,900 polygon 600,0 430,0 450,300 490,620 530,900 600,900
    fill #7a1222 $(taper 20 0 14 450 8 900 26 34) $(taper 70 0 62 400 40 900 24 30) $(taper 120 0 112 300 84 700 20 12)
    $(taper 580 0 586 450 592 900 26 34) $(taper 530 0 538 400 560 900 24 30) $(taper 480 0 488 300 516 700 20 12)"
  layer "fill #5e0c18 $(for x in 0 75 150 225 300 375 450 525 600; do echo "ellipse $x,40 44,44 0,180"; done)
    rectangle 0,0 600,40 fill #c59a3e rectangle 0,36 600,42
    $(for x in 0 75 150 225 300 375 450 525 600; do echo "fill #c59a3e circle $x,86 $((x + 5)),86"; done)"
  layer "fill #1c0d08 polygon 0,900 0,770 600,770 600,900 fill #2c160c rectangle 0,770 600,778" 
  glow '#ffe6a8' 30 "fill-opacity 0.5 ellipse 300,300 130,50 0,360"
  layer "$(chandelier 300 300 1.05)" 10 '#ffe6a8'
  shade "$(mask 300 560 1.3)" 10 8 12
  text "$SERIF_B" 72 '#f2e8d5' 108 'The Phantom'
  text "$SERIF_I" 50 '#f2e8d5' 196 'of the Opera'
  text "$SERIF" 22 '#d9b76a' 826 'A CLASSIC RETOLD' 6
  finish 113 the-phantom-of-the-opera.jpg
}

# willow SEED CX CY RX RY: drooping strands hanging from an arched crown
willow() {
  awk -v s="$1" -v cx="$2" -v cy="$3" -v rx="$4" -v ry="$5" 'BEGIN {
    srand(s); split("#5f8f35 #7aa646 #4b7a2c #93ba5a #6a9a3c", col, " ")
    for (i = 0; i < 90; i++) {
      a = (200 + rand() * 140) * 3.14159265 / 180
      x = cx + rx * cos(a) * (0.5 + rand() * 0.5); y = cy + ry * sin(a) * (0.4 + rand() * 0.6)
      len = 160 + rand() * 200; sway = (x - cx) * 0.25 + (rand() - 0.5) * 30
      w = 5 + rand() * 6
      printf "fill %s polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f ", col[1 + int(rand() * 5)], \
        x - w / 2, y, x + w / 2, y, x + sway + 1, y + len, x + sway * 0.6 - 1, y + len * 0.6
    }
  }'
}

cover_willows() {
  bg_linear '#fbe6b2' '#a9cdb0'
  texture 91 1.0
  glow '#fff6d0' 40 "circle 470,230 470,150"
  layer "fill #ffe9a8 circle 470,236 470,196" 22 '#ffd77a'
  layer "fill #a7c48e path 'M 0,610 C 120,560 240,580 330,560 C 430,540 520,560 600,545 L 600,640 L 0,640 Z'
    fill #86ab70 path 'M 0,630 C 150,600 300,615 600,600 L 600,650 L 0,650 Z'"
  layer "fill #5f93a6 path 'M 0,640 L 600,640 L 600,900 L 0,900 Z' fill #4a7d92 path 'M 0,760 C 200,740 400,770 600,750 L 600,900 L 0,900 Z'"
  layer "fill #d9eef0 fill-opacity 0.7 $(awk 'BEGIN { srand(92); for (i = 0; i < 36; i++) { x = rand() * 560; y = 660 + rand() * 130; l = 20 + rand() * 50; printf "polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f ", x, y, x + l, y, x + l - 4, y + 2, x + 4, y + 2 } }')"
  layer "fill #4a3426 $(taper 110 720 150 520 170 380 52 24) $(taper 165 420 200 380 250 340 16 6) $(taper 160 440 120 400 90 350 16 6)
    fill #3f8a3a ellipse 120,730 120,20 0,360"
  layer "$(willow 93 180 360 190 110)"
  # the boat, the Mole and the Water Rat
  shade "fill #8a5a32 polygon 330,690 500,690 478,722 350,722 fill #b07a48 rectangle 330,686 500,694
    fill #4b4040 ellipse 385,672 15,18 0,360 circle 392,650 392,640 ellipse 402,652 7,4 0,360 fill #f0a0a0 circle 408,652 410,652
    fill #7a5a3a ellipse 445,670 15,19 0,360 circle 438,647 438,636 circle 432,638 432,633 circle 442,636 442,631 ellipse 428,650 7,4 0,360
    fill #6a4a2a $(taper 455 668 490 690 520 718 5 4)" 4 3 5
  layer "fill #3d6b2e $(for x in 520 538 552 566 580 594; do taper "$x" 905 $((x + 6)) 800 $((x - 4 + x % 7)) $((700 + x % 60)) 6 2; done)
    fill #6b4a2a ellipse 539,744 5,16 0,360 ellipse 565,736 5,16 0,360 ellipse 591,752 5,16 0,360"
  SHADOW=20 text "$SERIF_B" 74 '#2b4a2c' 56 'The Wind'
  SHADOW=20 text "$SERIF_B" 64 '#2b4a2c' 140 'in the Willows'
  text "$SERIF" 24 '#f4f0dc' 826 'KENNETH GRAHAME' 6
  frame '#5f7f5a'
  finish 114 the-wind-in-the-willows-by-kenneth-grahame.jpg
}

# bee X Y SCALE
bee() {
  echo "push graphic-context translate $1,$2 scale $3,$3
    fill #ffffff fill-opacity 0.75 ellipse -4,-14 9,13 0,360 ellipse 6,-13 8,12 0,360 fill-opacity 1
    fill #f6c21c ellipse 0,0 16,11 0,360 fill #2a1a08 ellipse -4,0 3,10 0,360 ellipse 5,0 3,10 0,360
    circle 15,-2 15,-7 polygon -16,-2 -22,0 -16,2 pop graphic-context"
}

# hexes COLOUR: a honeycomb of hexagon outlines over the cover
hexes() {
  awk -v c="$1" 'BEGIN {
    r = 34; h = r * 0.866
    printf "fill none stroke %s stroke-width 2 ", c
    for (j = 0; j < 18; j++) for (i = 0; i < 12; i++) {
      x = i * r * 1.5; y = j * 2 * h + (i % 2) * h
      printf "polygon "
      for (k = 0; k < 6; k++) printf "%.1f,%.1f ", x + r * cos(k * 1.0471976), y + r * sin(k * 1.0471976)
    }
  }'
}

cover_pooh() {
  bg_radial '#ffe39a' '#cf7a12'
  texture 101 0.8
  layer "$(hexes '#fff1c4')"
  glow '#fff6d8' 40 "fill-opacity 0.8 ellipse 300,620 220,200 0,360"
  # balloon on its string
  layer "fill #6a3a12 $(wire 2 460 380 450 430 430 480 400 530 372 560)"
  layer "fill #2a6fd0 circle 462,300 462,222 polygon 454,380 470,380 462,368 fill #6aa6f2 ellipse 438,270 16,26 0,360
    fill #ffffff fill-opacity 0.6 ellipse 436,262 6,12 0,360" 8 '#8ab8ff'
  # honey pot
  shade "fill #9a5424 ellipse 300,690 128,118 0,360 rectangle 214,560 386,610 fill #b56a30 ellipse 300,672 120,104 0,360
    fill #7e401a ellipse 300,560 96,18 0,360 fill #c47a3a ellipse 300,556 90,14 0,360
    fill #f5b52a ellipse 300,556 84,11 0,360
    $(taper 226 560 226 590 228 610 18 14) $(taper 260 562 262 600 262 632 16 12) $(taper 330 562 330 580 332 596 14 10) $(taper 366 560 368 596 370 620 16 12)
    fill #f8e3b0 roundrectangle 226,640 374,708 10,10 fill none stroke #7e401a stroke-width 2 roundrectangle 232,646 368,702 8,8" 10 6 10
  SHADOW=0 text "$BOOKMAN" 32 '#7e401a' 656 'HONEY' 2
  layer "fill #5a3410 fill-opacity 0.7 $(trail 102 120 560 60 420 170 300 26) $(trail 103 520 700 600 600 520 520 20)" 0
  layer "$(bee 172 296 1.3) $(bee 520 512 1.0) $(bee 110 620 0.9)"
  SHADOW=25 text "$BOOKMAN" 104 '#5a2d0c' 44 'Winnie'
  SHADOW=25 text "$BOOKMAN" 66 '#5a2d0c' 160 'The Pooh'
  glow '#ffe7a8' 8 "fill-opacity 0.9 rectangle 40,812 560,864"
  SHADOW=25 text "$BOOKMAN_L" 24 '#5a2d0c' 826 'ALAN ALEXANDER MILNE' 4
  frame '#8a4a14'
  finish 115 winnie-the-pooh-by-alan-alexander-milne.jpg
}

# leaf X Y ANGLE LENGTH WIDTH COLOUR: a pointed leaf growing from (X,Y) along ANGLE
leaf() {
  local l=$4 w=$5
  echo "push graphic-context translate $1,$2 rotate $3 fill $6
    path 'M 0,0 C $w,-$(( l * 3 / 10 )) $w,-$(( l * 7 / 10 )) 0,-$l C -$w,-$(( l * 7 / 10 )) -$w,-$(( l * 3 / 10 )) 0,0 Z'
    fill #000000 fill-opacity 0.25 $(taper 0 0 0 -$(( l / 2 )) 0 -$(( l - 6 )) 3 1) pop graphic-context"
}

cover_tiger_king() {
  bg_radial '#3d6a2c' '#08140a'
  texture 121 0.9
  glow '#ffb347' 60 "fill-opacity 0.75 circle 300,470 300,250"
  # jungle leaves round the edges
  layer "$(leaf 0 300 60 260 60 '#1d3d1a') $(leaf 0 520 75 240 54 '#27502a') $(leaf 20 760 50 230 50 '#1d3d1a')
    $(leaf 600 330 -60 260 60 '#1d3d1a') $(leaf 600 560 -78 240 54 '#27502a') $(leaf 590 780 -48 230 50 '#1d3d1a')
    $(leaf 0 120 110 200 44 '#27502a') $(leaf 600 140 -110 200 44 '#27502a')"
  # Thunder Rock and the mongoose
  layer "fill #3a3530 path 'M 0,900 L 0,740 C 80,700 160,690 250,705 C 340,690 470,700 600,730 L 600,900 Z'
    fill #4c463e path 'M 60,730 C 140,708 240,712 320,722 C 260,740 150,745 60,730 Z'"
  shade "push graphic-context translate 470,690 fill #9a7650
    $(taper 0 26 28 44 62 30 12 4) ellipse 0,0 15,31 0,360 circle 4,-36 4,-25 ellipse 16,-34 10,6 0,360
    fill #2a1a10 circle 9,-39 11,-39 circle 26,-34 28,-34 fill #7a5a3a circle -3,-46 -3,-42
    pop graphic-context" 4 3 5
  # the tiger king
  shade "fill #e8832a circle 200,372 200,325 circle 400,372 400,325 fill #3a1f10 circle 200,376 200,344 circle 400,376 400,344
    fill #fbe9d0 circle 203,382 203,360 circle 397,382 397,360
    fill #e8832a ellipse 300,500 160,140 0,360
    fill #fbf3e6 ellipse 225,565 82,56 0,360 ellipse 375,565 82,56 0,360 ellipse 300,610 70,40 0,360
    fill #111 $(taper 300 362 296 390 300 420 26 4) $(taper 262 366 262 388 270 404 14 3) $(taper 338 366 338 388 330 404 14 3)
    $(taper 142 460 170 464 200 478 22 3) $(taper 146 510 176 508 204 518 20 3) $(taper 156 420 180 430 204 448 16 3)
    $(taper 458 460 430 464 400 478 22 3) $(taper 454 510 424 508 396 518 20 3) $(taper 444 420 420 430 396 448 16 3)
    $(taper 160 560 180 556 196 566 16 3) $(taper 440 560 420 556 404 566 16 3)
    fill #fbf3e6 ellipse 238,472 34,22 0,360 ellipse 362,472 34,22 0,360
    fill #d9c23a ellipse 240,472 24,15 0,360 ellipse 360,472 24,15 0,360
    fill #111 ellipse 240,472 5,13 0,360 ellipse 360,472 5,13 0,360 fill #fff circle 246,466 249,466 circle 366,466 369,466
    fill #fbf3e6 ellipse 270,552 40,30 0,360 ellipse 330,552 40,30 0,360
    fill #8a3a2a polygon 276,518 324,518 300,544 fill #111 $(taper 300 542 300 556 300 566 4 3)
    $(taper 300 564 286 580 270 578 4 2) $(taper 300 564 314 580 330 578 4 2)
    fill #6a5a50 circle 256,552 258,552 circle 244,560 246,560 circle 258,566 260,566 circle 344,552 346,552 circle 356,560 358,560 circle 342,566 344,566" 12 6 12
  # the crown
  shade "fill #d9a52a polygon 228,368 226,300 262,330 300,276 338,330 374,300 372,368
    fill #f4cf5a polygon 236,360 236,318 262,340 300,292 338,340 364,318 364,360
    fill #d9a52a rectangle 222,350 378,372 fill #f4cf5a circle 226,298 226,290 circle 300,274 300,265 circle 374,298 374,290
    fill #c0282d circle 300,332 300,320 fill #2f8a4a circle 262,350 262,343 circle 338,350 338,343
    fill #fff6c8 fill-opacity 0.7 circle 296,328 296,324" 6 4 6
  text "$BOOKMAN" 86 '#f6d27a' 56 'The Tiger King'
  text "$BOOKMAN_L" 24 '#f3e2b0' 826 'AN ORIGINAL STORY' 6
  frame '#d9a52a'
  finish 106 the_tiger_king.webp
}

# books SEED X0 X1 Y_BOTTOM SHELF_H ROWS: shelves of coloured book spines
books() {
  awk -v s="$1" -v x0="$2" -v x1="$3" -v yb="$4" -v sh="$5" -v rows="$6" 'BEGIN {
    srand(s); split("#7a2a22 #2f4a6a #3f6a3a #8a6a2a #5a2f4a #a0522d #2a5a5a #6a4a2a #8a2f3a #c8a050", col, " ")
    for (r = 0; r < rows; r++) {
      base = yb - r * sh; x = x0
      printf "fill #3a2416 rectangle %.1f,%.1f %.1f,%.1f ", x0 - 6, base, x1 + 6, base + 10
      while (x < x1 - 8) {
        w = 9 + rand() * 14; if (x + w > x1) w = x1 - x
        h = sh * (0.62 + rand() * 0.3)
        c = col[1 + int(rand() * 10)]
        printf "fill %s rectangle %.1f,%.1f %.1f,%.1f ", c, x, base - h, x + w - 1.5, base
        printf "fill #f0d890 fill-opacity 0.5 rectangle %.1f,%.1f %.1f,%.1f fill-opacity 1 ", x + 2, base - h + 8, x + w - 3.5, base - h + 10
        x += w
        if (rand() < 0.08) x += 10 + rand() * 14
      }
    }
  }'
}

cover_third_level() {
  bg_linear '#2a1a10' '#120a06'
  texture 131 0.9
  # two tall bookcases
  layer "fill #4a2e1a rectangle 0,0 178,900 rectangle 422,0 600,900
    $(books 131 10 168 860 118 7) $(books 132 432 590 860 118 7)
    fill #2a180c rectangle 168,0 180,900 rectangle 420,0 432,900"
  glow '#ffcf7a' 50 "fill-opacity 0.9 ellipse 300,300 130,170 0,360"
  # the hidden stair climbing to a lit doorway
  layer "fill #ffe6a8 polygon 262,360 $(arc 300 300 38 40 180 360) 338,360" 26 '#ffcf7a'
  layer "fill #1a120c $(for i in $(seq 0 11); do y=$((850 - i * 42)); hw=$((120 - i * 8)); echo "rectangle $((300 - hw)),$y $((300 + hw)),$((y + 8))"; done)
    $(wire 5 180,858 262,364) $(wire 5 420,858 338,364) $(wire 3 196,800 270,372) $(wire 3 404,800 330,372)
    $(for i in $(seq 0 11); do y=$((800 - i * 40)); l=$((196 + i * 6)); r=$((404 - i * 6)); echo "$(wire 2 $l,$y $l,$((y + 52))) $(wire 2 $r,$y $r,$((y + 52)))"; done)"
  # the green atlas swung aside
  shade "push graphic-context translate 150,508 rotate -18 fill #2f6a3a rectangle -14,-96 14,0 fill #d9b45a rectangle -14,-80 14,-74 rectangle -14,-22 14,-16 pop graphic-context" 4 3 4
  text "$GOTHIC" 80 '#f6e2b0' 60 'THE THIRD' 4
  text "$GOTHIC" 80 '#f6e2b0' 150 'LEVEL' 12
  text "$GOTHIC_L" 22 '#e8c880' 830 'AN ORIGINAL STORY' 6
  frame '#c9a050'
  finish 107 the_third_level.jpg
}

cover_gemma() {
  bg_linear '#1f3040' '#a9bcbc'
  texture 141 0.8
  layer "fill #ffffff fill-opacity 0.7 $(dots 141 40 30 30 570 260 0.4 1.4)" 1
  # Bellmoor Tower in the fog
  layer "fill #35475a rectangle 70,300 190,900 polygon 60,300 130,170 200,300 rectangle 126,130 134,172
    fill #2c3c4c rectangle 60,292 200,306 rectangle 90,600 110,640 rectangle 150,600 170,640"
  layer "fill #efe7cc circle 130,370 130,330 fill none stroke #2c3c4c stroke-width 4 line 130,370 130,342 line 130,370 150,380" 14 '#efe7cc'
  glow '#dfe8e8' 30 "fill-opacity 0.85 ellipse 300,720 420,90 0,360 ellipse 100,560 260,40 0,360"
  # harbour masts
  layer "fill #4a5a68 $(wire 4 520,760 520,560) $(wire 3 560,770 560,620) polygon 524,570 524,700 590,700
    polygon 564,630 564,720 600,720 fill #3a4a58 polygon 470,770 600,770 590,800 484,800"
  glow '#e9f0f0' 24 "fill-opacity 0.7 rectangle 0,780 600,900"
  # Gemma
  shade "fill #8a6424 $(taper 300 540 270 520 250 480 20 16) $(taper 420 540 450 580 452 620 20 16)
    circle 250,476 250,464 circle 452,624 452,612
    rectangle 326,650 346,730 rectangle 374,650 394,730 ellipse 334,734 22,10 0,360 ellipse 386,734 22,10 0,360
    fill #c9973f roundrectangle 296,510 424,660 22,22 fill #e0b45a roundrectangle 304,518 416,600 18,18
    fill #8a6424 rectangle 346,496 374,512
    fill #c9973f roundrectangle 312,420 408,500 20,20 fill #e0b45a roundrectangle 318,426 402,470 14,14
    fill #fbf3dc circle 342,460 342,444 circle 378,460 378,444 fill #1c2a30 circle 344,462 344,455 circle 380,462 380,455
    fill #ffffff circle 347,458 349,458 circle 383,458 383,456
    fill #8a6424 $(wire 4 360,420 360,392) fill #6a4a1a roundrectangle 336,484 384,492 4,4
    fill #8a6424 $(for p in 310,530 410,530 310,646 410,646; do echo "circle $p $(( ${p%,*} + 3 )),${p#*,}"; done)" 10 6 10
  layer "fill #5dff9a circle 360,584 360,566 fill #b8ffd4 circle 354,578 354,572" 16 '#3dff8a'
  layer "fill #9effc4 circle 360,388 360,380" 8 '#7dffb0'
  # Cobble the crow on the mast top
  layer "push graphic-context translate 520,556 fill #0c0c10 ellipse 0,0 20,12 0,360 circle 16,-10 16,-1
    polygon 22,-12 36,-8 22,-6 polygon -16,-2 -40,6 -16,6 $(taper -4 10 -2 16 -6 22 3 2) $(taper 6 10 8 16 4 22 3 2)
    fill #f4e070 circle 18,-12 19.5,-12 pop graphic-context"
  text "$BOOK_B" 132 '#f4e6c0' 40 'Gemma'
  text "$BOOK_I" 28 '#f4e6c0' 206 'the clockwork heart of Bellmoor'
  text "$BOOK" 22 '#2c3c4c' 836 'AN ORIGINAL STORY' 6
  frame '#e0c98a'
  finish 108 gemma.webp
}

cover_solar_snooks() {
  bg_radial '#241a5a' '#03020a'
  texture 151 0.6
  layer "fill #ffffff $(dots 151 220 20 20 580 880 0.4 1.8)" 2 '#c8d0ff'
  layer "fill #ffd27a circle 0,900 0,740" 50 '#ffa030'
  layer "fill #fff0b0 circle 0,900 0,770"
  # planets
  layer "fill #4aa0c8 circle 110,300 110,276 fill #7ac8e0 circle 104,294 104,284
    fill #c8502a circle 520,640 520,622 fill #e87a4a circle 516,636 516,630"
  layer "fill none stroke #d9c08a stroke-width 9 ellipse 470,340 110,28 0,360
    stroke none fill #e0b060 circle 470,340 470,282 fill #c89040 ellipse 470,326 56,8 0,360 ellipse 470,356 54,7 0,360
    fill #d9c08a $(wire 9 "$(arc 470 340 110 28 0 180)")"
  # Kettle, the copper rocket, with Snooks at the porthole
  shade "push graphic-context translate 290,540 rotate -24
    fill #ffb020 $(taper -30 60 -40 130 -20 190 40 4) $(taper 0 62 0 140 0 230 54 6) $(taper 30 60 40 130 20 190 40 4)
    fill #fff2a0 $(taper 0 62 0 110 0 160 26 4)
    fill #6a3414 $(wire 7 "$(arc 0 -50 52 46 200 340)")
    fill #b05a22 ellipse 0,0 78,66 0,360 fill #d8783a ellipse -6,-8 68,54 0,360 fill #f0a060 ellipse -30,-30 18,10 0,360
    fill #b05a22 $(taper 64 12 96 -4 124 -46 30 16) fill #8a4418 ellipse 124,-48 9,5 0,360
    fill #8a4418 ellipse 0,-60 46,11 0,360 fill #d8783a ellipse 0,-64 40,8 0,360 fill #6a3414 circle 0,-74 0,-66
    fill #e0b060 circle 0,4 0,-30 fill #1a2450 circle 0,4 0,-24
    fill #f08a24 roundrectangle -16,-10 16,18 6,6 fill #8ff0ff circle -7,1 -7,-4 circle 7,1 7,-4
    fill #6a3414 $(wire 2 -6,10 0,13 6,10) fill #f08a24 $(wire 2 0,-10 0,-18) fill #ffdd66 circle 0,-19 0,-16
    pop graphic-context" 8 6 10
  layer "fill #ffffff fill-opacity 0.55 circle 398,428 398,420 circle 408,408 408,398 circle 420,386 420,374" 6 '#ffffff'
  text "$GOTHIC" 96 '#ffe2a0' 52 'Solar' 6
  text "$GOTHIC" 96 '#ffe2a0' 146 'Snooks' 6
  glow '#03020a' 18 "fill-opacity 0.9 ellipse 300,840 250,24 0,360"
  text "$GOTHIC" 22 '#e4e8ff' 830 'AN ORIGINAL STORY' 6
  frame '#8a86c8'
  finish 109 solar_snooks.webp
}

# quill X Y ANGLE COLOUR LIGHT: a feather pen standing on its nib at (X,Y)
quill() {
  echo "push graphic-context translate $1,$2 rotate $3
    fill $4 path 'M 0,-40 C 26,-70 30,-150 6,-210 C -2,-190 -22,-120 -18,-70 C -14,-54 -8,-46 0,-40 Z'
    fill $5 path 'M 0,-40 C 14,-80 18,-140 6,-200 C 8,-150 4,-90 0,-40 Z'
    fill #f4ecd8 $(taper 0 -4 2 -100 6 -206 4 1.5) fill #2a2a2a polygon -3,-4 3,-4 0,8
    pop graphic-context"
}

cover_guardians() {
  bg_linear '#0c1628' '#273a58'
  texture 161 0.8
  layer "fill #ffffff fill-opacity 0.7 $(dots 161 70 30 250 570 560 0.4 1.5)" 1.5
  # drifting pages
  layer "$(for p in '90,330,-20' '510,280,24' '130,520,14' '480,470,-12'; do IFS=, read -r x y a <<<"$p"; echo "push graphic-context translate $x,$y rotate $a fill #f3e6c4 fill-opacity 0.85 rectangle -18,-24 18,24 fill #b8a888 rectangle -12,-14 12,-12 rectangle -12,-6 12,-4 rectangle -12,2 8,4 pop graphic-context"; done)" 8 '#ffe6a0'
  layer "fill #ffe9a0 fill-opacity 0.35 $(rays 300 640 520 22 5)" 18 '#ffd56a'
  # the five quills above the book: Ember, River, Lantern, Stone and Wind
  glow '#fff8e0' 22 "fill-opacity 0.7 ellipse 300,460 40,90 0,360"
  shade "$(quill 218 626 -40 '#c8401c' '#f59a3a') $(quill 258 612 -20 '#2f7a8a' '#86c4b4') $(quill 342 612 20 '#5a6470' '#9aa4ae') $(quill 382 626 40 '#bcc2cc' '#f2f4f8')" 6 4 6
  layer "$(quill 300 606 0 '#f4f0e0' '#ffffff')" 12 '#fff4c8'
  # the open book
  shade "fill #5a1a1a path 'M 300,650 C 230,612 160,612 84,626 L 72,752 C 160,738 236,744 300,776 C 364,744 440,738 528,752 L 516,626 C 440,612 370,612 300,650 Z'
    fill #f3e6c4 path 'M 300,640 C 236,606 168,606 96,618 L 88,738 C 166,726 236,730 300,762 Z'
    path 'M 300,640 C 364,606 432,606 504,618 L 512,738 C 434,726 364,730 300,762 Z'
    fill #d9c8a0 $(taper 300 640 300 700 300 762 5 3)
    fill #b8a888 $(for i in 0 1 2 3 4 5; do y=$((640 + i * 18)); wire 2 "120,$((y - 10)) 200,$((y - 16)) 280,$((y - 4))"; done)"
  # Folio, the paper fox, sitting on the right page
  shade "push graphic-context translate 430,640 fill #fbf5e6 polygon -30,0 10,0 -4,-48 fill #e0d4bc polygon -4,-48 10,0 18,-30
    fill #fbf5e6 polygon -8,-44 -34,-74 4,-66 fill #d0c0a0 polygon -34,-74 -26,-92 -16,-70 polygon 4,-66 -2,-90 -12,-70
    fill #efe4ca polygon -34,-74 -48,-62 -20,-56 fill #1a1a1a circle -18,-66 -16,-66
    fill #e8dcc2 polygon 10,0 52,-6 44,-34 fill #fbf5e6 polygon 44,-34 52,-6 60,-40
    pop graphic-context" 5 3 5
  text "$SERIF_B" 96 '#ecc86a' 48 'Guardians'
  text "$SERIF_I" 60 '#ecc86a' 172 'of Lore'
  glow '#060c18' 10 "fill-opacity 0.85 rectangle 50,818 550,870"
  text "$SERIF" 22 '#f4e6c4' 836 'AN ORIGINAL STORY' 6
  frame '#b89a50'
  finish 110 the_guardians_of_lore.jpg
}

# ---- main ---------------------------------------------------------------------

ALL=(alice beauty carol hollow robin tiger_king third_level gemma solar_snooks guardians
  peter_rabbit peter_pan phantom willows pooh)
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  [ $# -gt 0 ] || set -- "${ALL[@]}"
  for name in "$@"; do
    "cover_$name"
  done
fi
