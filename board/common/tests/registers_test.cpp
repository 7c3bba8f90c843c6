// SPDX-License-Identifier: Apache-2.0
// The interrupt entry and exit keep what the interrupted code had in every register
// that C code at interrupt level may change: the caller-saved integer registers,
// HI and LO, the caller-saved half of the FPU and its control and status register.
// Floating point works at both levels.
#include "check.h"
#include "timing.h"

extern "C" {
int register_soak(unsigned spins);
void clobber_caller_saved();
}

namespace {

volatile double at_interrupt = 1.0;

void on_tick(const timeval *, void *) {
    clobber_caller_saved();
    at_interrupt = at_interrupt * 1.5 + 0.1;
}

} // namespace

int main() {
    const itimerval v = {{0, 1000}, {0, 1000}, on_tick};
    CHECK_EQ(setitimer(3, &v, nullptr), 0);
    const uint32_t interrupts = timing::stats().interrupts;
    CHECK_EQ(register_soak(7000000), 0); // about 20 ms
    CHECK_IN(timing::stats().interrupts - interrupts, 10, 100);

    volatile double x = 2.0;
    CHECK_EQ(static_cast<int>(x * 1.25 * 1000), 2500);
    CHECK_EQ(at_interrupt > 1.0, true);
    return check::result();
}
