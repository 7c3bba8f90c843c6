// SPDX-License-Identifier: Apache-2.0
// Seeded random sequences of calls, board ticks and board changes, each run in a
// process of its own against the real service and the reference model, compared at
// every step. A failure prints the seed and a shortened failing sequence.
#include "isolated_run.h"
#include "step_generator.h"

#include <gtest/gtest.h>

namespace {

using namespace timer_check;

class RandomSequence : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomSequence, ServiceMatchesModelAtEveryStep) {
    const std::uint64_t seed = GetParam();
    SeededChoices choices(seed);
    const std::vector<Step> steps = generate(choices, TIMER_MODEL_STEPS);
    const Outcome outcome = run_isolated(steps);
    if (!outcome.passed)
        ADD_FAILURE() << failure_report(seed, steps, outcome);
    else
        // Every generated step is admissible, so the run skips none of them.
        EXPECT_EQ(outcome.tally.steps, steps.size()) << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSequence,
                         ::testing::Range<std::uint64_t>(1, TIMER_MODEL_SEQUENCES + 1));

} // namespace
