// SPDX-License-Identifier: Apache-2.0
/* The board-support package's timer and clock: what the runtime may call. */
#ifndef TARGET_MIPS_SBD_H
#define TARGET_MIPS_SBD_H

#ifdef __cplusplus
extern "C" {
#endif

/* Called from the timer interrupt with the ticks of the current length since the
   previous call; returns the tick length in microseconds for the ticks to come. */
typedef unsigned int (*sbd_tick_fn)(unsigned int ticks, void *ctx);

/* Time of day in whole seconds. */
int _sbd_gettod(void);
/* Sets the time of day in whole seconds; boards that cannot, keep nothing. */
void _sbd_settod(int seconds);
/* Registers the tick callback; returns the longest tick in microseconds (at least
   1000), or 0 when the board has no timer. */
unsigned int _sbd_inittimer(sbd_tick_fn handler);
/* Ticks of usec microseconds from now on. */
void _sbd_settimer(unsigned int usec);
/* Microseconds since the last tick. */
unsigned int _sbd_gettimer(void);

#ifdef __cplusplus
}
#endif

#endif
