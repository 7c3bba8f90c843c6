// SPDX-License-Identifier: Apache-2.0
/* Time records of the MIPS32 target's C library: every member is one 32-bit word. */
#ifndef TARGET_SYS_TIME_H
#define TARGET_SYS_TIME_H

typedef __INT32_TYPE__ time_t;
typedef __INT32_TYPE__ suseconds_t;

struct timeval {
    time_t tv_sec;       /* seconds */
    suseconds_t tv_usec; /* microseconds, 0 to 999999 when normalised */
};

#include <sys/_itimerval.h>

#endif
