#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Takes the nothrow forms of operator new out of the installed C++ library's
# archives. Built without exceptions, the library's forms end the program where
# they should give a null pointer; the board's system layer defines its own
# (board/common/system/cxx_nothrow_new.cpp), which a program then links whatever
# the order of the libraries. Fails if an archive still defines one.
#   libstdcxx-nothrow-new.sh AR NM LIBDIR    (the target's ar and nm)
set -eu
ar=$1 nm=$2 libdir=$3
for lib in libstdc++.a libsupc++.a; do
    "$ar" d "$libdir/$lib" new_opnt.o new_opvnt.o new_opant.o new_opvant.o
    if "$nm" --defined-only "$libdir/$lib" | grep -E ' T _Zn[wa]j(St11align_val_t)?RKSt9nothrow_t$'; then
        echo "libstdcxx-nothrow-new.sh: $libdir/$lib still defines the nothrow forms above" >&2
        exit 1
    fi
done
