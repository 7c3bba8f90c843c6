// SPDX-License-Identifier: Apache-2.0
// Seeded random sequences, weighted to bring the registry into every state that
// matters: long lives of installed registries, failed installations and
// start-ups, runs that stop, hooks that add hooks, calls on broken descriptors.
#ifndef TESTS_HOOKREG_MODEL_STEP_GENERATOR_H
#define TESTS_HOOKREG_MODEL_STEP_GENERATOR_H

#include "reference_model.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace hookreg_check {

// The same seed gives the same sequence on every target.
Sequence generate(std::uint64_t seed, int max_steps);

// Whether the step may follow in the model's present state. The stand-in of the
// framework records at most 512 zalloc blocks; a sequence ends before a step
// after which, with the ending steps, it could need more.
constexpr int block_limit = 500;
bool admissible(const ReferenceModel &model, const Step &step);

// What ends a sequence: valid magic, then uninstallation of each registry that
// is still installed.
std::vector<Step> ending_steps(const ReferenceModel &model);

// The situations that the model goes through in the sequence and its ending.
std::set<std::string> situations_of(const Sequence &sequence);

} // namespace hookreg_check

#endif
