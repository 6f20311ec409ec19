#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs the whole suite there. Not part of CI: the build and the run take
# about twice as long as the plain ones.
# Usage: scripts/sanitize.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
velmora_install_packages

flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all -g -O1"
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-sanitize -j"$(nproc)"

# An undefined-behaviour report would not fail a test unless it ends the process.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks are not checked: the font and graphics libraries under Qt keep caches to the end.
export ASAN_OPTIONS=detect_leaks=0:strict_string_checks=1
export QT_QPA_PLATFORM=offscreen
cd build-sanitize
exec ctest --output-on-failure -j"$(nproc)" --timeout 900 "$@"
