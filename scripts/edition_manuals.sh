#!/usr/bin/env bash
# Writes the manual of each edition that ships under another brand from Velmora's manual, with
# that edition's own names, so F1 opens a manual in every edition. The pictures in Help/ are
# shared. Run it after changing data/Velmora_help.htm, and commit what it writes.
# Usage: scripts/edition_manuals.sh [data folder]   (default: data/ of this repository)
set -euo pipefail
cd "$(dirname "$0")/.."
data="${1:-data}"

# Edition 3: Korvane Clip Mender.
sed -e 's/Velmora Media Repair Studio/Korvane Clip Mender/g' \
    -e 's/Velmora/Korvane/g' \
    "$data/Velmora_help.htm" >"$data/Korvane_help.htm"
echo "Wrote $data/Korvane_help.htm"
