// SPDX-License-Identifier: Apache-2.0
// A sequence run in a child process, so that a crash or a sanitizer's abort in
// the registry ends only that run, and a failing sequence can be shortened by
// running its parts.
#ifndef TESTS_HOOKREG_MODEL_ISOLATED_RUN_H
#define TESTS_HOOKREG_MODEL_ISOLATED_RUN_H

#include "sequence_runner.h"
#include "steps.h"

#include <string>

namespace hookreg_check {

// Passed when the child exits with status 0; its message is all that it wrote.
Outcome run_isolated(const Sequence &sequence);

// A shorter sequence that still fails in the same way, found by leaving out
// steps, then simplifying what is left; `failure` is the outcome of `sequence`.
Sequence shrink(const Sequence &sequence, const Outcome &failure);

// The message for a failing sequence: seed, first difference, the shortened
// sequence in full with its own difference, and `replay`: how to run it again.
std::string failure_report(const Sequence &sequence, const Outcome &failure,
                           const std::string &replay);

} // namespace hookreg_check

#endif
