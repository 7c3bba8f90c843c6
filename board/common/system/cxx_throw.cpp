// SPDX-License-Identifier: Apache-2.0
// The unwinder's entry points that GCC's C++ library's throw and rethrow call
// (__cxa_throw, __cxa_rethrow). Programs on the board are built without
// exceptions and nothing on it has unwind tables or a handler, so no throw can
// be caught: a throw that does happen (in code built with exceptions elsewhere)
// ends the program at once with the library's own report, which names the
// exception ("terminate called after throwing an instance of '...'"), then
// abort. An archive member of its own: only a program that throws links it, and
// with it the report and its demangler. The rest of the unwinder's entry points
// are in cxx_unwind.cpp.
#include "cxx_unwind.h"

// The library's calls used here, declared as <cxxabi.h> and <exception> declare
// them (the board layer is built without the C++ library's headers).
extern "C" void *__cxa_begin_catch(void *exception) noexcept;
namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler();
}

namespace {

// No frame handles it: the exception becomes the current one, as it would in
// a handler, for the library's terminate handler to name.
[[noreturn]] void end_with_exception(board_unwind::exception *exception) {
    __cxa_begin_catch(exception);
    __gnu_cxx::__verbose_terminate_handler();
}

} // namespace

extern "C" {

int _Unwind_RaiseException(board_unwind::exception *exception) {
    end_with_exception(exception);
}
int _Unwind_Resume_or_Rethrow(board_unwind::exception *exception) {
    end_with_exception(exception);
}
}
