// SPDX-License-Identifier: Apache-2.0
/* The time of day and the interval timers of the board's runtime, on newlib's
   definitions: time_t (32 bits), suseconds_t and struct timeval are newlib's, from
   <sys/_timeval.h>. The interval timer record is the runtime's own, five 32-bit
   words with the handler, in place of newlib's four, so this header takes the place
   of newlib's <sys/time.h> (its include guard too). */
#ifndef _SYS_TIME_H_
#define _SYS_TIME_H_

/* struct timeval first: the records and calls that follow use it */
/* clang-format off */
#include <sys/_timeval.h>
#include <sys/_itimerval.h>
/* clang-format on */

#endif
