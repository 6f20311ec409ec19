#!/usr/bin/env bash
# Fuzzes the loaders of outside input with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. Not part of CI; needs clang-14 and libclang-rt-14-dev.
# Usage: scripts/fuzz.sh [seconds per target] [target...]   (default 600 s, every target)
# Each target grows a working corpus in build-fuzz/corpus/<target>, seeded from
# tests/fuzz/corpus/<target>; findings land in build-fuzz/findings/<target>/.
# Minimise a grown corpus back into the repository with
#   build-fuzz/tests/fuzz/fuzz_<target> -merge=1 tests/fuzz/corpus/<target> build-fuzz/corpus/<target>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=($(ls tests/fuzz/corpus))
fi

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j2 --target "${targets[@]/#/fuzz_}"

status=0
for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target"
    cp -n "tests/fuzz/corpus/$target"/* "build-fuzz/corpus/$target/"
    echo "== $target: $seconds s"
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 \
        -artifact_prefix="build-fuzz/findings/$target/" "build-fuzz/corpus/$target" \
        2>"build-fuzz/findings/$target.log" || status=1
    tail -n 1 "build-fuzz/findings/$target.log"
done
exit $status
