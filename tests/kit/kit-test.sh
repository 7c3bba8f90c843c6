#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The kit as its users take it. Steps, each a CTest test (tests/kit/CMakeLists.txt):
#   install            cmake --install into a fresh prefix: the files of layout-KIT.txt and
#                      nothing else; with DESTDIR nothing outside the prefix; the version file
#   package            cpack: the .tar.gz and the .deb, their metadata and paths
#   board ROOT         the board example from the kit alone: the one-line specs build
#   simulator ROOT     (C -O2, C++ -O0, C -Os) and CMake, or pkg-config and CMake; run, checked
# ROOT is where the kit comes from: prefix (the install), tgz (the unpacked archive)
# or deb (the package extracted with dpkg-deb -x). Each example is copied into a folder
# of its own and built there; no include, library, script or specs path of its build
# may point into this source tree (the build tree lies inside it) outside the kit.
# Environment (set by CTest): KIT (malta or hookreg), KIT_VERSION, KIT_SOURCE_DIR,
# KIT_BUILD_DIR, KIT_WORK.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(realpath "$KIT_SOURCE_DIR")
work=$KIT_WORK
mkdir -p "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The Debian package's name and architecture, and the archive's top folder.
case "$KIT" in
malta) deb_name=devkit-malta-mipsel-none-elf deb_arch=all tgz_top=devkit-malta-$KIT_VERSION-mipsel-none-elf ;;
hookreg) deb_name=libhookreg-dev deb_arch=i386 tgz_top=hookreg-$KIT_VERSION-i386 ;;
*) fail "unknown kit '$KIT'" ;;
esac
deb_file=${deb_name}_$KIT_VERSION-1_$deb_arch.deb

# The installed files, relative to the prefix, sorted.
list_files() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

expect_layout() { # folder what
    local want
    want=$(LC_ALL=C sort "$here/layout-$KIT.txt")
    diff -u <(echo "$want") <(list_files "$1") || fail "$2: the files differ from layout-$KIT.txt"
}

