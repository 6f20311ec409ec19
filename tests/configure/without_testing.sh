#!/usr/bin/env bash
# Configures the source tree with BUILD_TESTING=OFF on a machine where GoogleTest and Qt Test
# cannot be found: their package files are replaced by ones that fail the configure. The
# configure must pass and still offer the program.
# Usage: without_testing.sh <source folder>
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

absent=$work/absent
mkdir -p "$absent"
for package in GTest Qt6Test; do
    echo "message(FATAL_ERROR \"$package was looked for\")" >"$absent/${package}Config.cmake"
done
echo 'message(FATAL_ERROR "GTest was looked for")' >"$absent/FindGTest.cmake"

if ! cmake -S "$source" -B "$work/build" -DBUILD_TESTING=OFF -DCMAKE_MODULE_PATH="$absent" \
    -DGTest_DIR="$absent" -DQt6Test_DIR="$absent" >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "FAIL: the configure without tests looks for a test framework or fails" >&2
    exit 1
fi
cmake --build "$work/build" --target help >"$work/targets"
grep -qx '\.\.\. velmora' "$work/targets" || { echo "FAIL: no velmora target" >&2; exit 1; }
if grep -q '^\.\.\. test_' "$work/targets"; then
    echo "FAIL: test programs are configured with BUILD_TESTING=OFF" >&2
    exit 1
fi
echo "configured without GoogleTest and Qt Test"
