// SPDX-License-Identifier: Apache-2.0
/* The board's part of <time.h>, which newlib's <time.h> includes first (in place
   of newlib's own <machine/time.h>): the POSIX clocks and sleeping that the board
   layer provides, and C11's timespec_get. Newlib declares these only for systems
   that define _POSIX_TIMERS, with timers and clocks that the board does not have;
   here are exactly the calls that link. */
#ifndef _MACHTIME_H_
#define _MACHTIME_H_

#include <sys/_timespec.h>
#include <sys/_types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* CLOCK_REALTIME, the time of day, is newlib's (1). The monotonic clock counts the
   time since the program started and never jumps. */
#define CLOCK_MONOTONIC ((clockid_t)4)

int clock_gettime(__clockid_t clock_id, struct timespec *tp);
int clock_settime(__clockid_t clock_id, const struct timespec *tp);
int clock_getres(__clockid_t clock_id, struct timespec *res);
int nanosleep(const struct timespec *rqtp, struct timespec *rmtp);

#if (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L) || defined(__cplusplus)
#define TIME_UTC 1
int timespec_get(struct timespec *ts, int base);
#endif

#ifdef __cplusplus
}
#endif

#endif
