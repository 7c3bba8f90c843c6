// Runs many more random sequences of registry calls than the test run, against the
// model, each in a process of its own, several at a time; reports every difference
// with a shortened sequence and the command that runs it again. The command line
// and the scheduling are those of tests/support/soak_driver.h.
#include "generator.h"
#include "isolated_run.h"
#include "soak_driver.h"

int main(int argc, char **argv) {
    soak::Soak registry;
    registry.name = "hookreg model soak";
    registry.default_steps = 200;
    registry.run_one = [](std::uint64_t seed, std::size_t steps, const std::string &replay) {
        const regmodel::Sequence sequence = regmodel::generate(seed, static_cast<int>(steps));
        const regmodel::Verdict verdict = regmodel::run_isolated(sequence);
        soak::Result r;
        r.passed = verdict.agreed;
        r.steps = sequence.steps.size();
        if (!r.passed) {
            r.report = regmodel::failure_report(sequence, verdict, replay);
        }
        return r;
    };
    return soak::main(registry, argc, argv);
}
