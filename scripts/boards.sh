#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The boards of this tree, one a line in alphabetical order: every folder of board/
# with a CMakeLists.txt but common, as cmake/boards.cmake finds them.
#   scripts/boards.sh
set -euo pipefail
cd "$(dirname "$0")/../board"
for list in */CMakeLists.txt; do
    [ "${list%%/*}" = common ] || echo "${list%%/*}"
done | LC_ALL=C sort
