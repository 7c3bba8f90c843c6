// SPDX-License-Identifier: Apache-2.0
// From a board's start-up to main and back to exit. Newlib runs neither
// .init_array nor .fini_array: the constructors run here, and the destructors of
// .fini_array through atexit (those of C++ objects through __cxa_atexit).
#include "board_common.h"

#include <mips/intr.h>
#include <stdlib.h>

extern "C" {
int main();
using program_function = void (*)();
extern const program_function __init_array_start[];
extern const program_function __init_array_end[];
extern const program_function __fini_array_start[];
extern const program_function __fini_array_end[];
}

namespace {

void run_destructors() {
    for (const program_function *f = __fini_array_end; f != __fini_array_start;)
        (*--f)();
}

} // namespace

namespace board {

void run_program() {
    signals_init();
    atexit(run_destructors); // registered first, so run last
    for (const program_function *f = __init_array_start; f != __init_array_end; ++f)
        (*f)();
    spln(SPL_NONE);
    exit(main());
}

} // namespace board
