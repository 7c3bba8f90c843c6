// SPDX-License-Identifier: Apache-2.0
// libFuzzer drives the randomized sequences with coverage guidance: the input's bytes
// are the generator's choices, so each input is one sequence of steps, run against
// the service and the reference model. A difference prints the sequence up to the
// failing step and aborts, so that libFuzzer keeps the input.
#include "fake_board.h"
#include "sequence_runner.h"
#include "step_generator.h"

#include <cstdio>
#include <cstdlib>

void reset_time_service();

namespace {

constexpr std::size_t max_steps = 2000;

// The fake board as a fresh process has it. The callback it holds from an earlier
// input is never called: no tick is generated before the service starts the timer,
// which registers it anew.
void reset_board() {
    fake::board() = fake::Settings{};
    fake::clear_calls();
    fake::set_level(fake::level_none);
    fake::set_errno(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace timer_check;
    reset_time_service();
    reset_board();
    ByteChoices choices(data, size);
    std::vector<Step> steps = generate(choices, max_steps);
    const Outcome outcome = run_sequence(steps);
    if (!outcome.passed) {
        steps.resize(outcome.failed_at + 1);
        std::fprintf(stderr, "the time service and its model differ after:\n%s%s",
                     describe(steps).c_str(), outcome.message.c_str());
        std::abort();
    }
    return 0;
}
