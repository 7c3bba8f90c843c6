// SPDX-License-Identifier: Apache-2.0
// Runs one tick of the time service for each line that the proof script
// (prove_arith.py, proof "tick") sends, through the service's calls and the fake
// board only, each in a child process of its own so that every line starts from the
// program-start state. A line:
//   CLOCK_S CLOCK_U, then for each slot: ARMED EXPIRY_S EXPIRY_U INTERVAL_S INTERVAL_U
//   KIND A B C D
// KIND 0: no handler (the slot's signal); 1: a handler that does nothing; 2: one that
// calls setitimer on its own slot with it_value {A, B} and it_interval {C, D};
// 3: one that sets the clock to {A, B}; 4: one that sets it so twice. The slots are armed at their
// expiries, the clock set, and the board ticks once with 0 ticks elapsed. The answer, one line: for
// each slot its place in the order of notifications (0: none), the signal raised and the handler's
// lateness; then for each slot what getitimer reports (interval, remaining time, 1 for a handler);
// the tick's result and the clock after it.
#include "fake_board.h"
#include "target_abi.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using target::itimerval;
using target::timeval;
using target::uint32;

constexpr int nslots = 4;

struct Slot {
    uint32 armed;
    timeval expiry, interval;
    uint32 kind;
    uint32 a, b, c, d;
};

struct Seen {
    uint32 order = 0, signal = 0;
    timeval lateness{0, 0};
};

Slot slots[nslots];
Seen seen[nslots];
uint32 notified = 0;

timeval word_time(uint32 sec, uint32 usec) {
    return {static_cast<target::int32>(sec), static_cast<target::int32>(usec)};
}

template <int Which>
void handler(const timeval *lateness, void *) {
    seen[Which].order = seen[Which].order == 0 ? ++notified : nslots + 1;
    seen[Which].lateness = *lateness;
    const Slot &s = slots[Which];
    if (s.kind == 2) {
        const itimerval request{word_time(s.c, s.d), word_time(s.a, s.b), handler<Which>};
        target::setitimer(Which, &request, nullptr);
    } else if (s.kind >= 3) {
        const timeval clock = word_time(s.a, s.b);
        for (uint32 times = s.kind - 2; times > 0; --times)
            target::settimeofday(&clock, nullptr);
    }
}

constexpr target::itimer_handler_t handlers[nslots] = {handler<0>, handler<1>, handler<2>,
                                                       handler<3>};

void set_clock(timeval t) {
    target::settimeofday(&t, nullptr);
}

void run(const std::vector<uint32> &w) {
    fake::board().tod = 0;
    fake::board().longest_tick = 20000000;
    fake::board().count = 0;
    timeval now{};
    target::gettimeofday(&now, nullptr);
    for (int which = 0; which < nslots; ++which) {
        const uint32 *v = &w.at(2 + 10 * static_cast<size_t>(which));
        Slot &s = slots[which];
        s = {v[0], word_time(v[1], v[2]), word_time(v[3], v[4]), v[5], v[6], v[7], v[8], v[9]};
        const target::itimer_handler_t h = s.kind != 0 ? handlers[which] : nullptr;
        timeval value{0, 0};
        if (s.armed != 0) { // armed a second ahead of a clock a second before the expiry
            set_clock(word_time(static_cast<uint32>(s.expiry.tv_sec) - 1, s.expiry.tv_usec));
            value = {1, 0};
        }
        const itimerval request{s.interval, value, h};
        target::setitimer(which, &request, nullptr);
    }
    set_clock(word_time(w.at(0), w.at(1)));
    fake::on_signal([](int signal, void *) {
        const int signals[nslots] = {target::sig::alrm, target::sig::vtalrm, target::sig::prof,
                                     target::sig::usr1};
        for (int which = 0; which < nslots; ++which)
            if (signals[which] == signal) {
                // A second notification of a slot shows as an order past the last slot.
                seen[which].order = seen[which].order == 0 ? ++notified : nslots + 1;
                seen[which].signal = static_cast<uint32>(signal);
            }
    });
    const uint32 result = fake::tick(0, nullptr);
    fake::on_signal(nullptr);

    std::ostringstream out;
    for (const Seen &s : seen)
        out << s.order << ' ' << s.signal << ' ' << static_cast<uint32>(s.lateness.tv_sec) << ' '
            << static_cast<uint32>(s.lateness.tv_usec) << ' ';
    for (int which = 0; which < nslots; ++which) {
        itimerval r{};
        target::getitimer(which, &r);
        out << static_cast<uint32>(r.it_interval.tv_sec) << ' '
            << static_cast<uint32>(r.it_interval.tv_usec) << ' '
            << static_cast<uint32>(r.it_value.tv_sec) << ' '
            << static_cast<uint32>(r.it_value.tv_usec) << ' ' << (r.it_handler != nullptr ? 1 : 0)
            << ' ';
    }
    timeval after{};
    target::gettimeofday(&after, nullptr);
    out << result << ' ' << static_cast<uint32>(after.tv_sec) << ' '
        << static_cast<uint32>(after.tv_usec);
    for (const std::string &v : fake::violations())
        out << " violation: " << v;
    std::printf("%s\n", out.str().c_str());
}

} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::vector<uint32> w;
        for (unsigned long long v; in >> v;)
            w.push_back(static_cast<uint32>(v));
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            run(w);
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("child failed: status %d\n", status);
    }
    return 0;
}
