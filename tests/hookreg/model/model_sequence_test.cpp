// The registry agrees with its model at every step of seeded random sequences,
// each run in a child process, and leaves no memory behind at the end of each.
// A failure names the seed, shows the shortened sequence and how to replay it.
#include <gtest/gtest.h>

#include "isolated_run.h"
#include "step_generator.h"

namespace {

using namespace regmodel;

// The sequences are split into blocks that CTest runs side by side.
constexpr int seed_blocks = 8;
constexpr int sequences_per_block = HOOKREG_MODEL_SEQUENCES / seed_blocks;

class RandomSequences : public ::testing::TestWithParam<int> {};

TEST_P(RandomSequences, RegistryAgreesWithModelAtEveryStep) {
    for (int i = 0; i < sequences_per_block; ++i) {
        const std::uint64_t seed = 1 + GetParam() * sequences_per_block + i;
        const Sequence sequence = generate(seed, HOOKREG_MODEL_STEPS);
        const Verdict verdict = run_isolated(sequence);
        if (!verdict.agreed) {
            FAIL() << failure_report(sequence, verdict,
                                     "hookreg_model_soak --seed " + std::to_string(seed) +
                                         " --count 1 --steps " +
                                         std::to_string(HOOKREG_MODEL_STEPS));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SeedBlocks, RandomSequences, ::testing::Range(0, seed_blocks));

} // namespace
