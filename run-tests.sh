#!/usr/bin/env bash
# Runs every test on every target: configure, build and test each CMake preset.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
for preset in host i386 mipsel malta; do
    echo "=== $preset"
    cmake --workflow --preset "$preset"
done
