// SPDX-License-Identifier: Apache-2.0
// From a board's start-up to main and back to exit. Newlib runs neither
// .init_array nor .fini_array: the constructors run here, and the destructors of
// .fini_array through atexit (those of C++ objects through __cxa_atexit).
#include "board_common.h"
#include "board_port.h"

#include <mips/intr.h>
#include <newlib.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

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

[[gnu::mips16]] void run_destructors() {
    for (const program_function *f = __fini_array_end; f != __fini_array_start;)
        (*--f)();
}

} // namespace

// The call that the compiler's tables of virtual functions give a pure virtual
// one, reached from a constructor or destructor. The compiler names it weakly:
// an archive member is never linked for it, so that without a definition in the
// link the call jumps to address 0; the C++ library's own comes only with its
// __cxa_deleted_virtual, and takes the place of this one then. Here, because every
// program links this file; --gc-sections drops it from a program whose tables do
// not name it. It ends the program as abort's SIGABRT does (status 134) through
// kill, which every program links, so that it draws nothing more into a link.
extern "C" [[gnu::weak, noreturn]] void __cxa_pure_virtual() {
    board::console_text("board: pure virtual method called\n");
    kill(getpid(), SIGABRT);
    __builtin_unreachable();
}

namespace board {

[[gnu::mips16]] void run_program() {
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
