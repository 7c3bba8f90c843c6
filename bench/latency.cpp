// SPDX-License-Identifier: Apache-2.0
// The latency from the tick timer's interrupt to a program's handler, on the board
// as a program runs the time service: the board layer's own tick timer and signal
// delivery, the service's own masking hooks. Every tick of 1 ms makes the measured
// slot due; the handler's first instruction reads Count, and the time from the
// Count/Compare match of that tick to that reading is the latency. The match is the
// first whole count at or after the tick's place on the board's time line
// (board_read_timer_stats), which is where the board set Compare for it, unless a
// masked setitimer found the tick already due and set Compare closer.
//
// Under QEMU's -icount, the match is taken where the write of Compare put it,
// anywhere within the Count tick at which Count reaches Compare: before each sample
// the benchmark writes Compare again, unchanged, after a pseudo-random shift of 0 to
// 5 instructions, so that over the samples the match falls evenly over the six
// instructions of a Count tick and the average of a fixed path is exact.
//
// One line a grid point: "latency<TAB>handler kind<TAB>input<TAB>samples<TAB>Count
// ticks in all<TAB>fewest<TAB>most".
#include "board/board.h"
#include "board/console.h"
#include "board/tick_timer.h"

#include <signal.h>
#include <stdint.h>
#include <sys/time.h>

extern "C" {
// The handlers' entries (below): each reads Count first, then goes on to the body.
void latency_timer_handler(const timeval *lateness, void *ctx);
void latency_signal_handler(int sig);
volatile uint32_t latency_stamp;
void latency_record();
}

// The first instruction of each handler reads Count; the bodies record the sample.
__asm__(".text\n"
        ".set push\n.set noreorder\n"
        ".globl latency_timer_handler\n"
        ".type latency_timer_handler, @function\n"
        "latency_timer_handler:\n"
        "   mfc0 $t0, $9\n"
        "   lui  $t1, %hi(latency_stamp)\n"
        "   j    latency_record\n"
        "   sw   $t0, %lo(latency_stamp)($t1)\n"
        ".size latency_timer_handler, . - latency_timer_handler\n"
        ".globl latency_signal_handler\n"
        ".type latency_signal_handler, @function\n"
        "latency_signal_handler:\n"
        "   mfc0 $t0, $9\n"
        "   lui  $t1, %hi(latency_stamp)\n"
        "   j    latency_record\n"
        "   sw   $t0, %lo(latency_stamp)($t1)\n"
        ".size latency_signal_handler, . - latency_signal_handler\n"
        ".set pop\n");

