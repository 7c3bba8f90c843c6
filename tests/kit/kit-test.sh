#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The kit as its users take it. Steps, each a CTest test (tests/kit/CMakeLists.txt):
#   install            cmake --install into a fresh prefix: the files of layout-KIT.txt and
#                      nothing else; with DESTDIR nothing outside the prefix; the version file
#   package            cpack: the .tar.gz and the .deb, their files, the .deb's fields
#                      (dpkg-deb --info), copyright and changelog; lintian finds nothing
#   board ROOT         the board example from the kit alone: the one-line specs build
#   simulator ROOT     (C -O2, C++ -O0, C -Os) and CMake, or pkg-config and CMake; run, checked
#   programs ROOT      board programs in standard C and C++ (tests/kit/programs), built with
#                      the specs file alone and run; their endings and exit statuses
#   runner ROOT        the run command: the program's status, a fault, a time-out, a file
#                      that is no board program, no emulator, bad option values; a batch
#                      debugger session that stops in a timer handler
#   multiarch          the registry's packages for amd64 and i386 installed side by side;
#                      the simulator example built against each, with pkg-config and CMake
# ROOT is where the kit comes from: prefix (the install), tgz (the unpacked archive,
# pointed at its folder as the README says), deb (the package installed by dpkg into a
# scratch root of its own, with its own database) or, for the board, spaced (an install
# and a moved kit, each in a folder whose name has a space). Each example is copied into
# a folder of its own and built there; no include, library, script or specs path of its
# build may point into this source tree (the build tree lies inside it) outside the kit.
# Environment (set by CTest): KIT (board or hookreg), KIT_VERSION, KIT_SOURCE_DIR,
# KIT_BUILD_DIR, KIT_WORK; for the board kit KIT_BOARDS (its boards' names, the
# folders of board/); for hookreg KIT_ARCH (i386, amd64), KIT_TRIPLET (its
# multiarch folder) and KIT_C_COMPILER.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(realpath "$KIT_SOURCE_DIR")
work=$KIT_WORK
mkdir -p "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The Debian package's name, architecture, fields and the archive's top folder; the
# pkg-config that searches the architecture's multiarch folder.
case "$KIT" in
board)
    read -ra boards <<<"$KIT_BOARDS"
    [ ${#boards[@]} -gt 0 ] || fail "no boards in KIT_BOARDS"
    deb_name=devkit-malta-mipsel-none-elf deb_arch=all tgz_top=devkit-malta-$KIT_VERSION-mipsel-none-elf
    # The GCC major version that the specs file names (.../gcc-cross/mipsel-linux-gnu/N/include),
    # of the C and the C++ cross compiler.
    gcc_major=$(mipsel-linux-gnu-gcc -dumpversion | cut -d. -f1)
    fields=("Multi-Arch:no" "Section:devel" "Recommends:qemu-system-mips" "Suggests:gdb-multiarch"
        "Depends:gcc-$gcc_major-mipsel-linux-gnu, gcc-mipsel-linux-gnu (>= 4:$gcc_major), gcc-mipsel-linux-gnu (<< 4:$((gcc_major + 1))), g++-$gcc_major-mipsel-linux-gnu, g++-mipsel-linux-gnu (>= 4:$gcc_major), g++-mipsel-linux-gnu (<< 4:$((gcc_major + 1)))")
    ;;
hookreg)
    deb_name=libhookreg-dev deb_arch=$KIT_ARCH tgz_top=hookreg-$KIT_VERSION-$KIT_ARCH
    fields=("Multi-Arch:same" "Section:libdevel" "Depends:" "Suggests:")
    case "$KIT_ARCH" in
    i386) pkg_config=i686-linux-gnu-pkg-config ;;
    amd64) pkg_config=pkg-config ;;
    *) fail "unknown architecture '$KIT_ARCH'" ;;
    esac
    ;;
*) fail "unknown kit '$KIT'" ;;
esac
deb_file=${deb_name}_$KIT_VERSION-1_$deb_arch.deb
# The files that only the Debian package has, below /usr.
deb_only="share/doc/$deb_name/changelog.Debian.gz
share/lintian/overrides/$deb_name"

# The installed files, relative to the prefix, sorted.
list_files() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

# The files of layout-KIT.txt, the registry's in its architecture's folder; with an
# argument, the Debian package's own files too. The board kit has those of
# layout-each-board.txt for each board, and its C++ headers are those that the
# build of its C++ library installed, every one.
layout() { # [deb]
    {
        sed "s|/TRIPLET/|/${KIT_TRIPLET:-}/|" "$here/layout-$KIT.txt"
        [ -z "${1:-}" ] || echo "$deb_only"
        if [ "$KIT" = board ]; then
            local board
            for board in "${boards[@]}"; do
                sed "s|BOARD|$board|g" "$here/layout-each-board.txt"
            done
            list_files "$KIT_BUILD_DIR/libstdc++/install/include" | sed 's|^|lib/mipsel-none-elf/include/|'
        fi
    } | LC_ALL=C sort
}

expect_layout() { # folder what
    diff -u <(layout) <(list_files "$1") || fail "$2: the files differ from layout-$KIT.txt"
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
        local dir=$work/scratch-root
        scratch_root "$dir" "$work/packages/$deb_file"
        relocate "$dir/usr"
        echo "$dir/usr"
        ;;
    *) fail "unknown root '$1'" ;;
    esac
}

# The README's command for a board kit used from elsewhere than its install
# prefix: one run of one board's relocate.sh points every board's specs file at it.
relocate() { # kit
    local kit=$1
    [ "$KIT" = board ] || return 0
    local out
    out=$("$kit/lib/mipsel-none-elf/lib/${boards[0]}/relocate.sh") || fail "relocate.sh in $kit"
    local board
    for board in "${boards[@]}"; do
        grep -Fqx "$board.specs now names $kit/lib/mipsel-none-elf" <<<"$out" || fail "relocate.sh: $out"
    done
}

