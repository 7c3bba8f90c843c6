// SPDX-License-Identifier: Apache-2.0
/* The POSIX options that the board provides, which <unistd.h> states and newlib's
   <time.h> reads to declare what they bring: the clocks (clock_gettime and kin,
   CLOCK_MONOTONIC) and nanosleep. Newlib states them only for the systems it
   knows; the board layer has the calls (board/common/system/posix_clocks.cpp,
   sleep.cpp). Newlib declares the per-process timers (timer_create and kin) with
   them, which the board does not have: a program that calls them does not link. */
#ifndef _MACHINE_POSIX_OPTIONS_H_
#define _MACHINE_POSIX_OPTIONS_H_

#define _POSIX_TIMERS 200809L
#define _POSIX_MONOTONIC_CLOCK 200809L

#endif
