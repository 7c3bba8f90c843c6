// Runs a sequence against the model and the real registry side by side, compares
// after every step, then ends both descriptors and checks that no memory is left
// but the nodes lost by failed add operations.
#ifndef TESTS_HOOKREG_MODEL_SEQUENCE_RUNNER_H
#define TESTS_HOOKREG_MODEL_SEQUENCE_RUNNER_H

#include <string>

#include "steps.h"

namespace regmodel {

// Empty when registry and model agree throughout; otherwise the first
// difference, with the step that showed it.
std::string run_in_this_process(const Sequence &sequence);

} // namespace regmodel

#endif
