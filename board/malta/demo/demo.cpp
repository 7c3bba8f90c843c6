// SPDX-License-Identifier: Apache-2.0
// The time service on the Malta board: four interval timers with different periods,
// their notifications with the time of day, the tick lengths the service chooses,
// getitimer reports, a jump of the clock, and a timeline of it all.
#include "board/board.h"
#include "board/console.h"

#include <mips/intr.h>
#include <mips/sbd.h>
#include <signal.h>
#include <stdint.h>
#include <sys/time.h>

namespace {

constexpr int32_t usec_per_sec = 1000000;
constexpr int nslots = 4;

// A notification, as the interrupt level leaves it for main to print.
struct event {
    uint32_t count; // Count when it came
    int slot;
    bool has_lateness;
    timeval lateness;
};

constexpr unsigned max_events = 64;
event events[max_events];
volatile unsigned recorded; // written at interrupt level only
unsigned printed;
uint32_t start_count;

void record(int slot, const timeval *lateness) {
    if (recorded == max_events)
        return;
    event &e = events[recorded];
    e = {board_count(), slot, lateness != nullptr, {0, 0}};
    if (lateness != nullptr)
        e.lateness = *lateness;
    recorded = recorded + 1;
}

void on_alarm(int) {
    record(0, nullptr);
}
void on_slot2(const timeval *lateness, void *) {
    record(2, lateness);
}
void on_slot3(const timeval *lateness, void *) {
    record(3, lateness);
}

timeval minus_usec(timeval t, uint32_t usec) {
    t.tv_sec -= static_cast<int32_t>(usec / usec_per_sec);
    t.tv_usec -= static_cast<int32_t>(usec % usec_per_sec);
    if (t.tv_usec < 0) {
        t.tv_usec += usec_per_sec;
        --t.tv_sec;
    }
    return t;
}

bool earlier(const timeval &a, const timeval &b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_usec < b.tv_usec);
}

// hh:mm:ss.mmm of the day, UTC.
void print_time_of_day(const timeval &t) {
    const auto s = static_cast<uint32_t>(t.tv_sec) % 86400;
    printf("%02u:%02u:%02u.%03u", s / 3600, s / 60 % 60, s % 60,
           static_cast<unsigned>(t.tv_usec) / 1000);
}

void print_seconds(const timeval &t) {
    printf("%d.%06d s", static_cast<int>(t.tv_sec), static_cast<int>(t.tv_usec));
}

const char *const slot_names[nslots] = {"slot 0 SIGALRM", "slot 1", "slot 2 handler",
                                        "slot 3 one-shot"};

// Prints what the interrupt level recorded. An event's time of day is the clock's
// reading now, less the time passed since its Count.
void print_events() {
    while (printed != recorded) {
        const event &e = events[printed++];
        const uint32_t now_count = board_count();
        timeval now;
        gettimeofday(&now, nullptr);
        printf("  ");
        print_time_of_day(minus_usec(now, board_count_to_usec(now_count - e.count)));
        printf("  %s", slot_names[e.slot]);
        if (e.has_lateness) {
            printf(", late ");
            print_seconds(e.lateness);
        }
        printf("\n");
    }
}

// Sleeps from tick to tick, printing the notifications, until the time of day.
void run_until(const timeval &until) {
    for (;;) {
        print_events();
        timeval now;
        gettimeofday(&now, nullptr);
        if (!earlier(now, until))
            return;
        board_wait_for_interrupt();
    }
}

void arm(int which, int32_t interval_usec, int32_t first_usec, itimer_handler_t handler) {
    const itimerval setting = {{interval_usec / usec_per_sec, interval_usec % usec_per_sec},
                               {first_usec / usec_per_sec, first_usec % usec_per_sec},
                               handler};
    if (setitimer(which, &setting, nullptr) != 0)
        printf("setitimer %d refused\n", which);
    printf("setitimer slot %d: ", which);
    if (first_usec == 0)
        printf("disarmed");
    else if (interval_usec == 0)
        printf("once, after %d ms", static_cast<int>(first_usec / 1000));
    else
        printf("every %d ms", static_cast<int>(interval_usec / 1000));
    printf(" -> the board ticks every %u us\n", static_cast<unsigned>(board_tick_usec()));
}

