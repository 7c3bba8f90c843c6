// SPDX-License-Identifier: Apache-2.0
/* How a program on the board ends, and the exit codes of the endings
   that the board layer makes itself. A program ends as in standard C: by
   returning from main, or by exit, abort or a failed assert (<stdlib.h>,
   <assert.h>); its status goes to the host through semihosting. Without
   semihosting the CPU stops and the emulator has to be ended from outside. */
#ifndef BOARD_PROGRAM_END_H
#define BOARD_PROGRAM_END_H

#include <stdlib.h>

/* main's result is passed on as it is, 0 to 255. */
#define BOARD_EXIT_ASSERT 134      /* a failed assertion, or abort: 128 + SIGABRT */
#define BOARD_EXIT_SIGNAL_BASE 128 /* plus the signal: a signal with the default action */
#define BOARD_EXIT_FAULT 255       /* an unexpected CPU exception, or no FPU */

#endif
