// SPDX-License-Identifier: Apache-2.0
// Sleeping and the POSIX clocks: nanosleep, usleep and sleep last their time on the
// monotonic clock, however the time of day is set meanwhile, and a signal's
// handler ends them early with EINTR and the time left; alarm and pause on the
// real-time interval timer; CLOCK_REALTIME, CLOCK_MONOTONIC, clock() and times()
// across a set-back of the time of day and across a wrap of Count.
#include "check.h"
#include "start_time.h"
#include "timing.h"

#include <errno.h>
#include <signal.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

namespace {

int64_t nsec_of(const timespec &t) {
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

int64_t monotonic_nsec() {
    timespec t;
    CHECK_EQ(clock_gettime(CLOCK_MONOTONIC, &t), 0);
    return nsec_of(t);
}

int64_t realtime_nsec() {
    timespec t;
    CHECK_EQ(clock_gettime(CLOCK_REALTIME, &t), 0);
    return nsec_of(t);
}

volatile int alarms;
void on_alarm(int) {
    alarms = alarms + 1;
}

// The time service counts a new timer from its last tick: a periodic timer of
// 10 ms, whose handler does nothing, keeps ticks coming, so that an alarm comes at
// most 10 ms early.
void quiet_handler(const timeval *, void *) {}

void keep_ticking(bool on) {
    const itimerval v = {{0, on ? 10000 : 0}, {0, on ? 10000 : 0}, quiet_handler};
    CHECK_EQ(setitimer(3, &v, nullptr), 0);
    if (on)
        timing::wait_for_tick(); // the ticks missed since the last one have come
}

// A one-shot SIGALRM after usec, through the time service.
void alarm_in_usec(int32_t usec) {
    const itimerval v = {{0, 0}, {usec / 1000000, usec % 1000000}, nullptr};
    CHECK_EQ(setitimer(ITIMER_REAL, &v, nullptr), 0);
}

void clocks() {
    timespec res;
    CHECK_EQ(clock_getres(CLOCK_REALTIME, &res), 0);
    CHECK_EQ(res.tv_sec == 0 && res.tv_nsec == 1000, true);
    CHECK_EQ(clock_getres(CLOCK_MONOTONIC, &res), 0);
    // One count, at the board's rate, rounded up to whole nanoseconds.
    CHECK_EQ(res.tv_nsec,
             (int64_t{board_count_per_usec.den} * 1000 + board_count_per_usec.num - 1) /
                 board_count_per_usec.num);

    // The monotonic clock counts from the program's start; the time of day from
    // board::start_time, where the run command starts the board's clock.
    const int64_t mono = monotonic_nsec();
    CHECK_IN(mono, 1, 2000000000);
    const int64_t real = realtime_nsec();
    CHECK_IN(real / 1000000000, board::start_time, board::start_time + 10);
    timespec t;
    CHECK_EQ(timespec_get(&t, TIME_UTC), TIME_UTC);
    CHECK_IN(nsec_of(t) - real, 0, 10000000);
    CHECK_EQ(timespec_get(&t, 0), 0);

    // Bad clocks and values change nothing.
    const clockid_t unknown[] = {0, 2, 3, 5, 99};
    for (const clockid_t c : unknown) {
        errno = 0;
        CHECK_EQ(clock_gettime(c, &t), -1);
        CHECK_EQ(errno, EINVAL);
        errno = 0;
        CHECK_EQ(clock_getres(c, &t), -1);
        CHECK_EQ(errno, EINVAL);
    }
    const timespec bad_nsec[] = {{1800000000, -1}, {1800000000, 1000000000}};
    for (const timespec &b : bad_nsec) {
        errno = 0;
        CHECK_EQ(clock_settime(CLOCK_REALTIME, &b), -1);
        CHECK_EQ(errno, EINVAL);
    }
    const timespec later = {1800000000, 250000999};
    errno = 0;
    CHECK_EQ(clock_settime(CLOCK_MONOTONIC, &later), -1);
    CHECK_EQ(errno, EINVAL);
    CHECK_IN(realtime_nsec() / 1000000000, board::start_time, board::start_time + 10);

    CHECK_EQ(clock_settime(CLOCK_REALTIME, &later), 0);
    CHECK_IN(realtime_nsec() - 1800000000250000000, 0, 1000000); // to the microsecond
    CHECK_IN(monotonic_nsec() - mono, 0, 10000000);              // the monotonic clock did not jump
}

// Each sleep lasts its time and little more: the wake-up comes at its count.
void sleeps() {
    struct request {
        int kind; // 0 nanosleep, 1 usleep, 2 sleep
        uint32_t usec;
    };
    const request requests[] = {{0, 1},  {0, 1500},    {0, 100000}, {1, 999999},
                                {1, 20}, {2, 1000000}, {0, 0}};
    for (const request &r : requests) {
        const uint32_t interrupts = timing::stats().interrupts;
        const int64_t start = monotonic_nsec();
        if (r.kind == 0) {
            const timespec t = {0, static_cast<long>(r.usec) * 1000};
            CHECK_EQ(nanosleep(&t, nullptr), 0);
        } else if (r.kind == 1) {
            CHECK_EQ(usleep(r.usec), 0);
        } else {
            CHECK_EQ(sleep(r.usec / 1000000), 0u);
        }
        const int64_t slept = monotonic_nsec() - start;
        CHECK_IN(slept, int64_t{r.usec} * 1000, int64_t{r.usec} * 1000 + 300000);
        // Woken by its own wake-up, not by a tick of 1 ms or by spinning through them.
        CHECK_IN(timing::stats().interrupts - interrupts, 0, 2);
    }

    // Requests out of range: EINVAL at once.
    const timespec bad[] = {{0, -1}, {0, 1000000000}, {-1, 0}};
    for (const timespec &b : bad) {
        errno = 0;
        const int64_t start = monotonic_nsec();
        CHECK_EQ(nanosleep(&b, nullptr), -1);
        CHECK_EQ(errno, EINVAL);
        CHECK_IN(monotonic_nsec() - start, 0, 1000000);
    }
    errno = 0;
    CHECK_EQ(usleep(1000000), -1);
    CHECK_EQ(errno, EINVAL);
}

// A handler that sets the time of day back an hour, 50 ms into a sleep of 300 ms:
// the sleep still lasts 300 ms, the monotonic clock and clock() run on, and the
// time of day is an hour behind.
void set_back(const timeval *, void *) {
    timeval now;
    gettimeofday(&now, nullptr);
    now.tv_sec -= 3600;
    settimeofday(&now, nullptr);
}

void clock_set_back_during_sleep() {
    const int64_t real = realtime_nsec();
    const int64_t mono = monotonic_nsec();
    const clock_t c = clock();
    tms t0;
    const clock_t ticks0 = times(&t0);
    const itimerval once = {{0, 0}, {0, 50000}, set_back};
    CHECK_EQ(setitimer(ITIMER_PROF, &once, nullptr), 0);
    const timespec t = {0, 300000000};
    CHECK_EQ(nanosleep(&t, nullptr), 0); // a timer's handler is no signal: no EINTR
    CHECK_IN(monotonic_nsec() - mono, 300000000, 300300000);
    CHECK_IN(realtime_nsec() - real, 300000000 - 3600000000000, 310000000 - 3600000000000);
    CHECK_IN(clock() - c, 299, 301);
    tms t1;
    CHECK_IN(times(&t1) - ticks0, 299, 301);
    CHECK_IN(t1.tms_utime - t0.tms_utime, 299, 301);
    CHECK_EQ(t1.tms_stime, 0u);
}

// A signal's handler ends a sleep early: EINTR and the time that was left.
void interrupted() {
    keep_ticking(true);
    alarms = 0;
    CHECK_EQ(signal(SIGALRM, on_alarm) != SIG_ERR, true);

    alarm_in_usec(200000);
    const int64_t start = monotonic_nsec();
    const timespec second = {1, 0};
    timespec left = {-1, -1};
    errno = 0;
    CHECK_EQ(nanosleep(&second, &left), -1);
    CHECK_EQ(errno, EINTR);
    CHECK_EQ(alarms, 1);
    const int64_t slept = monotonic_nsec() - start;
    CHECK_IN(slept, 190000000, 200300000); // the alarm counts from the tick before it was set
    CHECK_IN(nsec_of(left) + slept, 1000000000 - 200000, 1000000000 + 200000);

    alarm_in_usec(300000);
    CHECK_EQ(sleep(5), 5u); // 4.7 s not slept, rounded up
    CHECK_EQ(alarms, 2);
    alarm_in_usec(100000);
    errno = 0;
    CHECK_EQ(usleep(900000), -1);
    CHECK_EQ(errno, EINTR);
    CHECK_EQ(alarms, 3);

    // A signal that is ignored does not end a sleep.
    CHECK_EQ(signal(SIGALRM, SIG_IGN) != SIG_ERR, true);
    alarm_in_usec(50000);
    const int64_t again = monotonic_nsec();
    const timespec tenth = {0, 100000000};
    CHECK_EQ(nanosleep(&tenth, nullptr), 0);
    CHECK_IN(monotonic_nsec() - again, 100000000, 100300000);
    CHECK_EQ(signal(SIGALRM, on_alarm) != SIG_ERR, true);
    keep_ticking(false);
}

void alarm_and_pause() {
    keep_ticking(true);
    alarms = 0;
    CHECK_EQ(alarm(2), 0u);
    CHECK_EQ(alarm(5), 2u); // the one before had 2 s left (to the nearest second)
    itimerval v;
    CHECK_EQ(getitimer(ITIMER_REAL, &v), 0);
    CHECK_IN(v.it_value.tv_sec, 4, 5);
    CHECK_EQ(v.it_interval.tv_sec == 0 && v.it_interval.tv_usec == 0, true);
    CHECK_EQ(alarm(0), 5u);
    CHECK_EQ(getitimer(ITIMER_REAL, &v), 0);
    CHECK_EQ(v.it_value.tv_sec == 0 && v.it_value.tv_usec == 0, true);
    CHECK_EQ(alarm(0), 0u);

    CHECK_EQ(alarm(1), 0u);
    const int64_t start = monotonic_nsec();
    errno = 0;
    CHECK_EQ(pause(), -1);
    CHECK_EQ(errno, EINTR);
    CHECK_EQ(alarms, 1);
    CHECK_IN(monotonic_nsec() - start, 990000000, 1000300000);

    // ualarm: microseconds, and the time left of the one before.
    CHECK_EQ(ualarm(700000, 0), 0u);
    CHECK_IN(ualarm(0, 0), 690000, 700000);
    keep_ticking(false);
}

// Over a whole wrap of Count (2^32 counts, at the board's rate) the monotonic
// clock keeps step with the time service's time of day.
void across_a_wrap() {
    const int64_t wrap_nsec = int64_t{board_count_to_usec(0xffffffff)} * 1000;
    const int64_t real = realtime_nsec();
    const int64_t mono = monotonic_nsec();
    const clock_t c = clock();
    const int64_t span = wrap_nsec + 2000000000;
    const timespec t = {static_cast<time_t>(span / 1000000000),
                        static_cast<long>(span % 1000000000)};
    CHECK_EQ(nanosleep(&t, nullptr), 0);
    const int64_t mono_passed = monotonic_nsec() - mono;
    CHECK_IN(mono_passed, span, span + 300000);
    CHECK_IN(mono_passed - (realtime_nsec() - real), -1000000, 1000000);
    CHECK_IN(int64_t(clock() - c) - span / 1000000, -1, 1);
}

} // namespace

int main() {
    clocks();
    sleeps();
    clock_set_back_during_sleep();
    interrupted();
    alarm_and_pause();
    across_a_wrap();
    return check::result();
}
