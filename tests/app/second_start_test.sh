#!/usr/bin/env bash
# A second start hands its file to the running window instead of opening a window of its own:
# on a real X display (Xvfb) with a window manager (openbox), the first window then copies the
# handed file when F5 is pressed in it.
# Usage: second_start_test.sh <build folder> <source folder>
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/first.log" ] && cat "$work/first.log" >&2
    exit 1
}
# Waits up to ten seconds for a condition.
wait_for() {
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

mkdir -p "$work"/{program,home,runtime,bin,media}
chmod 700 "$work/runtime"
cp -r "$source/data/." "$work/program/"
cp "$build/velmora" "$work/program/"
# The folder the run opens at its end goes nowhere.
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
head -c 300000 /dev/urandom >"$work/media/handed.mp3"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it tells the desktop's number.
wait_for xdotool get_desktop >/dev/null 2>&1 || fail "openbox did not start"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
export PATH="$work/bin:$PATH" QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled:

"$work/program/velmora" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
main_window() {
    xdotool search --onlyvisible --pid "$first" 2>/dev/null | head -1
}
listening() {
    compgen -G "$work/runtime/velmora-*.socket" >/dev/null
}
# The show sequence has run once the program takes over SIGTERM (bit 15 of the caught-signal
# mask): then its commands answer keys.
shown() {
    local mask
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$first/status")
    (((16#$mask >> 14) & 1)) && [ -n "$(main_window)" ]
}
# Up once it listens for later starts and its window is ready.
wait_for listening || fail "the first start does not listen"
wait_for shown || fail "the first start shows no window"

(cd "$work/media" && timeout 20 "$work/program/velmora" handed.mp3) >"$work/second.log" 2>&1 ||
    fail "the second start did not hand over and end: $(cat "$work/second.log")"
[ "$(pgrep -c -f "$work/program/velmora")" -eq 1 ] || fail "more than one Velmora runs"

xdotool windowactivate --sync "$(main_window)" key F5
wait_for test -f "$work/media/[Fixed]handed.mp3" || fail "the handed file was not queued"
wait_for cmp -s "$work/media/handed.mp3" "$work/media/[Fixed]handed.mp3" ||
    fail "the copy of the handed file differs"
kill -TERM "$first"
wait "$first" || fail "the first start did not close cleanly"
echo "the second start handed its file to the running window"
