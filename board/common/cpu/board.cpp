// SPDX-License-Identifier: Apache-2.0
// The CPU's Count register and its handler state, as <board/board.h> offers them.
#include "board/board.h"

#include "board_config.h"
#include "cp0.h"

#include <stdint.h>

extern "C" {

const struct board_count_rate board_count_per_usec = {board::config::count_num,
                                                      board::config::count_den};

uint32_t board_count(void) {
    return cp0::count();
}

uint32_t board_count_to_usec(uint32_t counts) {
    return static_cast<uint32_t>(uint64_t{counts} * board::config::count_den /
                                 board::config::count_num);
}

int board_in_interrupt(void) {
    return (cp0::status() & cp0::status_exl) != 0;
}

void board_wait_for_interrupt(void) {
    __asm__ volatile("wait" : : : "memory");
}

} // extern "C"
