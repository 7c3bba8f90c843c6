// SPDX-License-Identifier: Apache-2.0
// Long randomized runs of the time service against its reference model: many seeded
// sequences, each in a process of its own, several at a time; for each failing seed
// the first difference, a shortened failing sequence and the command that runs it
// again. The command line and the scheduling are those of
// tests/support/soak_driver.h.
#include "isolated_run.h"
#include "soak_driver.h"
#include "step_generator.h"

int main(int argc, char **argv) {
    using namespace timer_check;
    soak::Soak service;
    service.name = "timer model soak";
    service.default_steps = 2000;
    service.count_names = {"ticks",         "signals",       "handler calls",
                           "refused calls", "failed starts", "assertion reports (expected)"};
    service.run_one = [](std::uint64_t seed, std::size_t steps, const std::string &replay) {
        SeededChoices choices(seed);
        const std::vector<Step> sequence = generate(choices, steps);
        const Outcome outcome = run_isolated(sequence, 600);
        soak::Result r;
        r.passed = outcome.passed;
        r.steps = outcome.tally.steps;
        r.counts = {outcome.tally.ticks,         outcome.tally.signals,
                    outcome.tally.handler_calls, outcome.tally.refusals,
                    outcome.tally.failed_starts, outcome.tally.assertions};
        if (!r.passed) {
            r.report =
                failure_report(seed, sequence, outcome) + "run it again with: " + replay + "\n";
        }
        return r;
    };
    return soak::main(service, argc, argv);
}
