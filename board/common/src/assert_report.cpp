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

void put(const char *text) {
    while (*text != '\0')
        board::console_write(*text++);
}

void put_decimal(int value) {
    char digits[12];
    char *p = digits + sizeof digits;
    *--p = '\0';
    auto rest = static_cast<unsigned>(value);
    if (value < 0)
        rest = 0u - rest;
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--p = '-';
    put(p);
}

} // namespace

extern "C" {

// Cold: built for size, as every path that ends the program is.
[[noreturn, gnu::cold]] void __assert_func(const char *file, int line, const char *function,
                                           const char *expression) {
    put("assertion \"");
    put(expression);
    put("\" failed: file \"");
    put(file);
    put("\", line ");
    put_decimal(line);
    if (function != nullptr) {
        put(", function: ");
        put(function);
    }
    put("\n");
    abort();
}

} // extern "C"
