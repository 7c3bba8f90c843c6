// SPDX-License-Identifier: Apache-2.0
/* The console on the board's 16550 UART is stdin, stdout and stderr of newlib's stdio: printf,
   puts, fprintf(stderr, ...). A newline goes out as CR LF. */
#ifndef BOARD_CONSOLE_H
#define BOARD_CONSOLE_H

#include <stdio.h>

#endif
