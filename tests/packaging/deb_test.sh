#!/usr/bin/env bash
# Builds the Debian package of the build and checks its file list and control fields.
# Usage: deb_test.sh <build folder>
set -euo pipefail
build=$1
app_id=org.example.Velmora
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log") || {
    cat "$work/cpack.log" >&2
    fail "cpack failed"
}
debs=("$work"/velmora_*.deb)
[ -f "${debs[0]}" ] || fail "no .deb written"
deb=${debs[0]}

dpkg-deb -c "$deb" >"$work/files"
has() {
    grep -qE "$1" "$work/files" || fail "package lacks $1"
}
has '^-rwxr-xr-x .* \./usr/lib/velmora/velmora$'
has ' \./usr/lib/velmora/OK\.wav$'
has ' \./usr/lib/velmora/face/1a\.jpg$'
has '^l.* \./usr/bin/velmora -> \.\./lib/velmora/velmora$'
has '^-rwxr-xr-x .* \./usr/lib/velmora/velmora-cli$'
has '^l.* \./usr/bin/velmora-cli -> \.\./lib/velmora/velmora-cli$'
has ' \./usr/share/man/man1/velmora-cli\.1$'
has ' \./usr/share/bash-completion/completions/velmora-cli$'
has " \./usr/share/applications/$app_id\.desktop$"
has " \./usr/share/metainfo/$app_id\.metainfo\.xml$"
has " \./usr/share/icons/hicolor/scalable/apps/$app_id\.svg$"
has " \./usr/share/icons/hicolor/48x48/apps/$app_id\.png$"
has " \./usr/share/icons/hicolor/256x256/apps/$app_id\.png$"
# Nothing outside /usr, and no settings file shipped that would shadow the user's.
if grep -vE ' \./(usr(/.*)?)?$' "$work/files"; then
    fail "files outside /usr"
fi
if grep -q 'option\.ini' "$work/files"; then
    fail "option.ini is packed"
fi

[ "$(dpkg-deb -f "$deb" Package)" = velmora ] || fail "Package field"
[ "$(dpkg-deb -f "$deb" Version)" = 1.0 ] || fail "Version field"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6multimedia6 libjpeg62-turbo qt6-qpa-plugins xdg-utils \
    'fonts-arphic-uming | fonts-wqy-microhei'; do
    [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
echo "package $(basename "$deb") checked"
