// SPDX-License-Identifier: Apache-2.0
// What the parts of the board-independent system layer call of each other, and
// what a board's start-up calls.
#ifndef BOARD_COMMON_BOARD_COMMON_H
#define BOARD_COMMON_BOARD_COMMON_H

namespace board {

// In program_start.cpp: from a board's start-up, once its devices and vectors are
// set up, with interrupts masked: the static constructors, main with interrupts
// open, and exit with main's result (the destructors at exit).
[[noreturn, gnu::mips16]] void run_program();

// In process_calls.cpp: a system call's failure, errno set to error: returns -1.
// Out of line, so that each call's failure is a jump here.
[[gnu::cold]] int call_failed(int error);

} // namespace board

#endif
