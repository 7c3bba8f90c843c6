// SPDX-License-Identifier: Apache-2.0
/* The console on the board's first serial port (the 16550 of the southbridge) is
   stdin, stdout and stderr of newlib's stdio: printf, puts, fprintf(stderr, ...).
   A newline goes out as CR LF. */
#ifndef MALTA_CONSOLE_H
#define MALTA_CONSOLE_H

#include <stdio.h>

#endif
