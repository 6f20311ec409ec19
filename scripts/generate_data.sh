#!/usr/bin/env bash
# Redraw the pictures, icons and sound of data/ from scripts/datagen.
# Usage: scripts/generate_data.sh [output folder] [icon theme folder]
#        (defaults: data/ and packaging/icons/ of this repository)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
velmora_install_packages

build_dir="${VELMORA_DATAGEN_BUILD_DIR:-build-datagen}"
out_dir="$(realpath -m "${1:-data}")"
icon_dir="$(realpath -m "${2:-packaging/icons}")"
mkdir -p "$out_dir" "$icon_dir"

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build_dir" --target velmora_datagen -j"$(nproc)"
QT_QPA_PLATFORM=offscreen "$build_dir/scripts/datagen/velmora_datagen" "$out_dir" "$icon_dir"
echo "Wrote $out_dir and $icon_dir"
