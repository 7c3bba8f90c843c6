// The board's benchmark program: run on QEMU's Malta board under -icount, it
// reads the CPU's Count register around each measured call. It prints one line a
// scenario: "scenario<TAB>name<TAB>repetitions<TAB>Count ticks in all".
#include <signal.h>
#include <stdint.h>

#include "malta/console.h"
#include "meter.h"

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
    const uint32_t per_hundred = static_cast<uint32_t>(uint64_t{2} * iterations * 100 / ticks);
    printf("calibration\t%u.%02u\n", per_hundred / 100, per_hundred % 100);
}

} // namespace

extern "C" {

void meter_begin(void) {
    started = read_count();
}
void meter_end(void) {
    counted += read_count() - started;
}

void meter_report(const char *scenario, unsigned repetitions) {
    printf("scenario\t%s\t%u\t%llu\n", scenario, repetitions,
           static_cast<unsigned long long>(counted));
    counted = 0;
}

} // extern "C"

int main() {
    constexpr int timer_signals[] = {SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1};
    for (const int sig : timer_signals)
        signal(sig, SIG_IGN);
    calibrate();
    run_scenarios();
    return 0;
}
