// SPDX-License-Identifier: Apache-2.0
// Built with the target's own headers: the build fails when the test-side view of
// the target's records differs from them.
#include "target_abi.h"

#include <errno.h>
#include <signal.h>
#include <sys/time.h>

#define SAME_LAYOUT(type, member)                                                                  \
    static_assert(__builtin_offsetof(::type, member) ==                                            \
                      __builtin_offsetof(target::type, member) &&                                  \
                  sizeof(::type::member) == sizeof(target::type::member))

static_assert(sizeof(::timeval) == sizeof(target::timeval));
SAME_LAYOUT(timeval, tv_sec);
SAME_LAYOUT(timeval, tv_usec);
static_assert(sizeof(::timezone) == sizeof(target::timezone));
SAME_LAYOUT(timezone, tz_minuteswest);
SAME_LAYOUT(timezone, tz_dsttime);
static_assert(sizeof(::itimerval) == sizeof(target::itimerval));
SAME_LAYOUT(itimerval, it_interval);
SAME_LAYOUT(itimerval, it_value);
SAME_LAYOUT(itimerval, it_handler);
static_assert(ITIMER_REAL == target::slot::real && ITIMER_VIRTUAL == target::slot::virt &&
              ITIMER_PROF == target::slot::prof);
static_assert(EFAULT == target::err::fault && ENODEV == target::err::nodev &&
              EINVAL == target::err::inval);
static_assert(SIGALRM == target::sig::alrm && SIGVTALRM == target::sig::vtalrm &&
              SIGPROF == target::sig::prof && SIGUSR1 == target::sig::usr1);

// On the 32-bit targets the interval timer record is five words.
static_assert(sizeof(void *) != 4 || sizeof(::itimerval) == 20);
