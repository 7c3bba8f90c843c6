// SPDX-License-Identifier: Apache-2.0
// The registry agrees with its model at every step of seeded random sequences,
// each run in a process of its own, and leaves no memory behind at the end of
// each. A failure names the seed, shows the shortened sequence and how to replay it.
#include "isolated_run.h"
#include "step_generator.h"

#include <gtest/gtest.h>

namespace {

using namespace hookreg_check;

class RandomSequence : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomSequence, RegistryMatchesModelAtEveryStep) {
    const std::uint64_t seed = GetParam();
    const Sequence sequence = generate(seed, HOOKREG_MODEL_STEPS);
    const Outcome outcome = run_isolated(sequence);
    if (!outcome.passed) {
        ADD_FAILURE() << failure_report(sequence, outcome,
                                        "hookreg_model_soak --seed " + std::to_string(seed) +
                                            " --count 1 --steps " +
                                            std::to_string(HOOKREG_MODEL_STEPS));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSequence,
                         ::testing::Range<std::uint64_t>(1, HOOKREG_MODEL_SEQUENCES + 1));

} // namespace
