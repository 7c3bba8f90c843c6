// SPDX-License-Identifier: Apache-2.0
// What a C++ program on the board needs beyond the compiler's code and GCC's C++
// library (libstdc++ and libsupc++, which bring operator new and delete, the
// pure-virtual report and std::terminate): the handle of the program for
// newlib's __cxa_atexit, which a hosted system's start files would give; the
// report that the library, built without exceptions, makes where it would throw;
// and the unwinder's entry points that libsupc++'s exception code refers to.
// Without exceptions nothing on the board has unwind tables or a handler, so a
// throw that does happen (from code built with exceptions) finds none: the
// library's terminate handler then names the exception on the console and aborts.
#include "cxx_library_error.h"

#include <stdlib.h>
#include <unistd.h>

namespace {

void report(const char *text) {
    size_t n = 0;
    while (text[n] != '\0')
        ++n;
    write(STDERR_FILENO, text, n);
}

[[noreturn]] void unreachable_unwind(const char *call) {
    report("board: ");
    report(call);
    report(": no unwinder on the board (exceptions are off)\n");
    abort();
}

// The unwinder's interface as the Itanium C++ ABI gives it.
enum unwind_reason_code { urc_end_of_stack = 5 };
struct unwind_exception;
using unwind_cleanup = void (*)(int reason, unwind_exception *exception);
struct unwind_exception {
    unsigned long long exception_class;
    unwind_cleanup exception_cleanup;
    unsigned long private_1;
    unsigned long private_2;
};
constexpr int urc_foreign_exception_caught = 1;

} // namespace

extern "C" {
__attribute__((visibility("hidden"))) void *__dso_handle = &__dso_handle;

void board_cxx_library_error(const char *what) {
    report("board: C++ library error: ");
    report(what);
    report("\n");
    abort();
}

// No frame on the board handles an exception: the search ends at once, and
// __cxa_throw calls std::terminate with the exception current.
int _Unwind_RaiseException(unwind_exception *) {
    return urc_end_of_stack;
}
int _Unwind_Resume_or_Rethrow(unwind_exception *) {
    return urc_end_of_stack;
}
void _Unwind_DeleteException(unwind_exception *exception) {
    if (exception->exception_cleanup != nullptr)
        exception->exception_cleanup(urc_foreign_exception_caught, exception);
}
// Reached only from landing pads and personality routines, which the search
// above never enters.
void _Unwind_Resume(unwind_exception *) {
    unreachable_unwind("_Unwind_Resume");
}
}
