// SPDX-License-Identifier: Apache-2.0
// Read first by every C++ source of GCC's C++ library as the board's build of it
// compiles them (cmake/libstdcxx.cmake). Built without exceptions, the library
// ends the program wherever it would throw; this makes it report the error's own
// text on the console first (std::vector::at out of range, std::bad_alloc from
// operator new), then abort. The library gives the hook its place: it defines its
// own only where none is defined. The board's cxx_runtime.cpp defines the call.
#pragma once

extern "C" void board_cxx_library_error(const char *what)
    __attribute__((__noreturn__, __nothrow__));

#define _GLIBCXX_THROW_OR_ABORT(_EXC) (board_cxx_library_error((_EXC).what()))
