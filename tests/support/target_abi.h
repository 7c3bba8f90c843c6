// SPDX-License-Identifier: Apache-2.0
// The target's time records and calls as host-side test code sees them.
//
// Test programs include the host's own C library (through GoogleTest), whose
// <sys/time.h> declares records of the same names with other layouts. So the
// target's records are declared here in namespace target, and the calls are bound
// to the time service's symbols by asm labels. abi_layout_check.cpp checks, against
// the target's real headers, that both declare the same layout.
#ifndef TESTS_SUPPORT_TARGET_ABI_H
#define TESTS_SUPPORT_TARGET_ABI_H

namespace target {

using int32 = __INT32_TYPE__;
using uint32 = __UINT32_TYPE__;

struct timeval {
    int32 tv_sec;
    int32 tv_usec;
};

struct timezone {
    int32 tz_minuteswest;
    int32 tz_dsttime;
};

using itimer_handler_t = void (*)(const timeval *lateness, void *ctx);

struct itimerval {
    timeval it_interval;
    timeval it_value;
    itimer_handler_t it_handler;
};

using sbd_tick_fn = uint32 (*)(uint32 ticks, void *ctx);

// The target's numbers, under names of their own: the host's headers define the
// standard names as macros with the host's values.
namespace slot {
constexpr int real = 0, virt = 1, prof = 2;
}
namespace sig {
constexpr int alrm = 14, vtalrm = 26, prof = 27, usr1 = 30;
}
namespace err {
constexpr int fault = 14, nodev = 19, inval = 22;
}

int gettimeofday(timeval *tv, timezone *tz) __asm__("gettimeofday");
int settimeofday(const timeval *tv, const timezone *tz) __asm__("settimeofday");
int getitimer(int which, itimerval *value) __asm__("getitimer");
int setitimer(int which, const itimerval *value, itimerval *ovalue) __asm__("setitimer");

int intr_disable_all() __asm__("__vornthread_intr_disable_all");
int intr_enable_all() __asm__("__vornthread_intr_enable_all");
int intr_setmask(int mask) __asm__("__vornthread_intr_setmask");

} // namespace target

#endif
