#!/usr/bin/env bash
# Install what is missing, build with every compiler warning an error, and run the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
velmora_install_packages
velmora_build -DVELMORA_WARNINGS_AS_ERRORS=ON
export QT_QPA_PLATFORM=offscreen
cd "$VELMORA_BUILD_DIR"
exec ctest --output-on-failure -j"$(nproc)" --timeout 300
