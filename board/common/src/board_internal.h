// SPDX-License-Identifier: Apache-2.0
// What the board layer's parts call of each other.
#ifndef BOARD_SRC_BOARD_INTERNAL_H
#define BOARD_SRC_BOARD_INTERNAL_H

#include "board/frame.h"

namespace board {

// In console.cpp.
void console_init();
void console_flush();
void console_write(char c);

// In program_end.cpp.
// Set once exit has begun. Without semihosting its sdbbp ends in an exception
// of the boot ROM's debug vector, which must not report and exit again.
bool exit_started();
// Stops the CPU for good.
[[noreturn]] void halt();

// In tick_timer.cpp, or in a program's own tick timer.
// The timer interrupt (line 7), from the exception handler.
void timer_interrupt(board_frame *frame);
// Drops an interrupt that the reset value of Compare may have left pending.
void timer_quiet();

} // namespace board

#endif
