// SPDX-License-Identifier: Apache-2.0
// The board's benchmark programs: run on QEMU's Malta board under -icount, they
// read the CPU's Count register around each measured call. They print one line a
// scenario: "scenario<TAB>implementation<TAB>name<TAB>repetitions<TAB>Count ticks
// in all<TAB>digest of the results". Built with BENCH_WORST, the program runs
// the worst cases of the delivered service instead of the scenarios; with
// BENCH_DELIVERED_ONLY, the scenarios of the delivered service alone.
#include "board/console.h"
#include "meter.h"

#include <signal.h>
#include <stdint.h>

namespace {

// The CPU's Count register (CP0 register 9). The benchmark's board has no tick
// timer of its own, so it reads Count here.
uint32_t read_count() {
    uint32_t count;
    __asm__ volatile("mfc0 %0, $9" : "=r"(count));
    return count;
}

uint32_t started;
uint64_t counted;
uint32_t dither = 1;

// Count ticks once every few instructions. Before each reading of the start, a
// pseudo-random 0 to 5 instructions shift the measured call against the ticks,
// so that over the repetitions the partial ticks at both ends average out, even
// when the repetitions are all alike.
void shift_phase() {
    dither = dither * 1103515245u + 12345u;
    uint32_t skip = (dither >> 16) % 6 * 4; // bytes of the nops not executed
    uint32_t target;
    __asm__ volatile(".set push\n.set noreorder\n"
                     "   la   %0, 1f\n"
                     "   subu %0, %0, %1\n"
                     "   jr   %0\n"
                     "   nop\n"
                     "   nop\n   nop\n   nop\n   nop\n   nop\n"
                     "1:\n"
                     ".set pop"
                     : "=&r"(target), "+r"(skip));
}

// Instructions per Count tick, from a loop of known length: two instructions an
// iteration (the branch's delay slot holds the decrement).
void calibrate() {
    constexpr uint32_t iterations = 600000;
    uint32_t left = iterations;
    const uint32_t before = read_count();
    __asm__ volatile(".set push\n.set noreorder\n"
                     "1: bnez %0, 1b\n"
                     "   addiu %0, %0, -1\n"
                     ".set pop"
                     : "+r"(left));
    const uint32_t ticks = read_count() - before;
    // Rounded: where Count stands between two ticks when the loop starts (which the
    // code run before it decides) moves the ticks counted by one either way.
    const uint32_t per_hundred =
        static_cast<uint32_t>((uint64_t{2} * iterations * 100 + ticks / 2) / ticks);
    printf("calibration\t%u.%02u\n", per_hundred / 100, per_hundred % 100);
}

} // namespace

extern "C" {

void meter_begin(void) {
    shift_phase();
    started = read_count();
}
void meter_end(void) {
    counted += read_count() - started;
}

void meter_report(const char *implementation, const char *scenario, unsigned repetitions,
                  unsigned digest) {
    printf("scenario\t%s\t%s\t%u\t%llu\t%08x\n", implementation, scenario, repetitions,
           static_cast<unsigned long long>(counted), digest);
    counted = 0;
}

} // extern "C"

int main() {
    constexpr int timer_signals[] = {SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1};
    for (const int sig : timer_signals)
        signal(sig, SIG_IGN);
    calibrate();
    run_platform_scenarios();
#ifdef BENCH_WORST
    run_worst_cases();
#elif defined(BENCH_DELIVERED_ONLY)
    run_scenarios();
#else
    run_scenarios();
    literal_run_scenarios();
#endif
    return 0;
}