# A scratch root with a dpkg database of its own, the packages installed into it by
# dpkg: nothing outside it changes. Its dependencies (the compilers, QEMU) are this
# machine's, not the root's.
scratch_root() { # root debs...
    local root=$1
    shift
    rm -rf "$root"
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
    : >"$root/var/lib/dpkg/status"
    dpkg --root="$root" --add-architecture i386
    dpkg --root="$root" --log="$root/var/log/dpkg.log" --force-depends --force-not-root \
        -i "$@" >"$root/dpkg.out" 2>&1 || { cat "$root/dpkg.out"; fail "dpkg -i $* into $root"; }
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

    # No installed file names the source or the build tree: the paths in objects
    # and in assertion texts are mapped as reproducible builds map them.
    local tree named
    for tree in "$source_dir" "$(realpath "$KIT_BUILD_DIR")"; do
        named=$(grep -rlF -- "$tree" "$dest" || true)
        [ -z "$named" ] || fail "installed files name $tree: $named"
    done

    # The CMake package's version file accepts the same major version only.
    local version_file pointer_size=4
    version_file=$(find "$prefix" -name '*-config-version.cmake')
    [ "${KIT_ARCH:-}" != amd64 ] || pointer_size=8
    local wanted result
    for wanted in "$KIT_VERSION:TRUE" "${KIT_VERSION%%.*}.0:TRUE" "$((${KIT_VERSION%%.*} + 1)).0:FALSE" \
        "99.0.0:FALSE"; do
        result=$(cmake -DVERSION_FILE="$version_file" -DWANTED="${wanted%%:*}" -DPOINTER_SIZE=$pointer_size -P "$here/version-check.cmake" 2>&1)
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
    local deb=$out/$deb_file

    # The fields: each NAME:VALUE as given (an empty VALUE: no such field; dpkg reads
# a missing Multi-Arch as "no").
    local field name want got
    for field in "Package:$deb_name" "Version:$KIT_VERSION-1" "Architecture:$deb_arch" \
        "Maintainer:MIPS32 development kit maintainers <devkit@example.org>" "Priority:optional" \
        "${fields[@]}"; do
        name=${field%%:*} want=${field#*:}
        got=$(dpkg-deb --field "$deb" "$name")
        [ "$got" = "$want" ] || fail "the .deb's $name is '$got', not '$want': $(dpkg-deb --info "$deb")"
    done
    [ "$(dpkg-deb --field "$deb" Installed-Size)" -gt 0 ] || fail "the .deb has no Installed-Size"
    # A synopsis under 80 characters, then a description of lines that fit 80 columns.
    local synopsis
    synopsis=$(dpkg-deb --field "$deb" Description | sed -n 1p) # sed reads to the end: no SIGPIPE
    if [ -z "$synopsis" ] || [ ${#synopsis} -ge 80 ]; then fail "the synopsis '$synopsis'"; fi
    dpkg-deb --field "$deb" Description | awk 'NR > 1 && (length > 80 || !/^ /) {bad=1} END {exit bad || NR < 3}' ||
        fail "the description is missing or has lines over 80 columns"

    # lintian: no error and no warning (overrides, each with its reason, in the package).
    lintian --fail-on error,warning "$deb" >"$work/lintian.out" 2>&1 || { cat "$work/lintian.out"; fail "lintian $deb"; }
    ! grep -E '^[EW]: ' "$work/lintian.out" || fail "lintian finds errors or warnings in $deb"

    # The same files as an install, with the package's own: below /usr in the package,
    # below the top folder in the archive; owned by root in the package.
    local files
    files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort)
    diff -u <(layout deb) <(echo "$files") || fail "the .deb's files are not those of an install below /usr"
    dpkg-deb --contents "$deb" | awk '$2 != "root/root" {print; bad=1} END {exit bad}' ||
        fail "files in the .deb not owned by root"
    files=$(tar -tzf "$out/$tgz_top.tar.gz" | grep -v '/$' | sed "s|^$tgz_top/||" | LC_ALL=C sort)
    diff -u <(layout) <(echo "$files") || fail "the archive's files are not those of an install below $tgz_top/"

    # The copyright file in Debian's machine-readable format, with the licence; the
    # changelog of this version.
    local unpacked=$work/package-files
    rm -rf "$unpacked"
    dpkg-deb -x "$deb" "$unpacked"
    local doc=$unpacked/usr/share/doc/$deb_name
    sed -n 1p "$doc/copyright" | grep -x 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' >/dev/null ||
        fail "the copyright file is not in the machine-readable format"
    grep -qx 'License: Apache-2.0' "$doc/copyright" || fail "the copyright file names no Apache-2.0 licence"
    zcat "$doc/changelog.Debian.gz" | sed -n 1p | grep "^$deb_name ($KIT_VERSION-1) " >/dev/null ||
        fail "changelog.Debian.gz does not begin with this version"
}

# The board example's console, checked line by line. The alarm counts from the
# tick before setitimer, so it may come up to a tick (50 ms) before 550 ms have
# passed since the clock was set: how far before depends on how long the program
# took from settimeofday to setitimer (less with the nano build's printf).
check_board_output() { # transcript
    local line
    while IFS= read -r line; do
        grep -Eq -- "$line" "$1" || fail "no line of the console ($1) matches /$line/"
    done <<'EOF'
^time of day from the board's clock: 2026-01-01 00:00:0[0-9]\.[0-9]{6} UTC$
^time of day set to: 2026-06-01 12:00:00\.0000[0-9]{2} UTC$
^today by time\(\): Monday 01 June 2026$
^periodic work every 100 ms from a handler, alarm by SIGALRM in 550 ms$
^alarm: SIGALRM came$
^periodic work ran 5 times before the alarm, the latest [0-9]+ us late$
^next periodic run was due in 50 ms; periodic work stopped$
^time of day at the alarm: 2026-06-01 12:00:00\.5[0-9]{5} UTC$
EOF
}

# A one-line build with the kit's specs file, which must print nothing: no warning.
board_cc() { # specs log gcc-arguments...
    board_build mipsel-linux-gnu-gcc "$@"
}

board_cxx() { # specs log g++-arguments...
    board_build mipsel-linux-gnu-g++ "$@"
}

board_build() { # driver specs log arguments...
    local driver=$1 specs=$2 log=$3
    shift 3
    "$driver" -specs="$specs" "$@" >"$log" 2>&1 || { cat "$log"; fail "$driver -specs=$specs $*"; }
    [ ! -s "$log" ] || { cat "$log"; fail "$driver -specs=$specs $* printed something"; }
}

run_on_board() { # kit board elf
    "$1/bin/$2-run" --timeout 60 "$3" >"$3.console" || { cat "$3.console"; fail "$3 on $2"; }
    check_board_output "$3.console"
}

step_board() {
    [ "$1" != spaced ] || { board_spaced; return; }
    local kit dir
    kit=$(kit_root "$1")
    dir=$(fresh_example board-clock "board-$1")
    cd "$dir"
    cp src/clock.c src/clock.cpp

    # The same source for every board: only the specs file, or the toolchain file,
    # names the board.
    local board
    for board in "${boards[@]}"; do
        local specs=$kit/lib/mipsel-none-elf/lib/$board/$board.specs
        # The one-line build: C and C++, any optimisation level, no other flag.
        local build
        for build in "clock.c -O2" "clock.cpp -O0" "clock.c -Os"; do
            set -- $build
            local elf=$dir/$board-${1%.*}-${1##*.}$2.elf driver=mipsel-linux-gnu-gcc
            [ "${1##*.}" != cpp ] || driver=mipsel-linux-gnu-g++
            $driver -v -specs="$specs" "$2" "src/$1" -o "$elf" >"$elf.log" 2>&1 ||
                { cat "$elf.log"; fail "$driver -specs=$specs $2 $1"; }
            ! grep -i 'warning' "$elf.log" || fail "the build of $1 $2 for $board warns"
            check_paths "$elf.log" "$kit" "$dir"
            run_on_board "$kit" "$board" "$elf"
        done

        # The same with newlib's nano build: its specs file second.
        local elf=$dir/$board-clock-nano.elf
        mipsel-linux-gnu-gcc -v -specs="$specs" -specs="${specs%/*}/nano.specs" -O2 src/clock.c -o "$elf" \
            >"$elf.log" 2>&1 || { cat "$elf.log"; fail "the nano build of clock.c for $board"; }
        ! grep -i 'warning' "$elf.log" || fail "the nano build of clock.c for $board warns"
        check_paths "$elf.log" "$kit" "$dir"
        run_on_board "$kit" "$board" "$elf"

        # CMake: the board's toolchain file and find_package.
        cmake -S src -B "build-$board" -G Ninja \
            --toolchain "$kit/lib/mipsel-none-elf/lib/$board/$board-toolchain.cmake" \
            >"configure-$board.log" 2>&1 || { cat "configure-$board.log"; fail "configure with the toolchain file"; }
        cmake --build "build-$board" -v >"build-$board.log" 2>&1 || { cat "build-$board.log"; fail "build with CMake"; }
        ! grep -i 'warning' "build-$board.log" || fail "the CMake build for $board warns"
        check_paths "build-$board.log" "$kit" "$dir"
        run_on_board "$kit" "$board" "$dir/build-$board/clock.elf"
    done
}

# The one-line build from a prefix whose name has a space (and a backslash), as
# installed, then moved to another such folder and pointed at it by relocate.sh.
board_spaced() {
    local top=$work/spaced
    rm -rf "$top"
    mkdir -p "$top"
    local kit="$top/dev kit"
    cmake --install "$KIT_BUILD_DIR" --prefix "$kit" >"$top/install.log"
    local elf board
    for elf in installed moved; do
        for board in "${boards[@]}"; do
            mipsel-linux-gnu-gcc -specs="$kit/lib/mipsel-none-elf/lib/$board/$board.specs" -O2 \
                "$source_dir/examples/board-clock/clock.c" -o "$top/$board-$elf.elf" >"$top/$board-$elf.log" 2>&1 ||
                { cat "$top/$board-$elf.log"; fail "the one-line build for $board from '$kit'"; }
            run_on_board "$kit" "$board" "$top/$board-$elf.elf"
        done
        [ "$elf" = moved ] && break
        mv "$kit" "$top/moved kit\\x"
        kit="$top/moved kit\\x"
        relocate "$kit"
    done
}

# The board programs of tests/kit/programs, as a user builds them: C at -O2 and -Os,
# C++ with the C++ driver at -O0, -O2 and -Os and with the C driver at -O2, and the
# programs' other endings with their statuses.
# The same sources on every board, only the specs or toolchain file changed.
step_programs() {
    local kit board
    kit=$(kit_root "$1")
    for board in "${boards[@]}"; do
        programs_on "$kit" "$board" "$work/programs-$1/$board"
    done
}

programs_on() { # kit board dir
    local kit=$1 board=$2 dir=$3 src=$here/programs
    rm -rf "$dir"
    mkdir -p "$dir"
    local specs=$kit/lib/mipsel-none-elf/lib/$board/$board.specs run=$kit/bin/$board-run
    local nano=$kit/lib/mipsel-none-elf/lib/$board/nano.specs
    cd "$dir"
    # With newlib's full build, and with its nano build (its specs file second,
    # floating-point formats asked for).
    local opt libc
    for libc in full nano; do
        local extra=()
        [ "$libc" = full ] || extra=(-specs="$nano" -u _printf_float)
        for opt in -O2 -Os; do
            local name=libc-$libc$opt
            board_cc "$specs" $name.log "${extra[@]}" "$opt" "$src/libc_test.c" -o $name.elf
            "$run" --timeout 60 --match '^libc checks: 0 failed$' $name.elf >$name.console ||
                { cat $name.console; fail "libc_test.c $opt ($libc) on the board"; }
            grep -qx 'stderr: 5' $name.console || fail "fprintf(stderr, ...) did not reach the console ($libc)"
        done
    done
    # A program that calls nothing carries neither the time service, the RTC, the
    # tick timer, the POSIX time calls, the extension of Count, the 64-bit division,
    # malloc nor stdio's formatter.
    printf 'int main(void) { return 0; }\n' >empty.c
    for libc in full nano; do
        local extra=() linked
        [ "$libc" = full ] || extra=(-specs="$nano")
        board_cc "$specs" empty-$libc.log "${extra[@]}" -O2 empty.c -o empty-$libc.elf
        linked=$(mipsel-linux-gnu-nm --defined-only empty-$libc.elf | awk '{print $3}' |
            grep -xE 'gettimeofday|_sbd_gettod|_sbd_settod|_sbd_inittimer|nanosleep|clock_gettime|alarm|board_elapsed_count|_ZN5board10wake_afterEj|__udivdi3|__umoddi3|_malloc_r|malloc|_vfprintf_r|_vfiprintf_r' || true)
        [ -z "$linked" ] || fail "a program that returns at once links $(echo $linked) ($libc)"
    done
    # A C program links nothing of the C++ library, which both specs files name in
    # the group of libraries: no member of libstdc++.a in the link map.
    local program
    for libc in full nano; do
        local extra=()
        [ "$libc" = full ] || extra=(-specs="$nano" -u _printf_float)
        for program in empty.c "$src/libc_test.c"; do
            local map=c-map-$libc-$(basename "$program" .c)
            board_cc "$specs" $map.log "${extra[@]}" -O2 "$program" -o $map.elf -Wl,-Map=$map.map
            ! grep -F 'libstdc++.a(' $map.map >/dev/null ||
                fail "the C program $(basename "$program") links the C++ library's $(grep -oF 'libstdc++.a(' $map.map | head -1)... ($libc)"
        done
    done
    # The nano build's own newlib.h is the one a program sees with nano.specs.
    mipsel-linux-gnu-gcc -specs="$specs" -specs="$nano" -M "$src/libc_test.c" >nano.deps || fail "the nano headers"
    grep -q "$kit/lib/mipsel-none-elf/include/newlib-nano/newlib.h" nano.deps || fail "nano.specs: no newlib-nano/newlib.h"
    # Floating-point formats are opt-in with the nano build: linked only with -u _printf_float.
    board_cc "$specs" nofloat.log -specs="$nano" -O2 "$src/libc_test.c" -o nofloat.elf
    mipsel-linux-gnu-nm --defined-only libc-nano-O2.elf | grep ' _printf_float$' >/dev/null ||
        fail "no _printf_float with -u _printf_float"
    ! mipsel-linux-gnu-nm --defined-only nofloat.elf | grep ' _printf_float$' >/dev/null || fail "_printf_float linked unasked"

    # No header of the Linux C library or of the compiler's Linux C++ library: the
    # kit's, newlib's, the compiler's own, and in C++ the kit's C++ library's.
    local source header
    for source in libc_test.c cxx_test.cpp; do
        mipsel-linux-gnu-g++ -specs="$specs" -M "$src/$source" >$source.deps ||
            fail "the headers of $source"
        for header in $(tr -d '\\' <$source.deps | tr ' ' '\n' | grep '\.h$\|/c++/' || true); do
            header=$(realpath -m "$header")
            case "$header" in
            "$(realpath -m "$kit")"/lib/mipsel-none-elf/include/c++/*) ;;
            */include/c++/* | /usr/include/* | /usr/mipsel-linux-gnu/include/*) fail "$source includes $header" ;;
            esac
        done
        grep -q "$kit/lib/mipsel-none-elf/include/stdio.h" $source.deps || fail "$source: no stdio.h of the kit"
    done

    # The C++ driver's own -lstdc++ finds the kit's library, not the Linux one: the
    # linker's trace names every archive that it opens.
    mipsel-linux-gnu-g++ -specs="$specs" -O2 "$src/cxx_test.cpp" -o traced.elf -Wl,--trace >traced.log 2>&1 ||
        { cat traced.log; fail "the traced C++ link"; }
    local ours=$kit/lib/mipsel-none-elf/lib/libstdc++.a
    grep -qxF "$ours" traced.log || { cat traced.log; fail "the C++ link did not open $ours"; }
    ! grep 'libstdc++\.a$' traced.log | grep -vxF "$ours" || fail "the C++ link opened another libstdc++.a"
    local build
    # At three levels with the C++ driver, with the C one, and as C++20 (its
    # <chrono> with the calendar, on the kit's C++ headers).
    local cxx_builds=("board_cxx -O0" "board_cxx -O2" "board_cxx -Os" "board_cc -O2" "board_cxx -O2 -std=c++20")
    for build in "${cxx_builds[@]}"; do
        set -- $build
        local name=cxx-${build// /}
        $1 "$specs" $name.log "${@:2}" "$src/cxx_test.cpp" -o $name.elf
        "$run" --timeout 60 --expect "$src/cxx_test.expected" $name.elf >$name.console ||
            { cat $name.console; fail "cxx_test.cpp ($build) on the board"; }
    done
    # On the nano build, with the same C++ library: its headers against the nano
    # build's newlib.h, the link on libc_nano.a and libBOARD_nano.a alone. Its lite
    # exit runs no destructors at exit in a program that registers nothing with
    # atexit: the lines up to the checks' result.
    sed '/^c++ checks:/q' "$src/cxx_test.expected" >cxx-nano.expected
    mipsel-linux-gnu-g++ -specs="$specs" -specs="$nano" -O2 "$src/cxx_test.cpp" -o traced-nano.elf \
        -Wl,--trace >traced-nano.log 2>&1 || { cat traced-nano.log; fail "the traced C++ link (nano)"; }
    grep -qxF "$ours" traced-nano.log || { cat traced-nano.log; fail "the nano C++ link did not open $ours"; }
    grep -q "/lib${board}_nano\.a$" traced-nano.log && grep -q '/libc_nano\.a$' traced-nano.log ||
        { cat traced-nano.log; fail "the nano C++ link did not open lib${board}_nano.a and libc_nano.a"; }
    ! grep -E "/lib(c|m|$board)\.a$" traced-nano.log || fail "the nano C++ link opened the full build's libraries"
    # One C++ library serves both builds: what it takes from newlib, whose full build
    # its configure's link tests saw, the nano build defines too.
    local lib=$kit/lib/mipsel-none-elf/lib needed missing
    needed=$(mipsel-linux-gnu-nm -u "$ours" "$lib/libsupc++.a" 2>/dev/null | awk '$1 == "U" {print $2}' | sort -u)
    defined() { mipsel-linux-gnu-nm --defined-only "$@" 2>/dev/null | awk 'NF == 3 {print $3}' | sort -u; }
    missing=$(comm -12 <(echo "$needed") <(defined "$lib/libc.a" "$lib/libm.a") |
        comm -23 - <(defined "$lib/libc_nano.a" "$lib/libm_nano.a"))
    [ -z "$missing" ] || fail "the C++ library needs what the nano build lacks: $(echo $missing)"
    [ -n "$needed" ] && grep -qx fwrite <<<"$needed" || fail "no newlib call found in the C++ library"
    for build in "${cxx_builds[@]}"; do
        set -- $build
        local name=cxx-nano-${build// /}
        $1 "$specs" $name.log -specs="$nano" -u _printf_float "${@:2}" "$src/cxx_test.cpp" -o $name.elf
        "$run" --timeout 60 --expect cxx-nano.expected $name.elf >$name.console ||
            { cat $name.console; fail "cxx_test.cpp ($build) on the nano build"; }
    done

    # The C++ library's errors end the program with a report; main's status is its
    # own. ENDING, EXIT_CODE, the status, newlib's builds (both, full or nano), a
    # pattern for the console: the nano build's lite exit runs no destructors in a
    # program that does not call atexit.
    local ending code status builds pattern
    while read -r ending code status builds pattern; do
        for libc in full nano; do
            [ "$builds" = both ] || [ "$builds" = $libc ] || continue
            local extra=() name=cxx-end-$libc-$ending
            [ "$libc" = full ] || extra=(-specs="$nano")
            board_cxx "$specs" $name.log "${extra[@]}" -O2 -DENDING="$ending" -DEXIT_CODE="$code" \
                "$src/cxx_test.cpp" -o $name.elf
            "$run" --timeout 60 --exit "$status" ${pattern:+--match "$pattern"} $name.elf >$name.console ||
                { cat $name.console; fail "C++ ending $ending on the board ($libc)"; }
        done
    done <<'ENDINGS'
1 0 134 both ^board: C\+\+ library error: vector::_M_range_check
2 0 134 both ^board: C\+\+ library error: std::bad_alloc$
3 9 9 full ^destroy global$
3 9 9 nano ^main$
4 0 134 both ^board: pure virtual method called$
ENDINGS

    # With CMake, the board's target alone: a program that reaches the time service
    # only through newlib (time()) links all three in one group, one in C++ the C++
    # library too, with its headers from the toolchain file; the board's nano
    # target links the nano build (its newlib.h says so).
    local target
    for target in "$board" "${board}_nano"; do
        local t=cmake-$target
        mkdir -p $t
        printf '#include <stdio.h>\n#include <time.h>\nint main(void) { printf("%%ld %%d\\n", (long)time(NULL), NANO); }\n' \
            >$t/time.c
        printf 'cmake_minimum_required(VERSION 3.25)\nproject(t C CXX)\nfind_package(devkit-malta CONFIG REQUIRED)\nadd_executable(t time.c)\ntarget_link_libraries(t PRIVATE devkit::%s)\nadd_executable(text text.cpp)\ntarget_link_libraries(text PRIVATE devkit::%s)\n' "$target" "$target" \
            >$t/CMakeLists.txt
        printf '#include <iostream>\n#include <string>\nint main() { std::cout << std::string(3, %sx%s) << std::endl; }\n' \
            "'" "'" >$t/text.cpp
        printf '#include <newlib.h>\n#ifdef _NANO_FORMATTED_IO\n#define NANO 1\n#else\n#define NANO 0\n#endif\n' >$t/nano.h
        sed -i '1i #include "nano.h"' $t/time.c
        cmake -S $t -B $t/build -G Ninja \
            --toolchain "$kit/lib/mipsel-none-elf/lib/$board/$board-toolchain.cmake" >$t.log 2>&1 &&
            cmake --build $t/build >>$t.log 2>&1 || { cat $t.log; fail "time() with CMake ($target)"; }
        ! grep -i 'warning' $t.log || fail "the CMake build of time.c warns ($target)"
        local want="^1767225600 0$"
        [ "$target" = "$board" ] || want="^1767225600 1$"
        "$run" --timeout 60 --match "$want" $t/build/t >$t.console ||
            { cat $t.console; fail "time.c built with CMake on the board ($target)"; }
        "$run" --timeout 60 --match '^xxx$' $t/build/text >$t-text.console ||
            { cat $t-text.console; fail "text.cpp built with CMake on the board ($target)"; }
    done

    # Found without the board's toolchain file, the package stops and names it.
    if cmake -S "cmake-$board" -B cmake-no-toolchain -G Ninja -DCMAKE_PREFIX_PATH="$kit/lib/mipsel-none-elf" \
        >cmake-no-toolchain.log 2>&1; then
        fail "the package was found without a toolchain file"
    fi
    tr -s ' \n' ' ' <cmake-no-toolchain.log | grep -q "need a board's toolchain file: configure with --toolchain $kit/lib/mipsel-none-elf/lib/${boards[0]}/${boards[0]}-toolchain.cmake" ||
        { cat cmake-no-toolchain.log; fail "no word of the toolchain file"; }

    # A throw from code built with exceptions elsewhere (here by the compiler
    # without the specs file) links, and ends the program naming the exception.
    local c_headers=$kit/lib/mipsel-none-elf/include cxx_headers=$kit/lib/mipsel-none-elf/include/c++/12.2.0
    printf '#include <stdexcept>\nvoid thrower() { throw std::runtime_error("thrown"); }\n' >thrower.cpp
    printf 'void thrower();\nint main() { thrower(); }\n' >throw-main.cpp
    mipsel-linux-gnu-g++ -march=mips32r2 -EL -mabi=32 -mhard-float -mno-abicalls -fno-pic -G0 -O2 -fexceptions \
        -nostdinc -isystem "$cxx_headers" -isystem "$cxx_headers/mipsel-elf" -isystem "$c_headers" \
        -isystem "$(mipsel-linux-gnu-gcc -print-file-name=include)" -c thrower.cpp -o thrower.o >thrower.log 2>&1 ||
        { cat thrower.log; fail "thrower.cpp with exceptions"; }
    board_cxx "$specs" throw-main.log -O2 throw-main.cpp thrower.o -o throw-main.elf
    "$run" --timeout 60 --exit 134 --match "^terminate called after throwing an instance of 'std::runtime_error'$" \
        throw-main.elf >throw-main.console || { cat throw-main.console; fail "a throw on the board"; }

    # Exceptions and RTTI are off, and the compiler's error says so.
    printf 'int main() { try { throw 1; } catch (int) {} }\n' >throw.cpp
    printf '#include <typeinfo>\nint main() { return typeid(int).name()[0]; }\n' >rtti.cpp
    local name word
    for name in throw rtti; do
        word="exception handling disabled"
        [ "$name" = rtti ] && word=-fno-rtti
        if mipsel-linux-gnu-gcc -specs="$specs" -c $name.cpp -o $name.o >$name.log 2>&1; then
            fail "$name.cpp compiled"
        fi
        grep -q -- "$word" $name.log || { cat $name.log; fail "the error for $name.cpp does not name $word"; }
    done

    # The other endings: ENDING, EXIT_CODE, the status, a pattern for the console;
    # with both of newlib's builds.
    while read -r ending code status pattern; do
        for libc in full nano; do
            local extra=() name=end-$libc-$ending-$code
            [ "$libc" = full ] || extra=(-specs="$nano")
            board_cc "$specs" $name.log "${extra[@]}" -O2 -DENDING="$ending" -DEXIT_CODE="$code" \
                "$src/libc_test.c" -o $name.elf
            # Its standard input is the program's: not the lines of this loop.
            "$run" --timeout 60 --exit "$status" ${pattern:+--match "$pattern"} $name.elf \
                </dev/null >$name.console ||
                { cat $name.console; fail "ending $ending (code $code, $libc) on the board"; }
        done
    done <<'ENDINGS'
1 0 134 ^assertion "1 \+ 1 == 3" failed: file ".*libc_test\.c", line [0-9]+, function: main$
2 0 134 ^board: ended by signal 6$
3 0 0
3 1 1
3 255 255
4 7 7
4 200 200
ENDINGS
}

# pkg-config as it finds the kit at KIT: the install's .pc file as it is, a tree
# unpacked elsewhere through --define-variable=prefix, a scratch root the way the
# tool finds an installed package (its default search path and the root as sysroot).
kit_pkg_config() { # root kit pkg-config-arguments...
    local root=$1 kit=$2
    shift 2
    case "$root" in
    prefix) PKG_CONFIG_PATH=$kit/lib/$KIT_TRIPLET/pkgconfig "$pkg_config" "$@" ;;
    tgz) PKG_CONFIG_PATH=$kit/lib/$KIT_TRIPLET/pkgconfig "$pkg_config" --define-variable=prefix="$kit" "$@" ;;
    deb)
        local sysroot=${kit%/usr} dirs="" dir
        for dir in $("$pkg_config" --dump-personality | sed -n 's/^DefaultSearchPaths: //p'); do
            dirs+=${dirs:+:}$sysroot$dir
        done
        PKG_CONFIG_PATH='' PKG_CONFIG_LIBDIR=$dirs PKG_CONFIG_SYSROOT_DIR=$sysroot "$pkg_config" "$@"
        ;;
    esac
}

# The simulator example in DIR against the kit at KIT: with pkg-config's flags and
# with CMake's find_package, each run and its output checked.
build_simulator() { # dir root kit
    local dir=$1 root=$2 kit=$3 cc=$KIT_C_COMPILER
    cd "$dir"
    [ "$(kit_pkg_config "$root" "$kit" --modversion hookreg)" = "$KIT_VERSION" ] || fail "hookreg.pc's version"
    # The include folder as it lies, without a run of ../ to reach it.
    local cflags
    read -r cflags < <(kit_pkg_config "$root" "$kit" --cflags hookreg)
    [ "$cflags" = "-I$kit/include/hookreg" ] || fail "pkg-config --cflags hookreg gives '$cflags'"
    local flags
    flags=$(kit_pkg_config "$root" "$kit" --cflags --libs hookreg)
    mkdir -p pc
    # shellcheck disable=SC2086 # pkg-config's flags are words
    "$cc" -v -static src/sim.c $flags -o pc/sim >pc/build.log 2>&1 ||
        { cat pc/build.log; fail "$cc with pkg-config's flags ($flags)"; }
    echo "$flags" >>pc/build.log
    check_paths pc/build.log "$kit" "$dir"
    pc/sim >pc/output || fail "the simulator built with pkg-config"
    diff -u "$here/simulator.expected" pc/output || fail "the simulator's output (pkg-config)"

    # CMake: find_package, which picks the compiler's architecture's folder.
    cmake -S src -B build -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$kit" \
        >configure.log 2>&1 || { cat configure.log; fail "configure with find_package"; }
    cmake --build build -v >build.log 2>&1 || { cat build.log; fail "build with CMake"; }
    check_paths build.log "$kit" "$dir"
    build/sim >build/output || fail "the simulator built with CMake"
    diff -u "$here/simulator.expected" build/output || fail "the simulator's output (CMake)"
}

step_simulator() {
    local kit dir
    kit=$(kit_root "$1")
    dir=$(fresh_example simulator "simulator-$1")
    build_simulator "$dir" "$1" "$kit"
}

# Both architectures' packages in one scratch root (the i386 one from a build of the
# i386 preset in this test's folder): dpkg installs them side by side only when the
# files they share are the same; the rest differ only by the multiarch folder.
step_multiarch() {
    local i386_build=$work/i386-build i386_packages=$work/i386-packages
    (cd "$source_dir" && cmake -S . -B "$i386_build" --preset i386) >"$work/i386-configure.log" 2>&1 ||
        { cat "$work/i386-configure.log"; fail "configure the i386 preset"; }
    cmake --build "$i386_build" --target kit >"$work/i386-build.log" 2>&1 ||
        { cat "$work/i386-build.log"; fail "build the i386 kit"; }
    rm -rf "$i386_packages"
    cpack --config "$i386_build/CPackConfig.cmake" -B "$i386_packages" >"$work/i386-cpack.log" 2>&1 ||
        { cat "$work/i386-cpack.log"; fail "cpack the i386 kit"; }
    local amd64_deb=$work/packages/$deb_file i386_deb=$i386_packages/${deb_name}_$KIT_VERSION-1_i386.deb

    paths() { # deb triplet
        dpkg-deb --contents "$1" | awk '{print $6}' | sed "s|/$2/|/TRIPLET/|" | LC_ALL=C sort
    }
    diff -u <(paths "$amd64_deb" x86_64-linux-gnu) <(paths "$i386_deb" i386-linux-gnu) ||
        fail "the two packages' files differ by more than the multiarch folder"

    local root=$work/multiarch-root
    scratch_root "$root" "$amd64_deb" "$i386_deb"
    local installed
    installed=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Package}:${Architecture} ${Status}\n' | sort)
    [ "$installed" = "$deb_name:amd64 install ok installed
$deb_name:i386 install ok installed" ] || fail "in the scratch root: $installed"

    local arch
    for arch in amd64 i386; do
        case "$arch" in
        amd64) pkg_config=pkg-config KIT_TRIPLET=x86_64-linux-gnu KIT_C_COMPILER=gcc ;;
        i386) pkg_config=i686-linux-gnu-pkg-config KIT_TRIPLET=i386-linux-gnu KIT_C_COMPILER=i686-linux-gnu-gcc ;;
        esac
        local dir
        dir=$(fresh_example simulator "simulator-multiarch-$arch")
        (build_simulator "$dir" deb "$root/usr")
        # The programs are of the architecture built for.
        local class=ELF64 program
        [ "$arch" = amd64 ] || class=ELF32
        for program in "$dir/pc/sim" "$dir/build/sim"; do
            readelf -h "$program" | grep -E "Class: +$class" >/dev/null || fail "$program is not an $arch program"
        done
    done
}

# BOARD-run ARGS... must end with STATUS, and say WHAT on standard error.
expect_run() { # status what args...
    local want=$1 what=$2 got=0
    shift 2
    "$@" >run.out 2>run.err </dev/null || got=$?
    [ "$got" -eq "$want" ] || { cat run.out run.err; fail "$* ended with $got, not $want"; }
    [ -z "$what" ] || grep -q -- "$what" run.err || { cat run.err; fail "$*: no '$what' on stderr"; }
}

# Every board's run command: the runner that they share, with each board's machine.
step_runner() {
    local kit board
    kit=$(kit_root "$1")
    for board in "${boards[@]}"; do
        runner_on "$kit" "$board" "$work/runner-$1/$board"
    done
}

runner_on() { # kit board dir
    local kit=$1 board=$2 dir=$3
    rm -rf "$dir"
    mkdir -p "$dir"
    local specs=$kit/lib/mipsel-none-elf/lib/$board/$board.specs run=$kit/bin/$board-run
    cd "$dir"
    printf '#include <stdlib.h>\nint main(void) { exit(3); }\n' >three.c
    printf 'int main(void) { for (;;) {} }\n' >spin.c
    printf 'int main(void) { return *(volatile int *)0x1000; }\n' >fault.c
    local p
    for p in three spin fault; do
        board_cc "$specs" $p.log -O2 $p.c -o $p.elf
    done
    mipsel-linux-gnu-gcc -static three.c -o linux.elf

    printf '#include <stdio.h>\nint main(void) { char b[64]; int n = 0; puts("ready");\n while (fgets(b, sizeof b, stdin)) { printf("got: %%s", b); ++n; }\n printf("end of input after %%d lines\\n", n); return 0; }\n' >echo.c
    printf '#include <stdio.h>\nint main(void) { puts("started"); for (;;) {} }\n' >busy.c
    # A CPU in wait with every interrupt masked: QEMU must be killed.
    printf '#include <stdio.h>\nint main(void) { puts("waiting"); __asm__ volatile("di\\n\\tehb\\n\\twait"); return 0; }\n' >deaf.c
    printf 'static int down(int n) { volatile int f[16]; f[0] = n; return down(n + 1) + f[0]; }\nint main(void) { return down(0); }\n' >deep.c
    printf 'int main(void) { volatile char a[200 * 1024]; a[0] = 1; a[sizeof a - 1] = 2; return a[0] + a[sizeof a - 1] - 3; }\n' >array.c
    for p in echo busy deaf array; do
        board_cc "$specs" $p.log -O2 $p.c -o $p.elf
    done
    board_cc "$specs" fault-g.log -g -O0 fault.c -o fault-g.elf
    board_cc "$specs" deep.log -g -O0 deep.c -o deep.elf
    board_cc "$specs" array-big.log -O2 -Wl,--defsym=__stack_size=0x40000 array.c -o array-big.elf
    # A stack that needs more TLB entries than the 24Kf's 16 (the base-4 digits of
    # its 8 KiB pairs: 233333 for 0x17fe000) is refused when it is linked.
    if mipsel-linux-gnu-gcc -specs="$specs" -O2 -Wl,--defsym=__stack_size=0x17fe000 three.c \
        -o tlb.elf >tlb.log 2>&1; then
        fail "a stack of 17 TLB entries was linked"
    fi
    grep -q "needs more TLB entries than the 24Kf has" tlb.log || { cat tlb.log; fail "no word of the TLB"; }
    # 0xffe000 (133333) takes all 16 and runs, on a board with the RAM for it (16
    # MiB and more); on a smaller one the link says that there is no room.
    if mipsel-linux-gnu-gcc -specs="$specs" -O2 -Wl,--defsym=__stack_size=0xffe000 three.c -o tlb16.elf \
        >tlb16.log 2>&1; then
        [ ! -s tlb16.log ] || { cat tlb16.log; fail "the link of a stack of 16 TLB entries printed something"; }
        "$run" --timeout 60 --exit 3 tlb16.elf </dev/null >tlb16.console ||
            { cat tlb16.console; fail "a stack of 16 TLB entries on the board"; }
    else
        grep -q "the program leaves no room for its stack" tlb16.log ||
            { cat tlb16.log; fail "a stack of 16 TLB entries refused for another reason"; }
    fi
    # Another board of the kit, whose programs this board's command refuses (a kit
    # of one board has none).
    local other=${boards[0]}
    [ "$other" != "$board" ] || other=${boards[1]:-}
    [ -z "$other" ] || board_cc "$kit/lib/mipsel-none-elf/lib/$other/$other.specs" other.log -O2 three.c -o other.elf

    expect_run 3 "ended with status 3" "$run" three.elf
    expect_run 0 "" "$run" --exit 3 three.elf
    expect_run 1 "ended with 3, expected 0" "$run" --exit 0 three.elf
    expect_run 255 "a fault on the board" "$run" fault.elf
    # With debug information the report is followed by the function, file and line.
    expect_run 255 "pc 0x80[0-9a-f]* is in main at .*fault.c:1$" "$run" fault-g.elf
    grep -q '^board: TLB miss on load (code 2) at pc 0x' run.out || { cat run.out; fail "no fault report"; }
    expect_run 124 "did not end within 2s" "$run" --timeout 2 spin.elf
    # QEMU deaf to SIGTERM is killed: still 124, and no shell job line.
    expect_run 124 "did not end within 1s" "$run" --timeout 1 deaf.elf
    ! grep -q 'Killed' run.err || { cat run.err; fail "a job line in the time-out's report"; }
    expect_run 126 "not a program for this board" timeout 20 "$run" linux.elf
    [ -z "$other" ] ||
        expect_run 126 "is a program for the $other board: run it with $other-run" timeout 20 "$run" other.elf

    # The stack: an overrun ends with the board's report and 255, and the report
    # says where; its size is set at link time.
    expect_run 255 "pc 0x80[0-9a-f]* is in down at .*deep.c:1$" "$run" deep.elf
    grep -q '^board: stack overrun, TLB miss on store (code 3) at pc 0x.*the stack is 65536 bytes' run.out ||
        { cat run.out; fail "no stack overrun report"; }
    expect_run 255 "a fault on the board" "$run" array.elf
    grep -q '^board: stack overrun, ' run.out || { cat run.out; fail "no stack overrun report for the array"; }
    expect_run 0 "" "$run" array-big.elf

    # The console's input is the command's standard input, its end the end of file.
    printf '42\nlast line without its newline' >input.txt
    "$run" --timeout 60 echo.elf <input.txt >run.out 2>run.err || { cat run.out run.err; fail "echo.elf"; }
    diff -u - run.out <<<"ready
got: 42
got: last line without its newlineend of input after 2 lines" ||
        fail "the program's standard input"
    expect_run 0 "" "$run" --timeout 60 --match '^end of input after 0 lines$' echo.elf

    # The console's lines reach the terminal as they come: the first is there
    # while the program still waits for its input.
    mkfifo feed
    "$run" --timeout 60 echo.elf <feed >stream.out 2>&1 &
    local running=$!
    exec 7>feed
    local tenths=0
    until grep -q '^ready$' stream.out; do
        kill -0 $running 2>/dev/null || { cat stream.out; fail "echo.elf ended before its input"; }
        [ $tenths -lt 300 ] || fail "the first line did not come while the program ran"
        sleep 0.1
        tenths=$((tenths + 1))
    done
    echo go >&7
    exec 7>&-
    wait $running || { cat stream.out; fail "echo.elf with its input through a pipe"; }
    grep -q '^got: go$' stream.out || { cat stream.out; fail "the input after the first line"; }

    # Ctrl-C (SIGINT) and SIGTERM end QEMU and the command at once, the output kept.
    local sig want
    for sig in INT:130 TERM:143; do
        want=${sig#*:} sig=${sig%:*}
        env --default-signal=INT "$run" --timeout 60 "$dir/busy.elf" >busy.out 2>busy.err &
        running=$!
        tenths=0
        until grep -q '^started$' busy.out; do
            [ $tenths -lt 300 ] || fail "busy.elf did not start"
            sleep 0.1
            tenths=$((tenths + 1))
        done
        kill -$sig $running
        local got=0
        wait $running || got=$?
        [ "$got" -eq "$want" ] || { cat busy.out busy.err; fail "SIG$sig: status $got, not $want"; }
        grep -q "stopped by signal" busy.err || { cat busy.err; fail "SIG$sig: no report"; }
        ! pgrep -f -- "-kernel $dir/busy.elf" >/dev/null || fail "SIG$sig: QEMU still runs"
    done
    expect_run 126 "not a program for this board" "$run" three.c
    local value
    for value in "--exit x" "--exit 256" "--timeout 0" "--timeout 1.5" "--gdb 0" "--gdb 70000" "--gdb" "--bad"; do
        # shellcheck disable=SC2086 # the option and its value are two words
        expect_run 2 "$board-run:" "$run" $value three.elf
    done
    expect_run 2 "no program file" "$run" missing.elf

    # The manual page gives every option of the usage and every status of the command.
    local option status
    zcat "$kit/share/man/man1/$board-run.1.gz" >man.1
    "$run" --help >usage.txt
    for option in $(grep -o -- '--[a-z]*' usage.txt | sort -u); do
        grep -qF -- "\\-\\-${option#--}" man.1 || fail "$board-run's manual page lacks $option"
    done
    for status in 2 124 126 127 130 143; do
        grep -qx "\.B $status" man.1 || fail "$board-run's manual page lacks the status $status"
    done

    # No emulator on PATH: every other tool that the command uses is.
    mkdir -p bin
    local tool
    for tool in bash od tr basename dirname readlink mktemp grep diff rm cat; do
        ln -sf "$(command -v $tool)" bin/$tool
    done
    expect_run 127 "no qemu-system-mipsel" env PATH="$dir/bin" "$run" three.elf

    # The README's debugger session, in batch mode: the board waits halted for
    # gdb-multiarch, which stops in the example's timer handler, prints its
    # lateness argument and lets the program run to its end. On a machine where
    # QEMU does not move the clock on past a wait once a breakpoint has stopped it
    # (MIPSsim: docs/porting.md), whose run command says so with --gdb (its
    # board_gdb_note), the debugger attaches and lets the program run.
    cp "$source_dir/examples/board-clock/clock.c" .
    board_cc "$specs" clock.log -g -O0 clock.c -o clock.elf
    local port=$((20000 + RANDOM % 20000))
    if grep -q '^board_gdb_note=' "$run"; then
        "$run" --timeout 60 --gdb $port clock.elf >board.out 2>&1 &
        local halted=$!
        timeout 60 gdb-multiarch -batch -nx -ex "target remote :$port" -ex continue clock.elf >gdb.out 2>&1 ||
            { cat gdb.out; fail "the gdb-multiarch session on $board"; }
        wait $halted || { cat board.out; fail "the program under the debugger on $board"; }
        grep -q 'exited normally' gdb.out || { cat gdb.out; fail "the program did not run to its end"; }
        grep -q '^alarm: SIGALRM came$' board.out || { cat board.out; fail "the program's console"; }
        grep -q "^$board-run: note: " board.out || { cat board.out; fail "no note of the breakpoints' limit"; }
        return
    fi
    "$run" --timeout 60 --gdb $port clock.elf >board.out 2>&1 &
    local on_board=$!
    timeout 60 gdb-multiarch -batch -nx -ex "target remote :$port" -ex 'break periodic_work' \
        -ex continue -ex 'print lateness->tv_usec' -ex continue -ex 'print *lateness' -ex delete \
        -ex continue clock.elf >gdb.out 2>&1 || { cat gdb.out; fail "the gdb-multiarch session"; }
    wait $on_board || { cat board.out; fail "the program under the debugger"; }
    grep -q '^Breakpoint 1, periodic_work (lateness=0x' gdb.out || { cat gdb.out; fail "no stop in periodic_work"; }
    grep -Eq '^\$2 = \{tv_sec = 0, tv_usec = [0-9]+\}$' gdb.out || { cat gdb.out; fail "no lateness printed"; }
    grep -q 'exited normally' gdb.out || { cat gdb.out; fail "the program did not run to its end"; }
    grep -q '^alarm: SIGALRM came$' board.out || { cat board.out; fail "the program's console"; }

    # The README's session as it stands there, built from this tree's example as
    # the README builds it: every line of its transcript is one of gdb's.
    (cd "$source_dir" && mipsel-linux-gnu-gcc -specs="$specs" -g -O0 examples/board-clock/clock.c \
        -o "$dir/clock-readme.elf") || fail "the README's build for the debugger"
    port=$((20000 + RANDOM % 20000))
    "$run" --gdb $port clock-readme.elf >board.out 2>&1 &
    on_board=$!
    timeout 60 gdb-multiarch -batch -ex "target remote :$port" -ex 'break periodic_work' -ex continue \
        -ex 'print *lateness' -ex delete -ex continue clock-readme.elf >gdb-readme.out 2>&1 ||
        { cat gdb-readme.out; fail "the README's gdb-multiarch session"; }
    wait $on_board || { cat board.out; fail "the program under the README's session"; }
    local line n=0
    while IFS= read -r line; do
        grep -Fxq -- "$line" gdb-readme.out || { cat gdb-readme.out; fail "the README's transcript line '$line'"; }
        n=$((n + 1))
    done < <(awk '/^which prints, among its lines,$/ { want = 1 } want && /^```$/ { exit }
        want && inside { print } want && /^```text$/ { inside = 1 }' "$source_dir/README.md")
    [ "$n" -ge 4 ] || fail "no transcript of the debugger session in the README"
}

step=${1:?step}
shift
case "$step" in
install | package | board | simulator | multiarch | programs | runner) "step_$step" "$@" ;;
*) fail "unknown step '$step'" ;;
esac
echo "kit $KIT: $step $* passed"
