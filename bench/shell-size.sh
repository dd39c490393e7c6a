#!/usr/bin/env bash
# Executable sizes and how much of them the asset table takes. Figures only.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}

bytes() { stat -c %s "$1"; }
for exe in "$BUILD/clavora" "$BUILD/clavora-serve"; do
    [ -f "$exe" ] || continue
    stripped=$(mktemp)
    strip -o "$stripped" "$exe"
    printf '%-22s %9d bytes (%d stripped)\n' "$(basename "$exe")" "$(bytes "$exe")" "$(bytes "$stripped")"
    rm -f "$stripped"
done
rodata=$(size -A "$BUILD/clavora" | awk '$1 == ".rodata" {print $2}')
echo "clavora .rodata section: $rodata bytes"
"$BUILD/tools/clavora-bench-assets" 1 | head -n1
dist=${CLAVORA_DIST:-ui/dist}
[ -d "$dist" ] && echo "ui/dist on disk: $(find "$dist" -type f | wc -l) files, $(du -sb "$dist" | cut -f1) bytes"
