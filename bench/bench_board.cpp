// SPDX-License-Identifier: Apache-2.0
// The board of the benchmark programs: a tick timer that never interrupts, so that
// the scenarios call the time service's tick callback themselves, as the timer
// interrupt would, and masking hooks that return at once, taking over the
// service's defaults as a thread package would: the figures are the service's own
// work. The time of day comes from the platform: fixed on the host, the
// real-time clock on the board.
//
// Built once for each implementation (see literal/literal_names.h). Built with
// BENCH_METER_MASKED, the hooks meter the region between masking and unmasking;
// built with BENCH_DEFAULT_HOOKS, the board has none, and the service's own weak
// hooks mask through the board layer's spln and splx, as in a program without a
// thread package.
#include "bench_board.h"

#include "meter.h"

#include <mips/intr.h>
#include <mips/sbd.h>

namespace {
sbd_tick_fn tick_callback;
} // namespace

unsigned int bench_gettimer_count;
bool bench_meter_masked;

unsigned int bench_tick(unsigned int ticks) {
    return tick_callback(ticks, nullptr);
}

extern "C" {

unsigned int _sbd_inittimer(sbd_tick_fn handler) {
    tick_callback = handler;
    return 20000000;
}
void _sbd_settimer(unsigned int) {}
unsigned int _sbd_gettimer(void) {
    return bench_gettimer_count;
}

#if defined(BENCH_DEFAULT_HOOKS)
// The service's defaults.
#elif defined(BENCH_METER_MASKED)
int __vornthread_intr_disable_all(void) {
    if (bench_meter_masked)
        meter_begin();
    return 0;
}
int __vornthread_intr_enable_all(void) {
    if (bench_meter_masked)
        meter_end();
    return 0;
}
int __vornthread_intr_setmask(int) {
    if (bench_meter_masked)
        meter_end();
    return 0;
}
#else
int __vornthread_intr_disable_all(void) {
    return 0;
}
int __vornthread_intr_enable_all(void) {
    return 0;
}
int __vornthread_intr_setmask(int) {
    return 0;
}
#endif

} // extern "C"
