// SPDX-License-Identifier: Apache-2.0
// The per-process POSIX timers that <time.h> declares with the POSIX clocks. The
// board's interval timers are the four of setitimer (alarm and ualarm use the real
// one); it has no queue of timers to create more from, so timer_create refuses
// with EAGAIN, as for a system out of timers, and every other call is given a
// timer that cannot exist: EINVAL. A program that names them links and learns so
// at run time, as it does on a system whose timers are all taken.
#include <errno.h>
#include <time.h>

extern "C" {

int timer_create(clockid_t, struct sigevent *, timer_t *) {
    errno = EAGAIN;
    return -1;
}

int timer_delete(timer_t) {
    errno = EINVAL;
    return -1;
}

int timer_settime(timer_t, int, const struct itimerspec *, struct itimerspec *) {
    errno = EINVAL;
    return -1;
}

int timer_gettime(timer_t, struct itimerspec *) {
    errno = EINVAL;
    return -1;
}

int timer_getoverrun(timer_t) {
    errno = EINVAL;
    return -1;
}
}
