#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Points every board's specs file of the kit (lib/BOARD/BOARD.specs, this script's
# folder and its siblings) at the kit this script lies in: for a kit moved or
# unpacked elsewhere than where it was installed. A specs file cannot find itself;
# it names its kit's folder on the line after *devkit_BOARD_kit:, a backslash
# before each space or backslash, as GCC reads one word. One run serves every board.
set -eu
case "${1:-}" in
-h | --help) echo "usage: $0   points every board's specs file of the kit at the kit it lies in"; exit 0 ;;
"") ;;
*) echo "usage: $0   (no arguments)" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
lib=$(cd "$here/.." && pwd)
kit=$(cd "$lib/.." && pwd)
for dir in "$lib"/*/; do
    board=$(basename "$dir")
    specs=$lib/$board/$board.specs
    [ -f "$specs" ] || continue
    new=$specs.new.$$
    trap 'rm -f "$new"' EXIT
    KIT=$kit NAME="*devkit_${board}_kit:" awk '
        BEGIN { kit = ENVIRON["KIT"]; gsub(/[\\ ]/, "\\\\&", kit) }
        after_name { print kit; after_name = 0; next }
        $0 == ENVIRON["NAME"] { after_name = 1 }
        { print }' "$specs" >"$new"
    cat "$new" >"$specs"
    rm -f "$new"
    echo "$board.specs now names $kit"
done
