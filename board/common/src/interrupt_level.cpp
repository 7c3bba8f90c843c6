// SPDX-License-Identifier: Apache-2.0
// Interrupt priority levels on Status.IE and Status.IM. Line n (IP0..IP7) has
// priority n; level L leaves open the served lines of priority L and above, so
// level 8 masks every line and level 0 opens every line the board serves. The
// board serves only the timer's line 7: the others stay masked at every level, so
// that no device the layer does not drive can interrupt.
//
// A mask, as spln returns it and splx takes it, is the Status bits IE and IM.
#include "cp0.h"

#include <mips/intr.h>
#include <stdint.h>

namespace {

constexpr uint32_t level_bits = cp0::status_im | cp0::status_ie;
constexpr uint32_t served_lines = 1u << cp0::timer_line;

uint32_t bits_for_level(int level) {
    if (level >= SPL_ALL)
        return 0;
    if (level < SPL_NONE)
        level = SPL_NONE;
    const uint32_t open = served_lines & (0xffu << level);
    return open != 0 ? (open << cp0::status_im_shift) | cp0::status_ie : 0;
}

// di clears IE in the same instruction that reads Status, so no interrupt falls
// between the read and the write back.
uint32_t exchange_level_bits(uint32_t bits) {
    const uint32_t old = cp0::disable_interrupts();
    cp0::set_status((old & ~level_bits) | bits);
    return old & level_bits;
}

} // namespace

extern "C" int spln(int level) {
    return static_cast<int>(exchange_level_bits(bits_for_level(level)));
}

extern "C" int splx(int mask) {
    return static_cast<int>(exchange_level_bits(static_cast<uint32_t>(mask) & level_bits));
}
