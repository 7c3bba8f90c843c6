// SPDX-License-Identifier: Apache-2.0
/* The console on the board's first serial port (the 16550 of the southbridge). */
#ifndef BOARD_CONSOLE_H
#define BOARD_CONSOLE_H

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A newline goes out as CR LF. */
int putchar(int c);
/* Writes s and a newline. */
int puts(const char *s);

/* A small formatter of the usual kind. Conversions: d i u x X c s p and %%, with the
   flags '-' and '0', a width (or '*'), a precision for s, and the size 'l' (32 bits,
   as int) or 'll' (64 bits). Anything else is written out as it stands. */
int printf(const char *format, ...) __attribute__((__format__(__printf__, 1, 2)));
int snprintf(char *buffer, size_t size, const char *format, ...)
    __attribute__((__format__(__printf__, 3, 4)));
int vsnprintf(char *buffer, size_t size, const char *format, va_list args);

#ifdef __cplusplus
}
#endif

#endif
