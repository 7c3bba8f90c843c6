// SPDX-License-Identifier: Apache-2.0
/* The board's part of <time.h>, which newlib's <time.h> includes first (in place
   of newlib's own <machine/time.h>): the board's POSIX options, from which newlib
   declares the clocks, CLOCK_MONOTONIC and nanosleep that the board layer
   provides, and C11's timespec_get, which newlib does not declare. */
#ifndef _MACHTIME_H_
#define _MACHTIME_H_

#include <machine/posix_options.h>
#include <sys/_timespec.h>

#if (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L) || defined(__cplusplus)
#ifdef __cplusplus
extern "C" {
#endif

#define TIME_UTC 1
int timespec_get(struct timespec *ts, int base);

#ifdef __cplusplus
}
#endif
#endif

#endif
