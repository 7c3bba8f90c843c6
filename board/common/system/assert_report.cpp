// SPDX-License-Identifier: Apache-2.0
// The report of a failed assertion, in newlib's words, written to the console
// (stderr) without stdio, then abort(). Newlib is built without its own
// (HAVE_ASSERT_FUNC, its setting for a system that brings one), which formats
// with fiprintf: the time service and the tick timer name __assert_func, and a
// program that uses them would otherwise carry stdio, its buffers and the heap
// for an assertion that a sound board never fails. Newlib's __assert, for C89's
// assert(), calls this one.
#include "board_port.h"

#include <assert.h>
#include <stdlib.h>

namespace {

// Cold: built for size, in MIPS16e (board_port.h), as every path that ends the
// program is.
[[noreturn, gnu::cold, gnu::mips16]] void report(const char *file, int line, const char *function,
                                                 const char *expression) {
    board::console_text("assertion \"");
    board::console_text(expression);
    board::console_text("\" failed: file \"");
    board::console_text(file);
    board::console_text("\", line ");
    auto magnitude = static_cast<unsigned>(line);
    if (line < 0) {
        board::console_write('-');
        magnitude = 0u - magnitude;
    }
    board::console_decimal(magnitude);
    if (function != nullptr) {
        board::console_text(", function: ");
        board::console_text(function);
    }
    board::console_text("\n");
    abort();
}

} // namespace

extern "C" [[noreturn]] void __assert_func(const char *file, int line, const char *function,
                                           const char *expression) {
    report(file, line, function, expression);
}
