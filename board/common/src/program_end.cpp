// SPDX-License-Identifier: Apache-2.0
// How a program on the board ends: the status to the host through semihosting,
// and the halt that follows when no host takes it. Newlib's exit (main's result,
// exit, abort, a failed assertion) comes here through the system layer's _exit.
#include "board_internal.h"
#include "cp0.h"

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

void end_program(int status) {
    if (exiting)
        halt();
    exiting = true;
    console_flush();
    semihosting_exit(status);
    halt(); // no semihosting
}

void console_text(const char *text) {
    while (*text != '\0')
        console_write(*text++);
}

void console_hex(unsigned value) {
    console_text("0x");
    for (int shift = 28; shift >= 0; shift -= 4)
        console_write("0123456789abcdef"[(value >> shift) & 0xf]);
}

} // namespace board
