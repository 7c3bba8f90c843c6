// The little of a C library that the runtime and GCC's output need: errno,
// assertion reports, the end of the program, and the four memory functions that
// GCC may call even in freestanding code. This file is built without the loop
// pattern recognition that would turn these loops back into calls to themselves.
#include "board_internal.h"
#include "cp0.h"
#include "malta/board.h"
#include "malta/console.h"

#include <assert.h>
#include <errno.h>
#include <stddef.h>
#include <stdint.h>

namespace {

int errno_value;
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

int *__errno(void) {
    return &errno_value;
}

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

void *memcpy(void *__restrict to, const void *__restrict from, size_t n) {
    auto *d = static_cast<unsigned char *>(to);
    const auto *s = static_cast<const unsigned char *>(from);
    while (n-- != 0)
        *d++ = *s++;
    return to;
}

void *memmove(void *to, const void *from, size_t n) {
    auto *d = static_cast<unsigned char *>(to);
    const auto *s = static_cast<const unsigned char *>(from);
    if (d < s) {
        while (n-- != 0)
            *d++ = *s++;
    } else {
        while (n-- != 0)
            d[n] = s[n];
    }
    return to;
}

void *memset(void *to, int value, size_t n) {
    auto *d = static_cast<unsigned char *>(to);
    while (n-- != 0)
        *d++ = static_cast<unsigned char>(value);
    return to;
}

int memcmp(const void *a, const void *b, size_t n) {
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    for (; n != 0; --n, ++x, ++y)
        if (*x != *y)
            return *x < *y ? -1 : 1;
    return 0;
}

} // extern "C"
