// SPDX-License-Identifier: Apache-2.0
// The unwinder's entry points that GCC's C++ library refers to: its throw and
// rethrow (__cxa_throw, __cxa_rethrow) and the personality routine of code built
// with exceptions. Programs on the board are built without exceptions and
// nothing on it has unwind tables or a handler, so no throw can be caught: a
// throw that does happen (in code built with exceptions elsewhere) ends the
// program at once with the library's own report, which names the exception
// ("terminate called after throwing an instance of '...'"), then abort. A
// program that never throws links none of this (an archive member of its own).
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

// The library's calls used here, declared as <cxxabi.h> and <exception> declare
// them (the board layer is built without the C++ library's headers).
extern "C" void *__cxa_begin_catch(void *exception) noexcept;
namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler();
}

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
struct unwind_exception;
struct unwind_context; // the unwinder's own, opaque
using unwind_cleanup = void (*)(int reason, unwind_exception *exception);
struct unwind_exception {
    unsigned long long exception_class;
    unwind_cleanup exception_cleanup;
    unsigned long private_1;
    unsigned long private_2;
};
constexpr int urc_foreign_exception_caught = 1;

// No frame handles it: the exception becomes the current one, as it would in
// a handler, for the library's terminate handler to name.
[[noreturn]] void end_with_exception(unwind_exception *exception) {
    __cxa_begin_catch(exception);
    __gnu_cxx::__verbose_terminate_handler();
}

} // namespace

extern "C" {

int _Unwind_RaiseException(unwind_exception *exception) {
    end_with_exception(exception);
}
int _Unwind_Resume_or_Rethrow(unwind_exception *exception) {
    end_with_exception(exception);
}
void _Unwind_DeleteException(unwind_exception *exception) {
    if (exception->exception_cleanup != nullptr)
        exception->exception_cleanup(urc_foreign_exception_caught, exception);
}

// Reached only from landing pads and from the personality routine's walk of a
// frame's tables, which nothing on the board enters: each names itself.
void _Unwind_Resume(unwind_exception *) {
    unreachable_unwind("_Unwind_Resume");
}
void *_Unwind_GetLanguageSpecificData(unwind_context *) {
    unreachable_unwind("_Unwind_GetLanguageSpecificData");
}
uintptr_t _Unwind_GetRegionStart(unwind_context *) {
    unreachable_unwind("_Unwind_GetRegionStart");
}
uintptr_t _Unwind_GetIPInfo(unwind_context *, int *) {
    unreachable_unwind("_Unwind_GetIPInfo");
}
uintptr_t _Unwind_GetDataRelBase(unwind_context *) {
    unreachable_unwind("_Unwind_GetDataRelBase");
}
uintptr_t _Unwind_GetTextRelBase(unwind_context *) {
    unreachable_unwind("_Unwind_GetTextRelBase");
}
void _Unwind_SetGR(unwind_context *, int, uintptr_t) {
    unreachable_unwind("_Unwind_SetGR");
}
void _Unwind_SetIP(unwind_context *, uintptr_t) {
    unreachable_unwind("_Unwind_SetIP");
}
}
