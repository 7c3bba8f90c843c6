// SPDX-License-Identifier: Apache-2.0
// Runs a sequence against the model and the real registry side by side, compares
// after every step, then ends both descriptors and checks that no memory is left
// but the nodes lost by failed add operations.
#ifndef TESTS_HOOKREG_MODEL_SEQUENCE_RUNNER_H
#define TESTS_HOOKREG_MODEL_SEQUENCE_RUNNER_H

#include "steps.h"

#include <string>

namespace hookreg_check {

struct Outcome {
    bool passed = true;
    // The first difference, with the step that showed it; from a run in a child
    // process, all that the run wrote (a sanitizer's report, how it ended).
    std::string message;
};

// Runs the sequence in this process; see isolated_run.h for a process of its own.
Outcome run_sequence(const Sequence &sequence);

} // namespace hookreg_check

#endif
