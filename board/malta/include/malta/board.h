/* What a program on QEMU's Malta board may ask of the board layer beyond the
   runtime's standard calls: how it ends, the CPU's Count register, and the state of
   the tick timer (for demos and on-target tests). */
#ifndef MALTA_BOARD_H
#define MALTA_BOARD_H

#include <stdint.h>

#include "malta/frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Exit codes of the endings that the board layer makes itself; main's result is
   passed on as it is. */
#define BOARD_EXIT_ASSERT 134      /* a failed assertion */
#define BOARD_EXIT_SIGNAL_BASE 128 /* plus the signal: a signal with the default action */
#define BOARD_EXIT_FAULT 255       /* an unexpected CPU exception, or no FPU */

/* Ends the program: the code goes to the host through semihosting. Without
   semihosting the CPU stops here and the emulator has to be ended from outside. */
void exit(int code) __attribute__((__noreturn__));

/* The Count register advances BOARD_COUNT_NUM / BOARD_COUNT_DEN times a
   microsecond: once every 6 ns, 166.67 MHz, which is what QEMU's Malta gives the
   24Kf (and, under -icount shift=0, once every 6 instructions). */
#define BOARD_COUNT_NUM 500u
#define BOARD_COUNT_DEN 3u

uint32_t board_count(void);
/* Whole microseconds in a span of Count (spans wrap at 2^32 counts, 25.77 s). */
uint32_t board_count_to_usec(uint32_t counts);

/* The longest tick the timer supports: the most microseconds that fit in 32 bits
   of Count. */
uint32_t board_longest_tick(void);
/* The length the board ticks at now, in microseconds; 0 while the timer is stopped. */
uint32_t board_tick_usec(void);

struct board_timer_stats {
    uint32_t inits;      /* calls of _sbd_inittimer */
    uint32_t interrupts; /* timer interrupts taken */
    uint32_t callbacks;  /* calls of the tick callback */
    uint32_t ticks;      /* ticks handed to it, all calls together */
    /* Where the last tick fell on Count's time line, in 1/BOARD_COUNT_DEN counts
       from origin, the value of Count when the timer was first started: exact,
       never rounded. */
    uint64_t position;
    uint32_t origin;
};
void board_read_timer_stats(struct board_timer_stats *stats);

/* True while the CPU runs an exception or interrupt handler. */
int board_in_interrupt(void);
/* Sleeps until the next interrupt; call it with interrupts open. */
void board_wait_for_interrupt(void);

#ifdef __cplusplus
}
#endif

#endif
