// A sequence run in a child process, so that a crash or a sanitizer's abort in
// the registry ends only that run, and a failing sequence can be shortened by
// running its parts.
#ifndef TESTS_HOOKREG_MODEL_ISOLATED_RUN_H
#define TESTS_HOOKREG_MODEL_ISOLATED_RUN_H

#include <string>

#include "steps.h"

namespace regmodel {

struct Verdict {
    bool agreed = false;
    std::string output; // what the run wrote: its first difference, a sanitizer's report
};

Verdict run_isolated(const Sequence &sequence);

// A shorter sequence that still fails in the same way, found by leaving out
// steps, then simplifying what is left; `verdict` is the failure of `sequence`.
Sequence shortened(const Sequence &sequence, const Verdict &verdict);

// The message for a failing sequence: seed, first difference, the shortened
// sequence in full with its own difference, and `replay`: how to run it again.
std::string failure_report(const Sequence &sequence, const Verdict &verdict,
                           const std::string &replay);

} // namespace regmodel

#endif
