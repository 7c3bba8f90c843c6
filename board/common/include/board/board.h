// SPDX-License-Identifier: Apache-2.0
/* What a program on a board may ask of the board layer beyond the runtime's
   standard calls: how it ends (board/program_end.h), the state of the tick timer
   (board/tick_timer.h), and here the CPU's Count register and whether it runs a
   handler. The same on every board; only the rate of Count differs, which each
   board gives (board_count_per_usec). Each header's functions are in the source
   file of its name. */
#ifndef BOARD_BOARD_H
#define BOARD_BOARD_H

#include "board/frame.h"
#include "board/program_end.h"
#include "board/tick_timer.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The Count register advances num / den times a microsecond, exactly: the board's
   rate (500/3 is once every 6 ns; under -icount shift=0 once every 6 instructions). */
struct board_count_rate {
    uint32_t num;
    uint32_t den;
};
extern const struct board_count_rate board_count_per_usec;

uint32_t board_count(void);
/* Whole microseconds in a span of Count (spans wrap at 2^32 counts: 25.77 s at
   500/3 counts a microsecond). */
uint32_t board_count_to_usec(uint32_t counts);

/* True while the CPU runs an exception or interrupt handler. */
int board_in_interrupt(void);
/* Sleeps until the next interrupt; call it with interrupts open. */
void board_wait_for_interrupt(void);

#ifdef __cplusplus
}
#endif

#endif
