#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs, from Debian's packages and only when missing, what the build and the tests need.
#   scripts/setup.sh            compilers (GCC and Clang), emulators, GoogleTest, pkg-config
#                               for amd64 and i386, lintian, newlib's source (the board's C
#                               library), GCC's source (the board's C++ library),
#                               gdb-multiarch, z3 for the proofs
#   scripts/setup.sh bench      ... and valgrind (host instruction counts) and gnuplot (the figure)
#   scripts/setup.sh fuzz       ... and clang with its fuzzing runtime
set -euo pipefail

usage() { echo "usage: scripts/setup.sh [--help] [bench] [fuzz]   installs what is missing"; }

# pkgconf:i386 brings i686-linux-gnu-pkg-config, which searches i386's multiarch
# folder; dpkg must know the i386 architecture to install it.
packages=(cmake ninja-build g++ g++-i686-linux-gnu g++-mipsel-linux-gnu clang libclang-rt-14-dev
          qemu-user qemu-system-mips googletest libgtest-dev pkg-config pkgconf:i386 lintian
          newlib-source gcc-12-source gdb-multiarch python3-z3)
for extra in "$@"; do
    case "$extra" in
    -h | --help) usage; exit 0 ;;
    bench) packages+=(valgrind gnuplot-nox) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "setup: unknown group '$extra' (known: bench, fuzz)" >&2; usage >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

add_i386=()
dpkg --print-foreign-architectures | grep -qx i386 || add_i386=(dpkg --add-architecture i386)
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "setup: missing Debian packages: ${missing[*]}" >&2
        echo "setup: this needs root, and there is no sudo here; as root, run:" >&2
        echo "  ${add_i386[*]:+${add_i386[*]} && }apt-get update &&" \
             "apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
[ ${#add_i386[@]} -eq 0 ] || "${sudo[@]}" "${add_i386[@]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=300 --no-install-recommends "${missing[@]}"
