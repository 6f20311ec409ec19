#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer (leak checking included) and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs the whole suite there. Not part of CI:
# the build and the run take several times as long as the plain ones.
# Usage: scripts/sanitize.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
velmora_install_packages

# Our build machines are shared: two jobs unless told otherwise.
jobs=${VELMORA_JOBS:-2}

# GCC leaves float-cast-overflow out of "undefined"; a double that does not fit the integer it
# is converted to is undefined all the same.
sanitizers=address,undefined,float-cast-overflow
flags="-fsanitize=$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=all -g -O1"
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" >/dev/null
cmake --build build-sanitize -j"$jobs"

# An undefined-behaviour report would not fail a test unless it ends the process.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
export QT_QPA_PLATFORM=offscreen

# Left out of this run, each for a reason of the sanitizers' own:
# - the fix run's "too many open files" case uses up every descriptor of the process; the
#   undefined-behaviour runtime reads a vtable through a pipe before trusting it, finds no
#   descriptor for the pipe and reports the valid error object as one with an invalid vptr.
excluded='/too_many_open_files'

cd build-sanitize
exec ctest --output-on-failure -j"$jobs" --timeout 900 -E "$excluded" "$@"
