// SPDX-License-Identifier: Apache-2.0
// The seeds of the test run, replayed on the model alone: together they must reach
// every kind of behaviour that the comparison is there to check, or a change to the
// generator could quietly leave parts of the service unexercised.
#include "fake_board.h"
#include "reference_model.h"
#include "step_generator.h"

#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace {

using namespace timer_check;

// What all seeds together have shown. Sets only grow and flags only go from false to true, so one
// seed that reaches a behaviour is enough.
struct Reach {
    std::set<long long> signals;
    std::set<int> handlers;
    bool late_handler = false, punctual_handler = false;
    std::set<std::pair<Kind, int>> refusals; // call and errno
    std::set<long long> tick_lengths;
    bool assertion = false;
    bool reload_over_several_intervals = false;
    bool clock_set_during_tick = false;
    bool timer_appeared_after_failed_start = false;
    bool zero_expiry_on_arming = false, zero_expiry_on_reload = false;
    bool crossed_wrap = false;
    bool rearmed_from_handler = false, rearmed_from_signal = false;
};

// Uses the same seeds, step count and generator as the comparison test, so what is reached here is
// what that test exercises. Each seed gets a new model, which carries its state from step to step
// as the service would.
Reach replay_test_seeds() {
    Reach r;
    for (std::uint64_t seed = 1; seed <= TIMER_MODEL_SEQUENCES; ++seed) {
        SeededChoices choices(seed);
        ReferenceModel m;
        bool failed_start = false;
        for (const Step &step : generate(choices, TIMER_MODEL_STEPS)) {
            // Taken before the step, since the step itself may start the clock.
            const bool was_running = m.running();
            const Observation obs = m.apply(step, 0);
            // Only refused calls give -1: a tick returns an unsigned length, and board changes
            // return 0.
            if (obs.result == -1)
                r.refusals.insert({step.kind, obs.err});
            r.assertion |= !obs.assertion.empty();
            r.reload_over_several_intervals |= m.reload_additions > 1;
            r.clock_set_during_tick |= m.clock_set_in_tick;
            r.zero_expiry_on_arming |= m.zero_expiry_on_arming;
            r.zero_expiry_on_reload |= m.zero_expiry_on_reload;
            r.crossed_wrap |= m.crossed_wrap;
            r.rearmed_from_handler |= m.rearmed_from_handler;
            r.rearmed_from_signal |= m.rearmed_from_signal;
            for (const Event &e : obs.events) {
                if (e.kind == EventKind::handler_call) {
                    r.handlers.insert(e.what);
                    r.late_handler |= e.lateness.sec > 0 || e.lateness.usec > 0;
                    // Zero lateness means that the tick landed exactly on the expiry.
                    r.punctual_handler |= e.lateness == Time{};
                }
                // In the other kinds, what holds a slot or handler number, which could be mistaken
                // for a board operation below.
                if (e.kind != EventKind::board_call)
                    continue;
                if (e.what == static_cast<int>(fake::Op::sig_raise))
                    r.signals.insert(e.arg);
                if (e.what == static_cast<int>(fake::Op::settimer))
                    r.tick_lengths.insert(e.arg);
                // An inittimer call while the clock was stopped is an attempt to start it, and
                // running() after the step tells whether it worked. Because failed_start lasts for
                // the whole seed, a success counts only when an earlier attempt in the same
                // sequence had failed.
                if (e.what == static_cast<int>(fake::Op::inittimer) && !was_running) {
                    r.timer_appeared_after_failed_start |= failed_start && m.running();
                    failed_start |= !m.running();
                }
            }
        }
    }
    return r;
}

TEST(GeneratedSequences, ReachEveryNotificationRefusalAndTickLength) {
    const Reach r = replay_test_seeds();
    // Slots 0 and 1 always raise their signals, but 27 and 30 appear only when slots 2 and 3
    // expire without a handler.
    EXPECT_EQ(r.signals, (std::set<long long>{14, 26, 27, 30}));
    EXPECT_EQ(r.handlers, (std::set<int>{plain_handler, other_plain_handler, peeking_handler,
                                         clock_setting_handler, rearming_handler}));
    EXPECT_TRUE(r.late_handler);
    EXPECT_TRUE(r.punctual_handler);
    const std::set<std::pair<Kind, int>> refusals = {{Kind::gettimeofday, 19},
                                                     {Kind::settimeofday, 22},
                                                     {Kind::getitimer, 22},
                                                     {Kind::getitimer, 14},
                                                     {Kind::setitimer, 22}};
    // Equality works both ways: each listed refusal must occur, and a refusal outside the list
    // fails the test too.
    EXPECT_EQ(r.refusals, refusals);
    // Every table length but the two longest that only boards of that size allow.
    EXPECT_GE(r.tick_lengths.size(), 12u);
    // The shortest length in the table, which is also the fallback when no longer one suits all
    // armed slots.
    EXPECT_TRUE(r.tick_lengths.count(1000));
    EXPECT_TRUE(r.tick_lengths.count(20000000));
    // Needs a board whose longest tick is above zero but below 1000, such as 999, so that the
    // search for a length runs off the table.
    EXPECT_TRUE(r.assertion);
    EXPECT_TRUE(r.reload_over_several_intervals);
    EXPECT_TRUE(r.clock_set_during_tick);
    EXPECT_TRUE(r.timer_appeared_after_failed_start);
    // Needs a clock before zero: with the clock at {-5, 0}, arming for {5, 0} stores the expiry
    // {0, 0}, and the slot must still count as armed.
    EXPECT_TRUE(r.zero_expiry_on_arming);
    EXPECT_TRUE(r.zero_expiry_on_reload);
    EXPECT_TRUE(r.crossed_wrap);
    EXPECT_TRUE(r.rearmed_from_handler);
    EXPECT_TRUE(r.rearmed_from_signal);
}

} // namespace
