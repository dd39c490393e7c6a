#!/usr/bin/env bash
# Answering every entry of the asset table through the resolution code, and
# the table's sizes. Figures only.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
"$BUILD/tools/clavora-bench-assets" "${ROUNDS:-50}"
