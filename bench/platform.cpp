// SPDX-License-Identifier: Apache-2.0
// The platform's own figures, measured once in each benchmark program: the meter
// alone (taken off every other figure) and the board's settable clock, whose
// real-time clock write settimeofday makes but which is no work of the service's
// (taken off the settimeofday figures, against a call of the empty default).
#include "meter.h"

#include <mips/sbd.h>

extern "C" void _stub_sbd_settod(int seconds);

#ifdef __mips__
// The board programs link with --wrap=_sig_raise: the time service's signals come
// here and return at once, as the host's do (host_runtime.cpp).
extern "C" int __wrap__sig_raise(int, int, void *) {
    return 0;
}
#endif

namespace {
constexpr unsigned many = 1000;
constexpr int clock_set = 1000000; // the time the settimeofday scenario sets
} // namespace

extern "C" void run_platform_scenarios(void) {
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        meter_end();
    }
    meter_report("board", "meter overhead", many, 0);
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        _sbd_settod(clock_set);
        meter_end();
    }
    meter_report("board", "_sbd_settod", many, 0);
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        _stub_sbd_settod(clock_set);
        meter_end();
    }
    meter_report("board", "empty _sbd_settod", many, 0);
}
