#!/usr/bin/env bash
# Fails on any include that goes up the layers of src/:
#   platform < widgets < settings < ui < queue < check < repair < app, cli
# A file may include its own subsystem and those below it (app and cli are side by side and do
# not include each other). Within a subsystem the core (the files directly in
# src/<subsystem>/) includes no window code: nothing from a gui/ folder and nothing from
# widgets/; a program's entry (main.cpp) picks the adapters it runs with, GUI-side ones
# included. The platform's test doubles are exempt, as are the tests.
set -euo pipefail
src="${1:-$(dirname "$0")/../../src}"

rank() {
    case "$1" in
    platform) echo 0 ;;
    widgets) echo 1 ;;
    settings) echo 2 ;;
    ui) echo 3 ;;
    queue) echo 4 ;;
    check) echo 5 ;;
    repair) echo 6 ;;
    app | cli) echo 7 ;;
    *) echo -1 ;;
    esac
}

failures=0
while IFS= read -r file; do
    relative="${file#"$src"/}"
    subsystem="${relative%%/*}"
    [[ "$relative" == platform/doubles/* ]] && continue
    own=$(rank "$subsystem")
    core=1
    [[ "$relative" == */gui/* || "$subsystem" == widgets || "$relative" == */main.cpp ]] && core=0
    while IFS= read -r included; do
        target="${included%%/*}"
        [[ "$included" == */* ]] || continue
        theirs=$(rank "$target")
        [ "$theirs" -lt 0 ] && continue
        why=""
        if [ "$target" != "$subsystem" ] && [ "$theirs" -ge "$own" ]; then
            why="$target is not below $subsystem"
        elif [ "$core" -eq 1 ] && [[ "$included" == */gui/* || "$target" == widgets ]]; then
            why="core code includes window code"
        fi
        if [ -n "$why" ]; then
            echo "$relative includes \"$included\": $why"
            failures=$((failures + 1))
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -name '*.cpp' -o -name '*.h' | sort)

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) go up the layers"
    exit 1
fi
echo "every include keeps to the layers"
