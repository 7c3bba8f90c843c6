// SPDX-License-Identifier: Apache-2.0
// Runs a sequence of steps against the real service and the reference model side by
// side, and stops at the first step where anything observable differs or an
// invariant breaks. The real service cannot be reset, so one process runs one
// sequence (see isolated_run.h).
#ifndef TESTS_TIMER_MODEL_SEQUENCE_RUNNER_H
#define TESTS_TIMER_MODEL_SEQUENCE_RUNNER_H

#include "steps.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace timer_check {

// How much of the service a sequence exercised, as the model saw it.
struct Tally {
    std::uint64_t steps = 0; // steps run; inadmissible ones are skipped
    std::uint64_t ticks = 0;
    std::uint64_t signals = 0;
    std::uint64_t handler_calls = 0;
    std::uint64_t refusals = 0;      // calls that returned -1
    std::uint64_t failed_starts = 0; // _sbd_inittimer answered 0
    std::uint64_t assertions = 0;
    void add(const Tally &other);
};

struct Outcome {
    bool passed = true;
    std::size_t failed_at = 0; // index of the failing step
    std::string message;
    Tally tally;
};

// on_step, if given, hears the index of each step before it runs.
Outcome run_sequence(const std::vector<Step> &steps,
                     const std::function<void(std::size_t)> &on_step = {});

} // namespace timer_check

#endif
