// SPDX-License-Identifier: Apache-2.0
/* What a program on QEMU's Malta board may ask of the board layer beyond the
   runtime's standard calls: how it ends (malta/program_end.h), the state of the
   tick timer (malta/tick_timer.h), and here the CPU's Count register and whether
   it runs a handler. Each header's functions are in the source file of its name. */
#ifndef MALTA_BOARD_H
#define MALTA_BOARD_H

#include "malta/frame.h"
#include "malta/program_end.h"
#include "malta/tick_timer.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The Count register advances BOARD_COUNT_NUM / BOARD_COUNT_DEN times a
   microsecond: once every 6 ns, 166.67 MHz, which is what QEMU's Malta gives the
   24Kf (and, under -icount shift=0, once every 6 instructions). */
#define BOARD_COUNT_NUM 500u
#define BOARD_COUNT_DEN 3u

uint32_t board_count(void);
/* Whole microseconds in a span of Count (spans wrap at 2^32 counts, 25.77 s). */
uint32_t board_count_to_usec(uint32_t counts);

/* True while the CPU runs an exception or interrupt handler. */
int board_in_interrupt(void);
/* Sleeps until the next interrupt; call it with interrupts open. */
void board_wait_for_interrupt(void);

#ifdef __cplusplus
}
#endif

#endif
