// SPDX-License-Identifier: Apache-2.0
/* The runtime's time calls and its interval timer record, five 32-bit words with
   the handler. Included by <sys/time.h> once it has declared struct timeval. */
#ifndef _SYS__ITIMERVAL_H_
#define _SYS__ITIMERVAL_H_

struct timezone {
    __INT32_TYPE__ tz_minuteswest;
    __INT32_TYPE__ tz_dsttime;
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
