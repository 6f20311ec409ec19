#!/usr/bin/env bash
# Install what is missing, build (Release) and start Velmora from its build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
velmora_install_packages
velmora_build
exec "$VELMORA_BUILD_DIR/velmora" "$@"
