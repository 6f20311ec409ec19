#!/usr/bin/env bash
# Start the real program under Xvfb with the openbox window manager, drive it from outside with
# xdotool and capture every window into PNG files; the manual's pictures (data/Help/) are
# refreshed from the same run. A proof tool, not part of the suite.
# Usage: scripts/screenshots.sh [output folder]      (default: docs/screenshots)
#
# The program runs from a copy of its folder, with HOME and XDG_CONFIG_HOME in a work folder
# (VELMORA_SHOTS_WORK, default /tmp/velmora-shots, emptied first and removed at the end), so
# nothing in the repository or the real home changes except the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
VELMORA_PACKAGES+=(xdotool openbox imagemagick x11-utils)
velmora_install_packages
velmora_build
cmake --build "$VELMORA_BUILD_DIR" --target make_check_media -j"$(nproc)" >/dev/null

repo=$(pwd)
out=$(realpath -m "${1:-docs/screenshots}")
help_dir="$repo/data/Help"
work=$(realpath -m "${VELMORA_SHOTS_WORK:-/tmp/velmora-shots}")
badfs="$repo/$VELMORA_BUILD_DIR/tests/velmora_badfs"
mkdir -p "$out"
rm -rf "$work"
mkdir -p "$work"/{program,config,bin,mnt,runtime} "$work/home"/{Videos,Music,Pictures,Clips,Fixed}
chmod 700 "$work/runtime"
home="$work/home"
export XDG_RUNTIME_DIR="$work/runtime"

pids=()
# Ends what this script started, the latest first; what does not end in two seconds is killed.
stop() {
    kill -CONT "$1" 2>/dev/null || true
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 20); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop "${pids[i]}"
    done
    if mountpoint -q "$work/mnt"; then
        fusermount3 -u -z "$work/mnt" 2>/dev/null || umount -l "$work/mnt" 2>/dev/null || true
    fi
    [ -n "${VELMORA_SHOTS_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# --- The program folder, its settings and the inputs --------------------------------------
program="$work/program"
cp "$VELMORA_BUILD_DIR/velmora" "$program/"
cp -r data/. "$program/"
# Copies go into a folder of their own, verified, and salvaged past unreadable spots: the
# output page shows these choices and the runs below use them.
cat >"$program/option.ini" <<EOF
[option]
CreateNewOutputFile=1
OutputDirOption=1
OutputDirectory=$home/Fixed
VerifyCopies=1
SalvageReads=1
EOF
# The end of a run opens the first row's folder: a stand-in records it instead of opening a
# file manager, and tells this script that the run has ended.
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$1" >>"$work/opened"
EOF
chmod +x "$work/bin/xdg-open"
: >"$work/opened"

# Large inputs (sparse, so they cost no disk space), long enough to catch a run in the middle.
truncate -s 1G "$home/Videos/holiday.mp4"
truncate -s 300M "$home/Music/concert.mp3"
truncate -s 200M "$home/Pictures/beach.jpg"
# A long WAV file (a sparse 1 GiB of silence), for a content check caught in the middle.
le() {
    local value=$1 bytes=$2
    for ((i = 0; i < bytes; i++)); do
        printf "\\x$(printf %02x $(((value >> (8 * i)) & 255)))"
    done
}
wav_bytes=$((1024 * 1024 * 1024))
{
    printf RIFF
    le $((wav_bytes + 36)) 4
    printf 'WAVEfmt '
    le 16 4
    le 1 2
    le 2 2
    le 48000 4
    le 192000 4
    le 4 2
    le 16 2
    printf data
    le "$wav_bytes" 4
} >"$home/Music/live-recording.wav"
truncate -s $((wav_bytes + 44)) "$home/Music/live-recording.wav"
# Small real media, whole and damaged, for the content check and the per-file results.
media="$work/media"
mkdir -p "$media"
QT_QPA_PLATFORM=offscreen "$VELMORA_BUILD_DIR/scripts/mediagen/make_check_media" "$media"
cp "$media/whole.mp4" "$home/Clips/party.mp4"
cp "$media/overwritten.mp3" "$home/Clips/song.mp3"
cp "$media/truncated.wav" "$home/Clips/interview.wav"
cp "$media/zeroed.avi" "$home/Clips/old-tape.avi"
cp "$media/whole.jpg" "$home/Clips/cat.jpg"
cp "$media/whole.avi" "$home/Clips/locked.avi"
clips=(party.mp4 song.mp3 interview.wav old-tape.avi cat.jpg)
# A worn card: a file whose reads fail at two places, served by the suite's FUSE file system.
if [ -x "$badfs" ] && [ -e /dev/fuse ]; then
    "$badfs" "$work/mnt" $((3 * 1024 * 1024)) 1048576:4096,2097152:8192 &
    pids+=($!)
    for _ in $(seq 50); do
        [ -f "$work/mnt/media.bin" ] && break
        sleep 0.1
    done
fi
if [ -f "$work/mnt/media.bin" ]; then
    ln -s "$work/mnt/media.bin" "$home/Clips/worn-card.mp4"
    clips+=(worn-card.mp4)
else
    echo "No FUSE here: the results show no salvaged file." >&2
fi
# The last file fails: a folder stands where its copy is to go.
clips+=(locked.avi)

# --- The display ------------------------------------------------------------------------------
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -1 "$work/display")"
# The pointer waits in a corner, so that no row shows the mouse over it.
xdotool mousemove 0 0
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# Starts the program; its arguments are further variables of its environment.
start_velmora() {
    env HOME="$home" XDG_CONFIG_HOME="$work/config" PATH="$work/bin:$PATH" QT_QPA_PLATFORM=xcb \
        DBUS_SESSION_BUS_ADDRESS=disabled: "$@" "$program/velmora" >>"$work/velmora.log" 2>&1 &
    velmora=$!
    pids+=("$velmora")
}
start_velmora

