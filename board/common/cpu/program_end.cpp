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

// The board's reports are rare and end the program: built for size, in MIPS16e.
[[gnu::cold, gnu::mips16]] void console_text(const char *text) {
    while (*text != '\0')
        console_write(*text++);
}

[[gnu::cold, gnu::mips16]] void console_hex(unsigned value) {
    for (int shift = 28; shift >= 0; shift -= 4) {
        const unsigned digit = (value >> shift) & 0xf;
        console_write(static_cast<char>(digit < 10 ? '0' + digit : 'a' - 10 + digit));
    }
}

// Recursive: at most ten digits deep.
[[gnu::cold, gnu::mips16]] void console_decimal(unsigned value) {
    if (value >= 10)
        console_decimal(value / 10);
    console_write(static_cast<char>('0' + value % 10));
}

} // namespace board
