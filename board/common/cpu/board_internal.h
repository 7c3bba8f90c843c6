// SPDX-License-Identifier: Apache-2.0
// What the board layer's parts call of each other, beside what the system layer
// under newlib asks of every board (board_port.h: console, end of a program).
#ifndef BOARD_SRC_BOARD_INTERNAL_H
#define BOARD_SRC_BOARD_INTERNAL_H

#include "board/frame.h"
#include "board_port.h"
#include "cp0.h"

#include <stdint.h>

namespace board {

// In console.cpp.
[[gnu::mips16]] void console_init();

// In program_end.cpp.
// Set once the program's end has begun. Without semihosting its sdbbp ends in an
// exception of the boot ROM's debug vector, which must not report and end again.
bool exit_started();
// Stops the CPU for good.
[[noreturn]] void halt();
[[gnu::mips16]] void console_hex(unsigned value); // eight hex digits

// In stack_map.cpp: maps the stack through the TLB; returns its virtual top.
uintptr_t map_stack();

// In tick_timer.cpp, or in a program's own tick timer.
// The timer interrupt (line 7), from the exception handler. A weak reference: the
// tick timer is linked only into a program that starts it (through the time
// service), and without it the dispatch keeps the line quiet itself.
[[gnu::weak]] void timer_interrupt(board_frame *frame);
// Drops an interrupt that the reset value of Compare may have left pending.
void timer_quiet();

// Compare half a wrap of Count ahead: the pending match, if any, is dropped, and
// the next comes 2^31 counts on (half a wrap), so that an interrupt keeps the
// 64-bit extension of Count (elapsed_count.cpp) up to date before Count can wrap
// twice. For the start-up and the dispatch, which must not link the tick timer
// for it.
inline void push_compare_away() {
    cp0::set_compare(cp0::count() + 0x80000000u);
}

} // namespace board

extern "C" {
// In reset_entry.S: moves the stack pointer to top and goes on in function.
[[noreturn]] void board_run_on_stack(uintptr_t top, void (*function)());
// In exception_vectors.S: the stack pointer of an exception taken with it in the
// guard below the stack (0 until then), whose report runs on a stack of its own.
extern uint32_t board_overrun_sp;
}

#endif
