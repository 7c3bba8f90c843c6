#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs, from Debian's packages and only when missing, what the build and the tests need.
#   scripts/setup.sh            compilers, emulators, GoogleTest, pkg-config, z3 for the proofs
#   scripts/setup.sh bench      ... and valgrind (host instruction counts) and gnuplot (the figure)
#   scripts/setup.sh fuzz       ... and clang with its fuzzing runtime
set -euo pipefail

packages=(cmake ninja-build g++ g++-i686-linux-gnu g++-mipsel-linux-gnu
          qemu-user qemu-system-mips googletest libgtest-dev pkg-config python3-z3)
for extra in "$@"; do
    case "$extra" in
    bench) packages+=(valgrind gnuplot-nox) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "setup: unknown group '$extra' (known: bench, fuzz)" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "setup: missing Debian packages: ${missing[*]}" >&2
        echo "setup: this needs root, and there is no sudo here; as root, run:" >&2
        echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" "${install[@]}"
