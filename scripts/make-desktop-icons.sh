#!/usr/bin/env bash
# The icon theme images a Linux desktop shows in its menus and docks, made from the logo:
# icons/hicolor/<size>x<size>/apps/org.zerin.clavora.png. Needs Debian's imagemagick.
# Output is committed; rerun after the logo changes. The logo is drawn as a picture (see
# make-icons.sh), so there is no scalable version to ship beside these.
set -euo pipefail
cd "$(dirname "$0")/.."
IM=/usr/bin/convert
ID=org.zerin.clavora
SIZES=(16 24 32 48 64 128 256 512)

rm -rf icons/hicolor
for s in "${SIZES[@]}"; do
    dir="icons/hicolor/${s}x${s}/apps"
    mkdir -p "$dir"
    if [ "$s" = 512 ]; then
        $IM icons/logo512.png -strip -define png:color-type=6 "$dir/$ID.png"
    else
        # Same filter as the icon file's images, so the small sizes match the window icon.
        $IM icons/logo512.png -filter Lanczos -resize "${s}x${s}" -strip -define png:color-type=6 "$dir/$ID.png"
    fi
done
echo "make-desktop-icons: ${#SIZES[@]} sizes in icons/hicolor"
