// SPDX-License-Identifier: Apache-2.0
// The profile module: counts what the processor does.
#include "framework.h"

namespace {

// The module keeps no running counter: init stores the engine's step count as a baseline, and info
// prints the engine's present count less that baseline.
constexpr const char *module = "profile";

SIM_RC profile_init(SIM_DESC sd) {
    // The engine is installed earlier and init hooks run in order of adding, so engine_init has
    // already reset the count: the baseline is 0, and one suspend later info prints 100.
    instance_of(sd)->profile.steps_at_init = instance_of(sd)->engine.steps;
    sim_hook_note(module, "init", "counters zeroed");
    return SIM_RC_OK;
}

void profile_info(SIM_DESC sd, int verbose) {
    const auto *instance = instance_of(sd);
    sim_hook_note(module, "info", "%lu steps profiled",
                  instance->engine.steps - instance->profile.steps_at_init);
    if (verbose)
        sim_hook_note(module, "info", "counting instructions and branches");
}

void profile_uninstall(SIM_DESC) {
    sim_hook_note(module, "uninstall", "counters released");
}

} // namespace

SIM_RC profile_install(SIM_DESC sd) {
    hookreg_add_init_fn(sd, profile_init);
    hookreg_add_info_fn(sd, profile_info);
    hookreg_add_uninstall_fn(sd, profile_uninstall);
    return sim_install_done(sd, module, "init, info and uninstall hooks");
}
