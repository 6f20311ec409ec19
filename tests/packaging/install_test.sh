#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the tree and its desktop files, then starts
# the installed launcher offscreen and closes it with SIGTERM, which runs the close sequence.
# Usage: install_test.sh <build folder> <source folder>
set -euo pipefail
build=$1
source=$2
app_id=org.example.Velmora
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for path in bin/velmora lib/velmora/velmora bin/velmora-cli share/man/man1/velmora-cli.1 \
    share/bash-completion/completions/velmora-cli \
    "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$app_id.svg" \
    "share/icons/hicolor/48x48/apps/$app_id.png" \
    "share/icons/hicolor/256x256/apps/$app_id.png"; do
    [ -e "$prefix/$path" ] || fail "$path is not installed"
done
for program in velmora velmora-cli; do
    [ "$(readlink "$prefix/bin/$program")" = "../lib/velmora/$program" ] ||
        fail "bin/$program is not a relative link to the program"
done
# The program folder holds every data file, byte for byte.
(cd "$source/data" && find . -type f) | while read -r file; do
    cmp -s "$source/data/$file" "$prefix/lib/velmora/$file" || fail "data file $file differs"
done
file "$prefix/share/icons/hicolor/48x48/apps/$app_id.png" | grep -q '48 x 48' ||
    fail "48 px icon has the wrong size"
file "$prefix/share/icons/hicolor/256x256/apps/$app_id.png" | grep -q '256 x 256' ||
    fail "256 px icon has the wrong size"

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"

# The command-line program runs from bin without the program folder or a display; its manual
# page has no formatting warnings; its completion offers the commands and each command's options.
"$prefix/bin/velmora-cli" --version | grep -qx 'velmora-cli [0-9.]*' || fail "velmora-cli --version"
env -u DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/velmora-cli" --help | grep -q '^Usage: velmora-cli' ||
    fail "velmora-cli --help"
warnings=$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/velmora-cli.1" 2>&1)
[ -z "$warnings" ] || fail "manual page: $warnings"
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _velmora_cli
             printf "%s\n" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/velmora-cli" "$@"
}
[ "$(complete_words velmora-cli "" | LC_ALL=C sort | tr '\n' ' ')" = "--help --version check fix repair report " ] ||
    fail "completion of the command: $(complete_words velmora-cli "")"
[ "$(complete_words velmora-cli report m)" = merge ] || fail "completion of report merge"
complete_words velmora-cli fix --v | grep -qx -- --verify || fail "completion of fix's options"
complete_words velmora-cli check --v | grep -q . && fail "check offers fix's --verify"
[ "$(complete_words velmora-cli repair --o)" = --output ] || fail "completion of repair's options"
# Through the link in bin/, the command line finds its texts beside the program.
said=$("$prefix/bin/velmora-cli" repair -q "$work/gone.mp3") && fail "repair of a missing file exits with 0"
[[ $said == *"Not repaired: the file cannot be read"* ]] ||
    fail "velmora-cli repair does not speak from its English language file: $said"

# The installed program in a home of its own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
"$prefix/bin/velmora" >"$work/out.log" 2>&1 &
pid=$!
# Up once it has taken over SIGTERM (bit 15 of the caught-signal mask), which it does when the
# main window's show sequence has run, just before the event loop starts.
up=
for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status")
    if (((16#$mask >> 14) & 1)); then
        up=1
        break
    fi
    sleep 0.1
done
[ -n "$up" ] || {
    cat "$work/out.log" >&2
    fail "the installed program did not come up"
}
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the installed program ended on its own"
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
pid=
cat "$work/out.log"
[ "$rc" -eq 0 ] || fail "exit status $rc after SIGTERM"
# The close sequence saved the options beside the executable: the prefix is writable.
grep -q 'OutputDirOption=' "$prefix/lib/velmora/option.ini" ||
    fail "the close sequence did not save option.ini in the program folder"
echo "installed launcher came up and closed cleanly"