void report_timers() {
    for (int which = 0; which < nslots; ++which) {
        itimerval v;
        getitimer(which, &v);
        printf("  getitimer %d: interval ", which);
        print_seconds(v.it_interval);
        printf(", next in ");
        print_seconds(v.it_value);
        printf("%s\n", v.it_handler != nullptr ? ", with handler" : "");
    }
}

timeval plus_seconds(timeval t, int32_t seconds) {
    t.tv_sec += seconds;
    return t;
}

// settimeofday counts the new time back from the last tick by the microseconds the
// board has counted since it. Reading and setting the clock inside one microsecond
// of that count keeps the clock on its tick grid, where the expiries lie.
void jump_forward(int32_t seconds) {
    const int mask = spln(SPL_ALL);
    for (const unsigned e = _sbd_gettimer(); _sbd_gettimer() == e;) {
    }
    splx(mask);
    timeval now;
    gettimeofday(&now, nullptr);
    const timeval later = plus_seconds(now, seconds);
    settimeofday(&later, nullptr);
}

// The timeline: a column for each 50 ms of Count since the start, 0 to 3 s, a row
// per slot. Its axis is the board's running time: the clock's jump of 2 s moves the
// time of day that the lines above print, not the columns.
constexpr uint32_t column_usec = 50000;
constexpr unsigned columns = 61;

void print_timeline(uint32_t jump_count) {
    char rows[nslots + 1][columns + 1];
    for (auto &row : rows) {
        for (unsigned c = 0; c < columns; ++c)
            row[c] = c % 20 == 0 ? ':' : '.';
        row[columns] = '\0';
    }
    const auto column_of = [](uint32_t count) {
        const uint32_t c = board_count_to_usec(count - start_count) / column_usec;
        return c < columns ? c : columns - 1;
    };
    for (unsigned i = 0; i < recorded; ++i)
        rows[events[i].slot][column_of(events[i].count)] = 'x';
    rows[nslots][column_of(jump_count)] = '>';
    printf("\ntimeline in the board's running time (its Count since the start, not the time of "
           "day):\na column every 50 ms, x a notification\n");
    printf("%-16s0 s                 1 s                 2 s                 3 s\n", "");
    for (int slot = 0; slot < nslots; ++slot)
        printf("%-16s%s\n", slot_names[slot], rows[slot]);
    printf("%-16s%s\n", "clock +2 s", rows[nslots]);
}

} // namespace

int main() {
    printf("Malta, 24Kf: Count at %u/%u per us, longest tick %u us\n",
           static_cast<unsigned>(board_count_per_usec.num),
           static_cast<unsigned>(board_count_per_usec.den),
           static_cast<unsigned>(board_longest_tick()));
    timeval start;
    gettimeofday(&start, nullptr);
    start_count = board_count();
    printf("time of day ");
    print_seconds(start);
    printf(" (");
    print_time_of_day(start);
    printf(" UTC); nothing armed, the board ticks every %u us\n\n",
           static_cast<unsigned>(board_tick_usec()));

    signal(SIGALRM, on_alarm);
    arm(0, 500000, 500000, nullptr);
    arm(2, 300000, 300000, on_slot2);
    arm(3, 0, 1250000, on_slot3);
    report_timers();

    printf("\nrunning to 2 s\n");
    run_until(plus_seconds(start, 2));
    report_timers();

    jump_forward(2);
    const uint32_t jump_count = board_count();
    timeval now;
    gettimeofday(&now, nullptr);
    printf("\nsettimeofday 2 s forward: ");
    print_time_of_day(now);
    printf("; the expiries passed over are due\n");
    report_timers();

    printf("\nrunning to 5 s\n");
    run_until(plus_seconds(start, 5));
    report_timers();

    printf("\n");
    arm(0, 0, 0, nullptr);
    arm(2, 0, 0, nullptr);

    board_timer_stats stats;
    board_read_timer_stats(&stats);
    printf("board: %u timer interrupts, %u ticks\n", static_cast<unsigned>(stats.interrupts),
           static_cast<unsigned>(stats.ticks));
    print_timeline(jump_count);
    return 0;
}
