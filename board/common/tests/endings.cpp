// SPDX-License-Identifier: Apache-2.0
// Programs that end through the board layer rather than by returning from main;
// run.sh checks their exit code and report. ENDING selects the way:
//   1 a broken board contract (a zero tick length) fails the board's assertion,
//   2 a signal without a handler ends the program with its default action,
//   3 a load from an unmapped user address is a fault, through the TLB refill vector.
#include <mips/intr.h>
#include <mips/sbd.h>
#include <stdint.h>
#include <sys/time.h>

int main() {
    timeval tv;
    gettimeofday(&tv, nullptr);
#if ENDING == 1
    spln(SPL_ALL);
    _sbd_settimer(0);
#elif ENDING == 2
    const itimerval v = {{0, 0}, {0, 50000}, nullptr};
    setitimer(ITIMER_REAL, &v, nullptr);
    for (;;) {
    }
#elif ENDING == 3
    return *reinterpret_cast<volatile int *>(uintptr_t{0x1000});
#endif
    return 0;
}