namespace {

uint32_t read_compare() {
    uint32_t compare;
    __asm__ volatile("mfc0 %0, $11" : "=r"(compare));
    return compare;
}

uint32_t dither = 1;

// Writes Compare again, unchanged, after 0 to 5 instructions (see the top).
void shift_match() {
    dither = dither * 1103515245u + 12345u;
    uint32_t skip = (dither >> 16) % 6 * 4; // bytes of the nops not executed
    uint32_t target;
    const uint32_t compare = read_compare();
    __asm__ volatile(".set push\n.set noreorder\n"
                     "   la   %0, 1f\n"
                     "   subu %0, %0, %1\n"
                     "   jr   %0\n"
                     "   nop\n"
                     "   nop\n   nop\n   nop\n   nop\n   nop\n"
                     "1: mtc0 %2, $11\n"
                     "   ehb\n"
                     ".set pop"
                     : "=&r"(target), "+r"(skip)
                     : "r"(compare));
}

uint32_t phase = 1;

// Spins for 0 to about 1000 instructions, a different number before each sample of a
// masked region, so that the tick falls anywhere in the program's loop of masked
// calls rather than where the loop's length and the tick's period alone put it.
void shift_phase() {
    phase = phase * 1103515245u + 12345u;
    for (uint32_t spins = (phase >> 16) % 256; spins != 0; --spins)
        __asm__ volatile("");
}

constexpr unsigned samples_wanted = 120;
volatile unsigned samples;
uint64_t ticks_in_all;
uint32_t fewest, most;

void start_counting() {
    samples = 0;
    ticks_in_all = 0;
    fewest = UINT32_MAX;
    most = 0;
}

void report(const char *kind, const char *input) {
    printf("latency\t%s\t%s\t%u\t%llu\t%u\t%u\n", kind, input, samples,
           static_cast<unsigned long long>(ticks_in_all), fewest, most);
}

void empty_handler(const timeval *, void *) {}
void empty_signal_handler(int) {}

void disarm_all() {
    const itimerval zero = {};
    for (int which = 0; which < 4; ++which)
        setitimer(which, &zero, nullptr);
}

void arm(int which, itimer_handler_t handler) {
    const itimerval request = {{0, 1000}, {0, 1000}, handler};
    setitimer(which, &request, nullptr);
}

// What the program does while it waits for the tick.
enum class waiting {
    spinning,
    // The clock set forward by a day before each sample, so that every due slot is
    // caught up.
    clock_set_ahead,
    // Masked regions in progress: the program calls getitimer, or setitimer on a slot
    // of its own, over and over, from a shifted start (shift_phase), so that the match
    // falls anywhere in or between them.
    in_getitimer,
    in_setitimer,
};

void wait_for_samples(waiting how) {
    const itimerval far = {{1000, 0}, {1000, 0}, nullptr};
    itimerval report;
    while (samples < samples_wanted) {
        const unsigned before = samples;
        if (how == waiting::clock_set_ahead) {
            timeval now;
            gettimeofday(&now, nullptr);
            now.tv_sec += 86400;
            settimeofday(&now, nullptr);
        }
        if (how == waiting::in_getitimer) {
            shift_phase();
            while (samples == before)
                getitimer(3, &report);
        } else if (how == waiting::in_setitimer) {
            shift_phase();
            while (samples == before)
                setitimer(1, &far, nullptr);
        } else {
            shift_match();
            while (samples == before) {
            }
        }
    }
    disarm_all();
}

// The grid, for slot 3 with a handler or raising its signal: the measured slot
// alone; four slots due, the measured one notified last; four due after the clock
// was set forward, each caught up; the measured slot alone while the program runs
// masked regions.
void measure(const char *kind, bool handler) {
    const itimer_handler_t measured_handler = handler ? latency_timer_handler : nullptr;
    signal(SIGUSR1, handler ? empty_signal_handler : latency_signal_handler);
    signal(SIGALRM, empty_signal_handler);
    signal(SIGVTALRM, empty_signal_handler);

    struct grid_point {
        const char *input;
        bool four_due;
        waiting how;
    };
    constexpr grid_point grid[] = {
        {"nothing else due", false, waiting::spinning},
        {"four due, the measured slot notified last", true, waiting::spinning},
        {"four due, each caught up after the clock was set 1 day ahead", true,
         waiting::clock_set_ahead},
        {"nothing else due, the program in getitimer's masked regions", false,
         waiting::in_getitimer},
        {"nothing else due, the program in setitimer's masked regions", false,
         waiting::in_setitimer},
    };
    for (const grid_point &point : grid) {
        start_counting();
        if (point.four_due) {
            arm(0, nullptr);
            arm(1, nullptr);
            arm(2, empty_handler);
        }
        arm(3, measured_handler);
        wait_for_samples(point.how);
        report(kind, point.input);
    }
}

// The count of the tick's Count/Compare match, from interrupt level.
uint32_t tick_match() {
    board_timer_stats stats;
    board_read_timer_stats(&stats);
    const uint64_t den = board_count_per_usec.den;
    return stats.origin + static_cast<uint32_t>((stats.position + den - 1) / den);
}

} // namespace

extern "C" void latency_record() {
    const uint32_t latency = latency_stamp - tick_match();
    if (samples >= samples_wanted)
        return;
    ticks_in_all += latency;
    if (latency < fewest)
        fewest = latency;
    if (latency > most)
        most = latency;
    samples = samples + 1;
}

int main() {
    measure("handler", true);
    measure("signal", false);
    return 0;
}
