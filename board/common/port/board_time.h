// SPDX-License-Identifier: Apache-2.0
// What the system layer's time calls (sleeping, the POSIX clocks, times) take from
// the board layer: Count as a 64-bit count that never wraps, a wake-up of the CPU
// at a given count, a wait for an interrupt that cannot miss one, and the count of
// signals delivered to handlers.
#ifndef BOARD_COMMON_BOARD_TIME_H
#define BOARD_COMMON_BOARD_TIME_H

#include <stdint.h>

extern "C" {
// In elapsed_count.cpp: the counts of Count since the program started (the reset
// entry zeroes Count), extended to 64 bits. Each call and each timer interrupt
// takes in the counts since the last; interrupts come at least every 2^31 counts
// while the level lets them in, so no wrap is lost.
uint64_t board_elapsed_count(void);

// In idle_wait.S: sets the level bits of Status (IE, IM) to mask, as splx would,
// and waits in the CPU's wait for an interrupt. Called with interrupts masked: an
// interrupt that comes between the opening and the wait makes the exception entry
// skip the wait (exception_dispatch.cpp), so none is lost. Returns with mask in force.
void board_idle(int mask);
}

namespace board {

// In tick_timer.cpp, with interrupts masked: an interrupt once Count has advanced by
// counts (1 to 2^31 - 1) from now, or at the next tick if that comes first. False
// for a span outside that range.
bool wake_after(uint32_t counts);

// In signals.cpp: how many times a signal's handler has been called from an
// interrupt; a wait that sees it change was interrupted by a signal.
uint32_t signals_delivered();

} // namespace board

#endif
