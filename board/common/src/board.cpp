// SPDX-License-Identifier: Apache-2.0
// The CPU's Count register and its handler state, as <malta/board.h> offers them.
#include "malta/board.h"

#include "cp0.h"

#include <stdint.h>

extern "C" {

uint32_t board_count(void) {
    return cp0::count();
}

uint32_t board_count_to_usec(uint32_t counts) {
    return static_cast<uint32_t>(uint64_t{counts} * BOARD_COUNT_DEN / BOARD_COUNT_NUM);
}

int board_in_interrupt(void) {
    return (cp0::status() & cp0::status_exl) != 0;
}

void board_wait_for_interrupt(void) {
    __asm__ volatile("wait" : : : "memory");
}

} // extern "C"
