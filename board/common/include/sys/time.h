// SPDX-License-Identifier: Apache-2.0
/* The time of day and the interval timers of the board's runtime, on newlib's
   definitions: time_t (32 bits), suseconds_t and struct timeval are newlib's, from
   <sys/_timeval.h>. The interval timer record is the runtime's own, five 32-bit
   words with the handler, in place of newlib's four, so this header takes the place
   of newlib's <sys/time.h> (its include guard too). */
#ifndef _SYS_TIME_H_
#define _SYS_TIME_H_

#include <sys/_timeval.h>

struct timezone {
    int tz_minuteswest;
    int tz_dsttime;
};

/* Called by an interval timer in place of its signal: how late the expiry was
   handled, and the context pointer of the tick interrupt. */
typedef void (*itimer_handler_t)(const struct timeval *lateness, void *ctx);

/* Five words on the target: the standard four and the handler. */
struct itimerval {
    struct timeval it_interval; /* reload interval; zero makes a one-shot timer */
    struct timeval it_value;    /* time to the next expiry; zero disarms */
    itimer_handler_t it_handler;
};

#define ITIMER_REAL 0
#define ITIMER_VIRTUAL 1
#define ITIMER_PROF 2

#ifdef __cplusplus
extern "C" {
#endif

int gettimeofday(struct timeval *tv, struct timezone *tz);
int settimeofday(const struct timeval *tv, const struct timezone *tz);
int getitimer(int which, struct itimerval *value);
int setitimer(int which, const struct itimerval *value, struct itimerval *ovalue);

#ifdef __cplusplus
}
#endif

#endif