# Every path that a build's commands (LOG) give the compiler or linker must lie in
# the kit (KITDIR) or the example's own folder (OWN), or outside this source tree.
# At least one must lie in the kit.
check_paths() { # log kitdir own
    local log=$1 kitdir own word path n_kit=0 bad=0
    kitdir=$(realpath "$2") own=$(realpath "$3")
    for word in $(tr "'\"=" '   ' <"$log"); do
        case "$word" in
        -I/* | -L/* | -T/*) path=${word:2} ;;
        /*) path=$word ;;
        *) continue ;;
        esac
        path=$(realpath -m "$path")
        case "$path" in
        "$kitdir" | "$kitdir"/*) n_kit=$((n_kit + 1)) ;;
        "$own" | "$own"/*) ;;
        "$source_dir" | "$source_dir"/*)
            echo "path into the source or build tree: $word" >&2
            bad=1
            ;;
        esac
    done
    [ "$bad" -eq 0 ] || fail "the build of $own uses files outside the kit (commands in $log)"
    [ "$n_kit" -gt 0 ] || fail "the build of $own uses nothing of the kit at $kitdir"
}

# A fresh copy of an example in WORK/NAME/src, built in WORK/NAME/build.
fresh_example() { # example name
    local dir=$work/$2
    rm -rf "$dir"
    mkdir -p "$dir"
    cp -r "$source_dir/examples/$1" "$dir/src"
    echo "$dir"
}

# Where the kit lies for ROOT: the prefix of an install, an unpacked archive or an
# extracted package (as a user would have it, the specs file pointed at it as the
# README says).
kit_root() { # root
    case "$1" in
    prefix) echo "$work/prefix" ;;
    tgz)
        local dir=$work/unpacked-tgz
        rm -rf "$dir"
        mkdir -p "$dir"
        tar -xzf "$work/packages/$tgz_top.tar.gz" -C "$dir"
        relocate "$dir/$tgz_top"
        echo "$dir/$tgz_top"
        ;;
    deb)
        local dir=$work/extracted-deb
        rm -rf "$dir"
        dpkg-deb -x "$work/packages/$deb_file" "$dir"
        relocate "$dir/usr"
        echo "$dir/usr"
        ;;
    *) fail "unknown root '$1'" ;;
    esac
}

# The README's command for a Malta kit used from elsewhere than its install prefix.
relocate() { # kit
    local kit=$1
    [ "$KIT" = malta ] || return 0
    local board
    for board in malta mipssim; do
        sed -i "/^\*devkit_${board}_kit:/{n;s|.*|$kit/lib/mipsel-none-elf|}" \
            "$kit/lib/mipsel-none-elf/lib/$board/$board.specs"
    done
}

step_install() {
    local prefix=$work/prefix dest=$work/destdir
    rm -rf "$prefix" "$dest"
    cmake --install "$KIT_BUILD_DIR" --prefix "$prefix" >"$work/install.log"
    expect_layout "$prefix" "install into $prefix"

    # With DESTDIR every file lands below DESTDIR/PREFIX.
    DESTDIR=$dest cmake --install "$KIT_BUILD_DIR" --prefix /opt/kit-test >"$work/install-destdir.log"
    local outside
    outside=$(cd "$dest" && find . -mindepth 1 -not -path './opt' -not -path './opt/kit-test' \
        -not -path './opt/kit-test/*')
    [ -z "$outside" ] || fail "install with DESTDIR wrote outside the prefix: $outside"
    expect_layout "$dest/opt/kit-test" "install with DESTDIR"

    # The CMake package's version file accepts the same major version only.
    local version_file
    version_file=$(find "$prefix" -name '*-config-version.cmake')
    local wanted result
    for wanted in "$KIT_VERSION:TRUE" "${KIT_VERSION%%.*}.0:TRUE" "$((${KIT_VERSION%%.*} + 1)).0:FALSE" \
        "99.0.0:FALSE"; do
        result=$(cmake -DVERSION_FILE="$version_file" -DWANTED="${wanted%%:*}" -P "$here/version-check.cmake" 2>&1)
        [ "$result" = "${wanted##*:}" ] ||
            fail "version file: $KIT_VERSION for a wanted ${wanted%%:*} gives '$result', not ${wanted##*:}"
    done
}

step_package() {
    local out=$work/packages
    rm -rf "$out"
    cpack --config "$KIT_BUILD_DIR/CPackConfig.cmake" -B "$out" >"$work/cpack.log" ||
        { cat "$work/cpack.log"; fail "cpack"; }
    [ -f "$out/$deb_file" ] || fail "no $deb_file in $out: $(ls "$out")"
    [ -f "$out/$tgz_top.tar.gz" ] || fail "no $tgz_top.tar.gz in $out: $(ls "$out")"

    local field want
    for field in "Package:$deb_name" "Version:$KIT_VERSION-1" "Architecture:$deb_arch"; do
        want=${field#*:}
        [ "$(dpkg-deb --field "$out/$deb_file" "${field%%:*}")" = "$want" ] ||
            fail "the .deb's ${field%%:*} is not $want: $(dpkg-deb --info "$out/$deb_file")"
    done
    for field in Maintainer Description Section; do
        [ -n "$(dpkg-deb --field "$out/$deb_file" "$field")" ] || fail "the .deb has no $field"
    done
    if [ "$KIT" = malta ]; then
        dpkg-deb --field "$out/$deb_file" Depends | grep -qw gcc-mipsel-linux-gnu ||
            fail "the .deb does not depend on the compiler its specs file names"
    fi

    # The same files as an install: below /usr in the package, below the top folder
    # in the archive; owned by root in the package.
    local files
    files=$(dpkg-deb --contents "$out/$deb_file" | awk '$1 !~ /^d/ {print $6}' |
        sed 's|^\./usr/||' | LC_ALL=C sort)
    diff -u <(LC_ALL=C sort "$here/layout-$KIT.txt") <(echo "$files") ||
        fail "the .deb's files are not those of an install below /usr"
    dpkg-deb --contents "$out/$deb_file" | awk '$2 != "root/root" {print; bad=1} END {exit bad}' ||
        fail "files in the .deb not owned by root"
    files=$(tar -tzf "$out/$tgz_top.tar.gz" | grep -v '/$' | sed "s|^$tgz_top/||" | LC_ALL=C sort)
    diff -u <(LC_ALL=C sort "$here/layout-$KIT.txt") <(echo "$files") ||
        fail "the archive's files are not those of an install below $tgz_top/"
}

# The board example's console, checked line by line.
check_board_output() { # transcript
    local line
    while IFS= read -r line; do
        grep -Eq -- "$line" "$1" || fail "no line of the console ($1) matches /$line/"
    done <<'EOF'
^time of day from the board's clock: 2026-01-01 00:00:0[0-9]\.[0-9]{6} UTC$
^time of day set to: 2026-06-01 12:00:00\.0000[0-9]{2} UTC$
^periodic work every 100 ms from a handler, alarm by SIGALRM in 550 ms$
^alarm: SIGALRM came$
^periodic work ran 5 times before the alarm, the latest [0-9]+ us late$
^next periodic run was due in 50 ms; periodic work stopped$
^time of day at the alarm: 2026-06-01 12:00:00\.55[0-9]{4} UTC$
EOF
}

run_on_board() { # kit board elf
    "$1/bin/$2-run" --timeout 60 "$3" >"$3.console" || { cat "$3.console"; fail "$3 on $2"; }
    check_board_output "$3.console"
}

step_board() {
    local kit dir
    kit=$(kit_root "$1")
    dir=$(fresh_example board-clock "board-$1")
    cd "$dir"
    cp src/clock.c src/clock.cpp

    # The same source for every board: only the specs file, or the toolchain file,
    # names the board.
    local board
    for board in malta mipssim; do
        local specs=$kit/lib/mipsel-none-elf/lib/$board/$board.specs
        # The one-line build: C and C++, any optimisation level, no other flag.
        local build
        for build in "clock.c -O2" "clock.cpp -O0" "clock.c -Os"; do
            set -- $build
            local elf=$dir/$board-${1%.*}-${1##*.}$2.elf
            mipsel-linux-gnu-gcc -v -specs="$specs" "$2" "src/$1" -o "$elf" >"$elf.log" 2>&1 ||
                { cat "$elf.log"; fail "mipsel-linux-gnu-gcc -specs=$specs $2 $1"; }
            check_paths "$elf.log" "$kit" "$dir"
            run_on_board "$kit" "$board" "$elf"
        done

        # CMake: the board's toolchain file and find_package.
        cmake -S src -B "build-$board" -G Ninja \
            --toolchain "$kit/lib/mipsel-none-elf/lib/$board/$board-toolchain.cmake" \
            >"configure-$board.log" 2>&1 || { cat "configure-$board.log"; fail "configure with the toolchain file"; }
        cmake --build "build-$board" -v >"build-$board.log" 2>&1 || { cat "build-$board.log"; fail "build with CMake"; }
        check_paths "build-$board.log" "$kit" "$dir"
        run_on_board "$kit" "$board" "$dir/build-$board/clock.elf"
    done
}

step_simulator() {
    local kit dir
    kit=$(kit_root "$1")
    dir=$(fresh_example simulator "simulator-$1")
    cd "$dir"

    # pkg-config, found through the kit's .pc file wherever the kit lies.
    export PKG_CONFIG_PATH=$kit/lib/i386-linux-gnu/pkgconfig
    [ "$(pkg-config --modversion hookreg)" = "$KIT_VERSION" ] || fail "hookreg.pc's version"
    local flags
    flags=$(pkg-config --cflags --libs hookreg)
    mkdir -p pc
    i686-linux-gnu-gcc -v -static src/sim.c $flags -o pc/sim >pc/build.log 2>&1 ||
        { cat pc/build.log; fail "i686-linux-gnu-gcc with pkg-config's flags ($flags)"; }
    echo "$flags" >>pc/build.log
    check_paths pc/build.log "$kit" "$dir"
    pc/sim >pc/output || fail "the simulator built with pkg-config"
    diff -u "$here/simulator.expected" pc/output || fail "the simulator's output (pkg-config)"

    # CMake: find_package.
    cmake -S src -B build -G Ninja -DCMAKE_C_COMPILER=i686-linux-gnu-gcc -DCMAKE_PREFIX_PATH="$kit" \
        >configure.log 2>&1 || { cat configure.log; fail "configure with find_package"; }
    cmake --build build -v >build.log 2>&1 || { cat build.log; fail "build with CMake"; }
    check_paths build.log "$kit" "$dir"
    build/sim >build/output || fail "the simulator built with CMake"
    diff -u "$here/simulator.expected" build/output || fail "the simulator's output (CMake)"
}

step=${1:?step}
shift
case "$step" in
install | package | board | simulator) "step_$step" "$@" ;;
*) fail "unknown step '$step'" ;;
esac
echo "kit $KIT: $step $* passed"
