// SPDX-License-Identifier: Apache-2.0
// How a program on the board ends: exit (main's result, a signal's default
// action, a fault), a failed assertion's report, and the halt that follows when
// no host takes the exit code.
#include "board/program_end.h"

#include "board/console.h"
#include "board_internal.h"
#include "cp0.h"

#include <assert.h>

namespace {

bool exiting;

// UHI semihosting: operation 1 (exit) in $25, the code in $4, through sdbbp 1.
void semihosting_exit(int code) {
    register int operation __asm__("$25") = 1;
    register int argument __asm__("$4") = code;
    __asm__ volatile("sdbbp 1" : : "r"(operation), "r"(argument) : "memory");
}

} // namespace

namespace board {

bool exit_started() {
    return exiting;
}

// Spins rather than waits: a wait with every interrupt masked never ends, and
// QEMU under -icount sleep=off then stops answering signals, timeout's too.
void halt() {
    cp0::disable_interrupts();
    for (;;)
        __asm__ volatile("" ::: "memory");
}

} // namespace board

extern "C" {

void exit(int code) {
    if (exiting)
        board::halt();
    exiting = true;
    board::console_flush();
    semihosting_exit(code);
    board::halt(); // no semihosting
}

void __assert_func(const char *file, int line, const char *function, const char *expression) {
    printf("%s:%d: %s%sassertion \"%s\" failed\n", file, line, function ? function : "",
           function ? ": " : "", expression);
    exit(BOARD_EXIT_ASSERT);
}

} // extern "C"