# --- Helpers ------------------------------------------------------------------------------------
# The id of the visible window whose title matches, once there is one.
find_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "No window '$1' appeared." >&2
    return 1
}

# Waits until no visible window has the title, or, given an id, until that window is gone.
gone_window() {
    for _ in $(seq 100); do
        if ! xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qx "${2:-[0-9]*}"; then
            return 0
        fi
        sleep 0.1
    done
    echo "Window '$1' did not close." >&2
    return 1
}

# Names the picture just taken, and hands it to the manual under its own name if one is given.
publish() {
    echo "$out/$1.png"
    if [ -n "${2:-}" ]; then
        cp "$out/$1.png" "$help_dir/$2.png"
    fi
}

# Captures a window with its frame: shot <name> <window id> [manual picture name]
shot() {
    sleep 0.5
    import -frame -window "$2" "$out/$1.png"
    publish "$1" "${3:-}"
}

# The same, read off the screen, so that menus and tooltips open over the window show too.
shot_over() {
    sleep 0.5
    local info x y w h left right top bottom
    info=$(xwininfo -id "$2")
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    IFS=', ' read -r left right top bottom < <(xprop -id "$2" _NET_FRAME_EXTENTS | sed 's/.*= //')
    import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$out/$1.png"
    publish "$1" "${3:-}"
}

# A main window picture: the pointer passes over the tool bar's empty end first, so that no
# row of the list is left drawn as if the mouse were on it.
main_shot() {
    xdotool mousemove --window "$main" 545 50
    sleep 0.3
    xdotool mousemove 0 0
    shot "$1" "$main" "${2:-}"
}

keys() {
    xdotool key --delay 120 "$@"
    sleep 0.4
}

# Opens menu number <n> of the menu bar (0 is 文件) with the keyboard, then presses the keys.
menu() {
    local n=$1
    shift
    xdotool windowactivate --sync "$main"
    keys alt
    for ((i = 0; i < n; i++)); do
        keys Right
    done
    keys Down "$@"
}

# Queues files through the add dialog: add_files <folder> <name>...
add_files() {
    local folder=$1 names="" name
    shift
    for name in "$@"; do
        names+="\"$name\" "
    done
    xdotool windowactivate --sync "$main"
    keys F2
    find_window '^打开$' >/dev/null
    xdotool type --delay 15 "$folder/"
    keys Return
    xdotool type --delay 15 "$names"
    keys Return
    gone_window '^打开$'
}

wait_run_end() {
    local before=$1
    for _ in $(seq 600); do
        if [ "$(wc -l <"$work/opened")" -gt "$before" ]; then
            sleep 1
            return 0
        fi
        sleep 0.1
    done
    echo "The run did not end." >&2
    return 1
}

# --- The windows ------------------------------------------------------------------------------
splash=$(find_window '^形式溅$')
sleep 0.5
import -window "$splash" "$out/splash.png"
publish splash

main=$(find_window '^Velmora Media Repair Studio$')
gone_window '^形式溅$'
main_shot main-idle

add_files "$home/Videos" holiday.mp4
add_files "$home/Music" concert.mp3
add_files "$home/Pictures" beach.jpg
main_shot main-queue main

menu 2
shot_over tools-menu "$main"
keys Escape Escape

