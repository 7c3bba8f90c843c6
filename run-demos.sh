#!/usr/bin/env bash
# The main job: builds both components for their targets and runs the demos.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
for preset in i386 mipsel; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done
