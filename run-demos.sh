#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The main job: builds both components for their targets, as they ship, and runs
# the demos: the module registry's on i386 Linux, the time service's on QEMU's
# Malta board; then the kits, their packages (lintian finds nothing in them) and
# the demos and examples from the installed kits, the board example on every
# board (the folders of board/: Malta, MIPSsim, ...) with only the specs file changed.
set -euo pipefail
cd "$(dirname "$0")"
for arg in "$@"; do
    case "$arg" in
    -h | --help) echo "usage: ./run-demos.sh   builds both components and runs their demos"; exit 0 ;;
    *) echo "run-demos.sh: unknown argument '$arg'" >&2
       echo "usage: ./run-demos.sh   builds both components and runs their demos" >&2; exit 2 ;;
    esac
done
scripts/setup.sh

build() { # preset targets...
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target "$@"
}

echo "=== building"
build i386 hookreg hookreg-demo timer
build amd64 hookreg
build mipsel timer
build malta timer malta_demo
echo "delivered objects:"
echo "  hookreg (i386 Linux)         build/i386/sim/libhookreg.a"
echo "  hookreg (amd64 Linux)        build/amd64/sim/libhookreg.a"
echo "  timer (MIPS32r2 bare metal)  build/malta/arch/mips/hal/libtimer.a"

# --- The simulator module registry: its demo on i386 ---------------------------
# One simulator instance from start-up to uninstallation on the stand-in
# framework, then the same start-up with the trace module's install failing.
hookreg_demo=build/i386/sim/framework/demo/hookreg-demo
echo
echo "=== hookreg demo (i386): a whole instance, --verbose"
echo "(one simulator instance from start-up to uninstallation: each hook list as it runs)"
"$hookreg_demo" --verbose
echo
echo "=== hookreg demo (i386): the trace module's install fails, --fail-install=trace"
echo "(the undo of a failed install: the uninstall hooks added so far run, newest first)"
status=0
"$hookreg_demo" --fail-install=trace || status=$?
echo "(exit status $status: start-up failed, as asked)"
[ "$status" -eq 1 ]

# --- The time service on QEMU's Malta board ----------------------------------
# Bare-metal MIPS32r2 build with the board layer; the demo runs under
# qemu-system-mipsel with -icount, so its transcript repeats exactly.
echo
echo "=== time service demo (Malta board, qemu-system-mipsel)"
echo "(interval timers, the clock set, its lines as they come; a timeline of the ticks at its end)"
board/malta/run.sh --timeout 120 build/malta/board/malta/demo/malta_demo.elf

# --- The kit as its users take it ---------------------------------------------
# The kits (the board's, the registry's for i386 and amd64) packaged (.tar.gz and
# .deb) into one folder and checked by lintian, installed into a prefix of their
# own, and the demos and examples built from that prefix alone: the board's with
# the specs file, the registry's with pkg-config.
# The one-line board build with the kit's specs file.
kit_board_cc() { # specs gcc-arguments...
    local specs=$1
    shift
    mipsel-linux-gnu-gcc -specs="$specs" "$@"
}

kit_demos() {
    local kit=$PWD/build/kit
    local packages=$kit/packages prefix=$kit/prefix out=$kit/programs
    echo
    echo "=== the kits: install and packages"
    local preset
    rm -rf "$kit"
    mkdir -p "$out"
    for preset in malta i386 amd64; do
        cmake --build --preset "$preset" --target kit >/dev/null
        cmake --install "build/$preset" --prefix "$prefix" >/dev/null
        cpack --config "build/$preset/CPackConfig.cmake" -B "$packages" >/dev/null
        echo "$preset: installed into $prefix, packaged"
    done
    # cpack's working folder, and the descriptions that its External generator
    # leaves beside the .deb files.
    rm -rf "$packages/_CPack_Packages" "$packages"/*.json
    echo "packages in $packages:"
    (cd "$packages" && ls -1 | sed 's/^/  /')

    echo
    echo "=== lintian on the Debian packages"
    local deb report status
    for deb in "$packages"/*.deb; do
        status=0
        report=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
        report=$(grep -v '^running with root privileges' <<<"$report" || true)
        [ -z "$report" ] || echo "$report"
        if [ "$status" -ne 0 ] || grep -q '^[EW]: ' <<<"$report"; then
            echo "lintian: errors or warnings in $deb"
            return 1
        fi
        echo "$(basename "$deb"): no error, no warning"
    done

    local specs=$prefix/lib/mipsel-none-elf/lib/malta/malta.specs board
    echo
    echo "=== time service demo from the installed kit (mipsel-linux-gnu-gcc -specs=malta.specs)"
    echo "(the same demo built from the kit alone; its console must be board/malta/demo/demo.expected)"
    kit_board_cc "$specs" -O2 board/malta/demo/demo.cpp -o "$out/malta_demo.elf"
    "$prefix/bin/malta-run" --timeout 120 --expect board/malta/demo/demo.expected "$out/malta_demo.elf"
    echo "(console as board/malta/demo/demo.expected)"

    echo
    echo "=== hookreg demo from the installed kit (pkg-config hookreg), --verbose"
    echo "(the registry's demo built against the installed i386 library)"
    local pc_i386=$prefix/lib/i386-linux-gnu/pkgconfig pc_amd64=$prefix/lib/x86_64-linux-gnu/pkgconfig
    export PKG_CONFIG_PATH=$pc_i386
    # shellcheck disable=SC2046 # pkg-config's flags are words
    i686-linux-gnu-g++ -std=c++20 -O2 -static -Isim/framework sim/framework/*.cpp sim/framework/modules/*.cpp \
        sim/framework/demo/main.cpp $(pkg-config --cflags --libs hookreg) -o "$out/hookreg-demo"
    "$out/hookreg-demo" --verbose

    echo
    echo "=== examples/ from the installed kit"
    local boards
    mapfile -t boards < <(scripts/boards.sh)
    for board in "${boards[@]}"; do
        echo "--- examples/board-clock on $board (mipsel-linux-gnu-gcc -specs=$board.specs)"
        echo "(the same source on either board: periodic work from a handler, an alarm, the clock set)"
        kit_board_cc "$prefix/lib/mipsel-none-elf/lib/$board/$board.specs" -O2 examples/board-clock/clock.c \
            -o "$out/clock-$board.elf"
        "$prefix/bin/$board-run" --timeout 60 "$out/clock-$board.elf"
    done
    # shellcheck disable=SC2046
    i686-linux-gnu-gcc -static examples/simulator/sim.c $(pkg-config --cflags --libs hookreg) -o "$out/sim"
    echo "--- examples/simulator on i386 (pkg-config hookreg)"
    echo "(a simulator front end on the installed registry: one instance, start-up to uninstallation)"
    "$out/sim"
    # shellcheck disable=SC2046
    gcc examples/simulator/sim.c $(PKG_CONFIG_PATH=$pc_amd64 pkg-config --cflags --libs hookreg) \
        -o "$out/sim-amd64"
    echo "--- examples/simulator on amd64 (the same source against the amd64 library)"
    "$out/sim-amd64"

    echo
    echo "kit installed in $prefix, packages in $packages"
}
kit_demos
