// SPDX-License-Identifier: Apache-2.0
// What a C++ program on the board needs beyond the compiler's code and GCC's C++
// library (libstdc++ and libsupc++, which bring operator new and delete, the
// pure-virtual report and std::terminate): the handle of the program for
// newlib's __cxa_atexit, which a hosted system's start files would give, and the
// report that the library, built without exceptions, makes where it would throw.
// The unwinder's entry points are in cxx_unwind.cpp and cxx_throw.cpp.
#include "board_port.h"
#include "cxx_library_error.h"

#include <stdlib.h>

extern "C" {
__attribute__((visibility("hidden"))) void *__dso_handle = &__dso_handle;

void board_cxx_library_error(const char *what) {
    board::console_text("board: C++ library error: ");
    board::console_text(what);
    board::console_text("\n");
    abort();
}
}