# Preferences: each page in turn.
xdotool windowactivate --sync "$main"
keys F9
prefs=$(find_window '^偏爱$')
shot preferences-video "$prefs" preferences
keys ctrl+Tab
shot preferences-music "$prefs"
keys ctrl+Tab
shot preferences-pictures "$prefs"
keys ctrl+Tab
shot preferences-output "$prefs" preferences-output
keys Escape
gone_window '^偏爱$'

# A run, caught in the middle: the program is held still while the picture is taken.
xdotool windowactivate --sync "$main"
opened=0
keys F5
sleep 1.5
kill -STOP "$velmora"
shot run "$main" run
kill -CONT "$velmora"
wait_run_end "$opened"
opened=1
main_shot main-after-run
rm -f "$home/Fixed/"*

# The content check of small real media, whole and damaged, in a new queue.
xdotool windowactivate --sync "$main"
keys F4 F3
add_files "$home/Clips" "${clips[@]}"
keys F7
sleep 4
main_shot main-check check

# A run with verified, salvaged and failed files.
mkdir -p "$home/Fixed/[Fixed]locked.avi/kept"
xdotool windowactivate --sync "$main"
xdotool key F5
# The summary box comes first when a file lost data; without the worn card only the failure.
if [ -f "$work/mnt/media.bin" ]; then
    summary=$(find_window '^Velmora$')
    shot run-summary "$summary" run-summary
    keys Return
    gone_window '^Velmora$' "$summary"
fi
failure=$(find_window '^Velmora$')
shot run-failure "$failure"
keys Return
gone_window '^Velmora$' "$failure"
main_shot main-results results
# The tooltip of the salvaged row's icon.
row=$((${#clips[@]} - 2))
xdotool mousemove --window "$main" 22 $((120 + 20 * row))
sleep 1.5
shot_over main-results-tooltip "$main"
xdotool mousemove 0 0

# A content check caught in the middle, then stopped.
xdotool windowactivate --sync "$main"
keys F4 F3
add_files "$home/Music" live-recording.wav
keys F7
sleep 1.5
kill -STOP "$velmora"
shot check-run "$main"
kill -CONT "$velmora"
# The Stop button of the activity panel.
xdotool mousemove --window "$main" 434 182 click 1 mousemove 0 0
sleep 1

# The other-skin dialog, previewing two skins.
menu 3 Down Right Up Return
skins=$(find_window '^其他皮肤$')
xdotool mousemove --window "$skins" 60 $((72 + 9 + 16 * 4)) click 1
sleep 0.6
shot other-skin-1 "$skins" other-skin
xdotool mousemove --window "$skins" 60 $((72 + 9 + 16 * 8)) click 1
sleep 0.6
shot other-skin-2 "$skins"
xdotool mousemove 0 0
keys Escape
gone_window '^其他皮肤$'

# About, thanks and more software.
menu 4 Up Return
about=$(find_window '^About$')
shot about "$about" about
xdotool mousemove --window "$about" 333 348 click 1 mousemove 0 0
thanks=$(find_window '^感谢$')
shot thanks "$thanks" thanks
keys Return
gone_window '^感谢$'
xdotool windowactivate --sync "$about"
keys Escape
gone_window '^About$'
menu 4 Up Up Return
more=$(find_window '^更多软件$')
shot more "$more" more
keys Escape

kill "$velmora"
wait "$velmora" || true

# --- Every skin's look at 1x and 2x -------------------------------------------------------------
# The first-run look, two of the menu's skins, the dark one and the high-contrast one: the main
# window with checked rows (one selected), the tools menu, Preferences' output page and About.
mkdir -p "$out/skins"
for scale in 1 2; do
    for skin in 1 XPBlue MacOS Dark HighContrast; do
        printf '[data]\r\nskinfile=%s\r\n' "$skin" >"$program/Velmora_skinfile.ini"
        start_velmora QT_SCALE_FACTOR="$scale"
        main=$(find_window '^Velmora Media Repair Studio$')
        gone_window '^形式溅$'
        name="skins/${skin/#1/first-run}-${scale}x"
        add_files "$home/Clips" "${clips[@]}"
        keys F7
        sleep 4
        keys Home Down
        main_shot "$name-main"
        menu 2
        shot_over "$name-tools-menu" "$main"
        keys Escape Escape
        keys F9
        prefs=$(find_window '^偏爱$')
        keys ctrl+Tab ctrl+Tab ctrl+Tab
        shot "$name-preferences-output" "$prefs"
        keys Escape
        gone_window '^偏爱$'
        menu 4 Up Return
        about=$(find_window '^About$')
        shot "$name-about" "$about"
        keys Escape
        gone_window '^About$'
        kill "$velmora"
        wait "$velmora" || true
    done
done
echo "Pictures in $out; the manual's in $help_dir."
