#!/usr/bin/env bash
# Shared by run.sh and test.sh: install the missing Debian packages, then configure and build.
# Sourced, not run: the caller has set -euo pipefail and cd'ed to the repository root.

VELMORA_PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-multimedia-dev libjpeg62-turbo-dev libgtest-dev
    xvfb xauth fonts-wqy-microhei fonts-arphic-uming xdg-utils
    libavformat-dev libavcodec-dev libavutil-dev libpng-dev
    libfuse3-dev fuse3 gddrescue parallel groff-base flac xdotool openbox
    desktop-file-utils appstream dpkg-dev file pmccabe ffmpeg mp3val
)
VELMORA_BUILD_DIR="${VELMORA_BUILD_DIR:-build}"

velmora_missing_packages() {
    local pkg
    for pkg in "${VELMORA_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$pkg"
        fi
    done
}

velmora_install_packages() {
    local missing
    missing=$(velmora_missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing: $missing"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    # A fresh machine may still be running its own package updates: wait for their lock.
    local lock=(-o DPkg::Lock::Timeout=900)
    "${sudo[@]}" apt-get "${lock[@]}" update -qq
    # shellcheck disable=SC2086
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get "${lock[@]}" install -y -qq --no-install-recommends $missing
}

# velmora_build [cmake options...]: configures with the options given, then builds.
velmora_build() {
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B "$VELMORA_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" >/dev/null
    cmake --build "$VELMORA_BUILD_DIR" -j"$(nproc)"
}
