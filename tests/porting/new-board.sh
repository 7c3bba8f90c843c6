#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A third board as docs/porting.md has a porter add one, in a scratch copy of this
# tree: a copy of board/TEMPLATE under the name NEW with only the board's name
# inside changed (the QEMU machine that it runs on stays the template's), and
# outside its folder only the line that the guide names, the board's presets in
# the "include" list of CMakePresets.json. The new board's preset configures and
# builds, its on-target tests run on it, and the kit installed from its build has
# the board's files: the board example built with its specs file and with its
# toolchain file runs with its run command.
#   new-board.sh SOURCE_DIR WORK TEMPLATE NEW TEMPLATE_BUILD_DIR
# TEMPLATE_BUILD_DIR is the template board's configured build: the new board must
# run the very on-target tests that it runs.
set -euo pipefail
source_dir=$(realpath "$1") work=$2 template=$3 new=$4 template_build=$(realpath "$5")

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# A step's command, its output kept in WORK/LOG and shown when it fails; a
# compiler or linker warning fails it too.
step() { # log command...
    local log=$work/$1
    shift
    "$@" >"$log" 2>&1 || { tail -60 "$log"; fail "$* (log: $log)"; }
    ! grep -E 'warning:|CMake Warning' "$log" || fail "$* warns (log: $log)"
}

rm -rf "$work"
mkdir -p "$work"
tree=$work/tree
# The tree as checked out: the files that git tracks and the new ones it does not
# ignore, in a repository of their own, so that git tells what the port changed.
mkdir -p "$tree"
(cd "$source_dir" && git ls-files -z -co --exclude-standard) | (
    cd "$source_dir"
    while IFS= read -r -d '' file; do
        [ ! -e "$file" ] || printf '%s\0' "$file"
    done
) | (cd "$source_dir" && xargs -0 cp --parents -t "$tree")
git_in_tree() { git -C "$tree" -c user.name=porter -c user.email=porter@example.org "$@"; }
step git-init.log git_in_tree init -q
step git-base.log git_in_tree add -A
step git-commit.log git_in_tree commit -qm "the tree before the port"

# The port: the folder, and the one line.
cp -r "$tree/board/$template" "$tree/board/$new"
grep -rlZ -- "$template" "$tree/board/$new" | xargs -0 sed -i -e "s/$template/$new/g" -e "s/-M $new /-M $template /"
grep -q -- "-M $template " "$tree/board/$new/run.sh" || fail "the new board's run.sh names no QEMU machine"
sed -i "s|^\( *\)\"cmake/presets-base.json\",\$|&\n\1\"board/$new/presets.json\",|" "$tree/CMakePresets.json"

# Nothing else changed: one line added to CMakePresets.json, the new folder.
changed=$(git_in_tree status --porcelain)
[ "$changed" = " M CMakePresets.json
?? board/$new/" ] || fail "the port changed more than the folder and the presets' line: $changed"
added=$(git_in_tree diff --numstat CMakePresets.json)
[ "$added" = "1	0	CMakePresets.json" ] || fail "CMakePresets.json: $added, not one line added"

# Configured, built and tested as every board is (a preset of its own).
cd "$tree"
step configure.log cmake --preset "$new"
grep -q "DEVKIT_BOARD=\"$new\"" "$work/configure.log" || fail "the preset $new does not set DEVKIT_BOARD"
step build.log cmake --build --preset "$new"
# The on-target tests (label board; the kit's tests, label kit, are every board's).
step tests.log ctest --preset "$new" -L board -LE kit
# Every on-target test ran, on the new board: the shared ones and its own.
# The names of a build's on-target tests of a board, without the board's prefix.
board_tests() { # ctest-arguments... board
    local board=${*: -1}
    ctest "${@:1:$#-1}" -L board -LE kit -N | sed -nE "s/^ *Test +#[0-9]+: $board\.([^ ]+)\$/\1/p" | sort
}
board_tests --preset "$new" "$new" >"$work/tests-new.txt"
board_tests --test-dir "$template_build" "$template" >"$work/tests-template.txt"
listed=$(wc -l <"$work/tests-new.txt")
[ "$listed" -gt 0 ] && cmp -s "$work/tests-new.txt" "$work/tests-template.txt" ||
    fail "the on-target tests on $new are not those on $template: $(diff "$work/tests-template.txt" "$work/tests-new.txt" | tr '\n' ' ')"
grep -qE "Test +#[0-9]+: $new\.kept_time " "$work/tests.log" || fail "the board's own test did not run"
grep -qE "^100% tests passed, 0 tests failed out of $listed\$" "$work/tests.log" ||
    fail "the on-target tests on $new: $(grep -E 'tests passed' "$work/tests.log")"

# The kit, installed from the new board's build: the board's files beside the others.
kit=$work/kit
step kit-build.log cmake --build --preset "$new" --target kit
step kit-install.log cmake --install "build/$new" --prefix "$kit"
lib=$kit/lib/mipsel-none-elf/lib
for file in "bin/$new-run" "share/man/man1/$new-run.1.gz" "lib/mipsel-none-elf/lib/$new/crt0.o" \
    "lib/mipsel-none-elf/lib/$new/lib$new.a" "lib/mipsel-none-elf/lib/$new/lib${new}_nano.a" \
    "lib/mipsel-none-elf/lib/$new/$new.ld" "lib/mipsel-none-elf/lib/$new/$new.specs" \
    "lib/mipsel-none-elf/lib/$new/$new-toolchain.cmake" "bin/$template-run"; do
    [ -f "$kit/$file" ] || fail "the kit has no $file"
done
zcat "$kit/share/man/man1/$new-run.1.gz" | grep -q "^$new-run \\\\- run a bare-metal program" ||
    fail "the manual page of $new-run does not name it"

# The board example from the kit alone, for the new board: specs file and CMake.
example=$work/example
mkdir -p "$example"
cp -r "$tree/examples/board-clock/." "$example/"
step example-cc.log mipsel-linux-gnu-gcc -specs="$lib/$new/$new.specs" -O2 "$example/clock.c" -o "$example/clock.elf"
step example-cmake.log cmake -S "$example" -B "$example/build" -G Ninja --toolchain "$lib/$new/$new-toolchain.cmake"
step example-cmake-build.log cmake --build "$example/build"
for elf in "$example/clock.elf" "$example/build/clock.elf"; do
    "$kit/bin/$new-run" --timeout 60 --match '^alarm: SIGALRM came$' "$elf" >"$elf.console" 2>&1 ||
        { cat "$elf.console"; fail "$elf on $new"; }
done
# The template's run command refuses the new board's program, by its name.
status=0
"$kit/bin/$template-run" --timeout 60 "$example/clock.elf" >"$work/refused.out" 2>&1 || status=$?
if [ "$status" -ne 126 ] || ! grep -q "is a program for the $new board" "$work/refused.out"; then
    cat "$work/refused.out"
    fail "$template-run took a program for $new"
fi

# The scratch build is large: only the logs stay.
rm -rf "$tree/build" "$kit" "$example/build"
echo "the board $new, a copy of $template with its name changed, configured, built, tested and installed"
