// SPDX-License-Identifier: Apache-2.0
// Runs many more random sequences of registry calls than the test run, against the
// model, each in a process of its own, several at a time; reports every difference
// with a shortened sequence and the command that runs it again. The command line
// and the scheduling are those of tests/support/soak_driver.h.
#include "isolated_run.h"
#include "soak_driver.h"
#include "step_generator.h"

int main(int argc, char **argv) {
    soak::Soak registry;
    registry.name = "hookreg model soak";
    registry.default_steps = 200;
    registry.run_one = [](std::uint64_t seed, std::size_t steps, const std::string &replay) {
        const hookreg_check::Sequence sequence =
            hookreg_check::generate(seed, static_cast<int>(steps));
        const hookreg_check::Outcome outcome = hookreg_check::run_isolated(sequence);
        soak::Result r;
        r.passed = outcome.passed;
        r.steps = sequence.steps.size();
        if (!r.passed)
            r.report = hookreg_check::failure_report(sequence, outcome, replay);
        return r;
    };
    return soak::main(registry, argc, argv);
}
