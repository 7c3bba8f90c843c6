// SPDX-License-Identifier: Apache-2.0
// A timer's notification that calls setitimer: a handler, or the program's signal
// handler run by _sig_raise, that re-arms, disarms or changes its own slot or arms
// another. The tick callback must leave a slot as the notification set it, keep the
// count of armed slots, and hand back the tick length that setitimer chose.
#include "timer_fixture.h"

#include <vector>

namespace {

using target::itimerval;
using target::timeval;
using target::uint32;

constexpr uint32 maxtick = 20000000;
constexpr long long start_usec = 1000 * 1000000ll; // the clock at start, {1000, 0}

// How the timer under test is notified.
struct Via {
    int own;      // its slot
    bool handler; // through its handler; otherwise through its signal
    int other;    // the slot it may arm
    const char *name;
};

// What the notification does, the first `times` times it runs: one setitimer, or
// two in a row on the same slot when `twice`.
struct Action {
    bool on_other; // on the other slot, else on its own
    itimerval request;
    int times;
    bool twice = false;
    itimerval then = {}; // the second request
};

struct Case {
    const char *name;
    itimerval own_first; // armed at {1000, 0}; the handler is filled in from Via
    itimerval other_first;
    Action action;
    long long window_usec;           // ticks run until the clock is this far past the start
    std::vector<long long> own_at;   // notification times, microseconds past the start
    std::vector<long long> other_at; // of the other slot
    // of the other slot when it comes first in slot order; empty: as other_at
    std::vector<long long> other_at_when_earlier;
    uint32 tick_after; // the length a re-selection finds at the end: what stays counted
};

struct Notification {
    int slot;
    long long at;
    timeval lateness; // handlers only
};

// The state the notifications share with the test.
Via via;
Action action;
long long now_usec; // the clock the running tick reaches
std::vector<Notification> seen;
std::vector<int> results; // of the setitimer calls made from notifications

void act(int slot) {
    if (action.times <= 0)
        return;
    --action.times;
    const int which = action.on_other ? via.other : slot;
    results.push_back(target::setitimer(which, &action.request, nullptr));
    if (action.twice)
        results.push_back(target::setitimer(which, &action.then, nullptr));
}

void handler_of(int slot, const timeval *lateness) {
    seen.push_back({slot, now_usec, *lateness});
    if (slot == via.own)
        act(slot);
}

void own_handler(const timeval *lateness, void *) {
    handler_of(via.own, lateness);
}

int slot_of_signal(int signal) {
    const int signals[] = {target::sig::alrm, target::sig::vtalrm, target::sig::prof,
                           target::sig::usr1};
    for (int which = 0; which < 4; ++which)
        if (signals[which] == signal)
            return which;
    return -1;
}

void signal_handler(int signal, void *) {
    const int slot = slot_of_signal(signal);
    seen.push_back({slot, now_usec, {-1, -1}});
    if (slot == via.own)
        act(slot);
}

class Rearm : public TimeService, public ::testing::WithParamInterface<std::tuple<Via, Case>> {};

TEST_P(Rearm, SlotStaysAsTheNotificationLeftItAndStaysCounted) {
    via = std::get<0>(GetParam());
    const Case &c = std::get<1>(GetParam());
    action = c.action;
    const target::itimer_handler_t handler = via.handler ? own_handler : nullptr;
    // A re-arm of its own slot keeps its handler.
    if (!action.on_other) {
        action.request.it_handler = handler;
        action.then.it_handler = handler;
    }
    start(1000);
    fake::on_signal(signal_handler);

    itimerval own = c.own_first;
    own.it_handler = handler;
    ASSERT_EQ(target::setitimer(via.own, &own, nullptr), 0);
    if (!(c.other_first.it_value == timeval{0, 0})) {
        // Braced: the assertion macro expands to an if-else.
        ASSERT_EQ(target::setitimer(via.other, &c.other_first, nullptr), 0);
    }

    for (;;) {
        now_usec = to_usec(clock_at_tick()) + fake::running_tick() - start_usec;
        if (now_usec > c.window_usec)
            break;
        fake::clear_calls();
        const uint32 result = tick(1);
        const std::vector<fake::Call> set = fake::calls_of(fake::Op::settimer);
        // The length setitimer chose stays, unless no slot is left armed.
        bool any_armed = false;
        for (int which = 0; which < 4; ++which)
            any_armed |= !(report(which).it_value == timeval{0, 0});
        if (!any_armed) {
            // Braced: the assertion macro expands to an if-else.
            ASSERT_EQ(result, maxtick) << "at " << now_usec;
        } else if (!set.empty()) {
            ASSERT_EQ(result, set.back().arg) << "the tick length setitimer chose, at " << now_usec;
        }
    }
    fake::on_signal(nullptr);

    for (int r : results)
        EXPECT_EQ(r, 0);
    std::vector<long long> own_at, other_at;
    for (const Notification &n : seen) {
        (n.slot == via.own ? own_at : other_at).push_back(n.at);
        if (via.handler && n.slot == via.own) {
            // Braced: the assertion macro expands to an if-else.
            EXPECT_EQ(n.lateness, (timeval{0, 0})) << "at " << n.at;
        }
    }
    EXPECT_EQ(own_at, c.own_at);
    const bool other_earlier = via.other < via.own && !c.other_at_when_earlier.empty();
    EXPECT_EQ(other_at, other_earlier ? c.other_at_when_earlier : c.other_at);

    // A re-selection over a slot that is neither: finds what stays armed and counted.
    int unused = 0;
    while (unused == via.own || unused == via.other)
        ++unused;
    ASSERT_EQ(arm(unused, {0, 0}), 0);
    EXPECT_EQ(fake::running_tick(), c.tick_after);
    if (c.tick_after == maxtick) { // nothing left armed
        EXPECT_EQ(report(via.own).it_value, (timeval{0, 0}));
        EXPECT_EQ(report(via.other).it_value, (timeval{0, 0}));
    }
}

const itimerval none{{0, 0}, {0, 0}, nullptr};

std::string case_name(const ::testing::TestParamInfo<std::tuple<Via, Case>> &info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    Clocktick, Rearm,
    ::testing::Combine(
        ::testing::Values(Via{2, true, 3, "Handler2"}, Via{3, true, 1, "Handler3"},
                          Via{0, false, 1, "Signal0"}, Via{3, false, 2, "Signal3"}),
        ::testing::Values(
            // A one-shot timer that re-arms itself four times: five calls, a second apart.
            Case{"ReArmOneShot",
                 {{0, 0}, {1, 0}, nullptr},
                 none,
                 {false, {{0, 0}, {1, 0}, nullptr}, 4},
                 7000000,
                 {1000000, 2000000, 3000000, 4000000, 5000000},
                 {},
                 {},
                 maxtick},
            Case{"DisarmOneShot",
                 {{0, 0}, {0, 100000}, nullptr},
                 none,
                 {false, none, 1},
                 1000000,
                 {100000},
                 {},
                 {},
                 maxtick},
            Case{"DisarmPeriodic",
                 {{0, 100000}, {0, 100000}, nullptr},
                 none,
                 {false, none, 1},
                 1000000,
                 {100000},
                 {},
                 {},
                 maxtick},
            // Re-armed twice in one notification: the second call's setting holds,
            // due at 0.6 s, then every 0.5 s.
            Case{"ReArmTwice",
                 {{0, 100000}, {0, 100000}, nullptr},
                 none,
                 {false,
                  {{0, 500000}, {0, 500000}, nullptr},
                  1,
                  true,
                  {{0, 500000}, {0, 500000}, nullptr}},
                 2000000,
                 {100000, 600000, 1100000, 1600000},
                 {},
                 {},
                 500000},
            // Armed and then disarmed in one notification: it stays disarmed, holding
            // the interval of the disarming request.
            Case{"ArmThenDisarm",
                 {{0, 100000}, {0, 100000}, nullptr},
                 none,
                 {false, {{0, 0}, {0, 500000}, nullptr}, 1, true, {{0, 100000}, {0, 0}, nullptr}},
                 2000000,
                 {100000},
                 {},
                 {},
                 maxtick},
            // A new interval and first expiry: due at 1.1 s, then every 0.5 s.
            Case{"ChangeInterval",
                 {{0, 100000}, {0, 100000}, nullptr},
                 none,
                 {false, {{0, 500000}, {1, 0}, nullptr}, 1},
                 3000000,
                 {100000, 1100000, 1600000, 2100000, 2600000},
                 {},
                 {},
                 500000},
            Case{"ArmAnother",
                 {{0, 0}, {0, 100000}, nullptr},
                 none,
                 {true, {{0, 0}, {0, 200000}, nullptr}, 1},
                 1000000,
                 {100000},
                 {300000},
                 {},
                 maxtick},
            // The other slot falls due at the same tick; arming it anew puts it off,
            // unless it was already notified, coming earlier in slot order.
            Case{"ReArmAnotherDueAlongside",
                 {{0, 0}, {0, 100000}, nullptr},
                 {{0, 0}, {0, 100000}, nullptr},
                 {true, {{0, 0}, {0, 200000}, nullptr}, 1},
                 1000000,
                 {100000},
                 {300000},
                 {100000, 300000},
                 maxtick},
            // Disarmed before its own turn in the tick, unless it came first.
            Case{"DisarmAnotherPeriodic",
                 {{0, 0}, {0, 300000}, nullptr},
                 {{0, 100000}, {0, 100000}, nullptr},
                 {true, none, 1},
                 1000000,
                 {300000},
                 {100000, 200000},
                 {100000, 200000, 300000},
                 maxtick})),
    case_name);

} // namespace
