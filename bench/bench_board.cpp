// The board of the benchmark programs: a tick timer that never interrupts, so that
// the scenarios call the time service's tick callback themselves, as the timer
// interrupt would. The time of day comes from the platform: fixed on the host,
// the real-time clock on the board.
#include <mips/sbd.h>

#include "bench_board.h"

namespace {
sbd_tick_fn tick_callback;
} // namespace

unsigned int bench_gettimer_count;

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

} // extern "C"
