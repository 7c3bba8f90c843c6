// SPDX-License-Identifier: Apache-2.0
/* How a program on the board ends, and the exit codes of the endings
   that the board layer makes itself. */
#ifndef BOARD_PROGRAM_END_H
#define BOARD_PROGRAM_END_H

#ifdef __cplusplus
extern "C" {
#endif

/* main's result is passed on as it is. */
#define BOARD_EXIT_ASSERT 134      /* a failed assertion */
#define BOARD_EXIT_SIGNAL_BASE 128 /* plus the signal: a signal with the default action */
#define BOARD_EXIT_FAULT 255       /* an unexpected CPU exception, or no FPU */

/* Ends the program: the code goes to the host through semihosting. Without
   semihosting the CPU stops here and the emulator has to be ended from outside. */
void exit(int code) __attribute__((__noreturn__));

#ifdef __cplusplus
}
#endif

#endif
