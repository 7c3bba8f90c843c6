// SPDX-License-Identifier: Apache-2.0
// The host benchmark's run time: a fixed time of day, interrupt levels kept in a
// variable, signals only counted. On the board the benchmark uses the board's own run time.
#include <errno.h>
#include <mips/intr.h>
#include <mips/sbd.h>
#include <signal.h>

namespace {
int level;
int errno_cell;
unsigned raised;
} // namespace

extern "C" {

int _sbd_gettod(void) {
    return 1000;
}

int spln(int new_level) {
    const int previous = level;
    level = new_level;
    return previous;
}

int splx(int mask) {
    const int previous = level;
    level = mask;
    return previous;
}

int _sig_raise(int, int, void *) {
    ++raised;
    return 0;
}

int *__errno(void) {
    return &errno_cell;
}

void __assert_func(const char *, int, const char *, const char *) {
    for (;;) {
    }
}

} // extern "C"
