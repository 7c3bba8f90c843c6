// SPDX-License-Identifier: Apache-2.0
// Count since the program started, extended to 64 bits: the time base of the
// monotonic clock, of times() and clock(), and of sleeping. The reset entry zeroes
// Count, and every reading adds the 32-bit span since the last one, which is exact
// while readings come less than a wrap (2^32 counts) apart:
// the tick timer reads it at every interrupt, and interrupts come at least every
// half wrap (tick_timer.cpp).
#include "board_time.h"
#include "cp0.h"
#include "masked_region.h"

namespace {

uint32_t last_count; // Count at the last reading
uint64_t elapsed;    // counts from the start to that reading

} // namespace

extern "C" uint64_t board_elapsed_count(void) {
    const board::masked_region masked;
    const uint32_t now = cp0::count();
    elapsed += now - last_count;
    last_count = now;
    return elapsed;
}
