// SPDX-License-Identifier: Apache-2.0
// The unwinder's entry points that GCC's C++ library refers to besides its
// throw's (cxx_throw.cpp): the end of a caught exception, and the calls of
// landing pads and of the personality routine of code built with exceptions.
// No exception is ever caught on the board (see cxx_throw.cpp), so only the
// first does anything; the others are never reached, and say so if they are.
#include "cxx_unwind.h"

#include "board_port.h"

#include <stdint.h>
#include <stdlib.h>

namespace {

[[noreturn]] void unreachable_unwind(const char *call) {
    board::console_text("board: ");
    board::console_text(call);
    board::console_text(": no unwinder on the board (exceptions are off)\n");
    abort();
}

using board_unwind::context;

} // namespace

extern "C" {

void _Unwind_DeleteException(board_unwind::exception *exception) {
    if (exception->exception_cleanup != nullptr)
        exception->exception_cleanup(board_unwind::foreign_exception_caught, exception);
}

void _Unwind_Resume(board_unwind::exception *) {
    unreachable_unwind("_Unwind_Resume");
}
void *_Unwind_GetLanguageSpecificData(context *) {
    unreachable_unwind("_Unwind_GetLanguageSpecificData");
}
uintptr_t _Unwind_GetRegionStart(context *) {
    unreachable_unwind("_Unwind_GetRegionStart");
}
uintptr_t _Unwind_GetIPInfo(context *, int *) {
    unreachable_unwind("_Unwind_GetIPInfo");
}
uintptr_t _Unwind_GetDataRelBase(context *) {
    unreachable_unwind("_Unwind_GetDataRelBase");
}
uintptr_t _Unwind_GetTextRelBase(context *) {
    unreachable_unwind("_Unwind_GetTextRelBase");
}
void _Unwind_SetGR(context *, int, uintptr_t) {
    unreachable_unwind("_Unwind_SetGR");
}
void _Unwind_SetIP(context *, uintptr_t) {
    unreachable_unwind("_Unwind_SetIP");
}
}
