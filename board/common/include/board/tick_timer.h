// SPDX-License-Identifier: Apache-2.0
/* The state of the board's tick timer, for demos and on-target tests. */
#ifndef BOARD_TICK_TIMER_H
#define BOARD_TICK_TIMER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The longest tick the timer supports: the most microseconds that fit in 32 bits
   of Count; 0 on a board without a timer. */
uint32_t board_longest_tick(void);
/* The length the board ticks at now, in microseconds; 0 while the timer is stopped. */
uint32_t board_tick_usec(void);

struct board_timer_stats {
    uint32_t inits;      /* calls of _sbd_inittimer */
    uint32_t interrupts; /* timer interrupts taken */
    uint32_t callbacks;  /* calls of the tick callback */
    uint32_t ticks;      /* ticks handed to it, all calls together */
    /* Where the last tick fell on Count's time line, in 1/board_count_per_usec.den counts
       from origin, the value of Count when the timer was first started: exact,
       never rounded. */
    uint64_t position;
    uint32_t origin;
};
void board_read_timer_stats(struct board_timer_stats *stats);

#ifdef __cplusplus
}
#endif

#endif
