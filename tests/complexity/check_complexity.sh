#!/usr/bin/env bash
# Fails on any function of the given folder whose cyclomatic complexity (pmccabe's, decisions
# plus one) is above the limit, and names each one.
# Usage: check_complexity.sh <folder> [limit, 15 unless given]
set -euo pipefail
folder=$1
limit=${2:-15}
command -v pmccabe >/dev/null || { echo "FAIL: pmccabe is not installed" >&2; exit 1; }

over=0
while IFS= read -r -d '' file; do
    # pmccabe takes the digit separator of 100'000 for a character literal and loses the file.
    if ! measured=$(sed "s/\([0-9]\)'\([0-9]\)/\1\2/g" "$file" | pmccabe 2>&1); then
        echo "FAIL: pmccabe cannot read $file: $measured" >&2
        exit 1
    fi
    while read -r complexity _ _ line _ where; do
        if [ -n "$complexity" ] && [ "$complexity" -gt "$limit" ]; then
            echo "${file#"$folder"/}:$line: ${where#*: } has a complexity of $complexity" >&2
            over=$((over + 1))
        fi
    done <<<"$measured"
done < <(find "$folder" \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ "$over" -gt 0 ]; then
    echo "$over function(s) above a complexity of $limit" >&2
    exit 1
fi
echo "no function above a complexity of $limit"
