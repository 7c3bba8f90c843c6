// SPDX-License-Identifier: Apache-2.0
// From a board's start-up to main and back to exit. Newlib runs neither
// .init_array nor .fini_array: the constructors run here, and the destructors of
// .fini_array through atexit (those of C++ objects through __cxa_atexit).
#include "board_common.h"

#include <mips/intr.h>
#include <newlib.h>
#include <stdlib.h>

#ifdef _LITE_EXIT
// Newlib's lite exit (its nano build) runs exit's table only in a program that
// links atexit for itself, so that a program that registers nothing carries none
// of it; as newlib's own start-up does there, the destructors are registered
// through a weak reference, in such a program only.
extern "C" [[gnu::weak]] int atexit(void (*function)());
#endif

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
#ifdef _LITE_EXIT
    if (atexit != nullptr)
#endif
        atexit(run_destructors); // registered first, so run last
    for (const program_function *f = __init_array_start; f != __init_array_end; ++f)
        (*f)();
    spln(SPL_NONE);
    exit(main());
}

} // namespace board
