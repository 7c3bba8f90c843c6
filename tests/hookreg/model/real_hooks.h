// SPDX-License-Identifier: Apache-2.0
// The pool's hooks as real functions handed to the registry, and the install
// functions' part of a plan. Each hook logs its call on the stand-in's log, adds
// what its behaviour says, and returns its behaviour's result.
#ifndef TESTS_HOOKREG_MODEL_REAL_HOOKS_H
#define TESTS_HOOKREG_MODEL_REAL_HOOKS_H

#include "sim-base.h"
#include "steps.h"

#include <string>

namespace hookreg_check::real {

// The two descriptors of the sequence, as hooks name them in the log.
void set_descriptors(SIM_DESC sd0, SIM_DESC sd1);
int descriptor_index(SIM_DESC sd); // -1 for neither
// "null", "sd0", "sd1", or "other" for any other pointer.
std::string descriptor_text(SIM_DESC sd);

// The behaviours that the hooks follow; the caller keeps it alive.
void set_pool(const Pool *pool);

// Sets the stand-in's install functions to follow the plan (which the caller
// keeps alive while they run).
void follow_plan(const InstallPlan *plan);

// Adds the hook through the registry's add operation of its list.
void add(SIM_DESC sd, HookRef hook);

// "init#2" for a hook of the pool in the list, "?" for any other pointer.
std::string hook_name(List list, const void *fn);

} // namespace hookreg_check::real

#endif
