// SPDX-License-Identifier: Apache-2.0
// The engine module: starts and stops the processor.
#include "framework.h"

namespace {

// The install function registers four hooks, three of which work on the engine record of the
// instance: init zeroes the step count, resume sets the running flag, and suspend clears the flag
// and adds to the count, which the profile module reads.
constexpr const char *module = "engine";

const char *cpu0(SIM_DESC sd) {
    return CPU_NAME(STATE_CPU(sd, 0));
}

SIM_RC engine_init(SIM_DESC sd) {
    instance_of(sd)->engine.steps = 0;
    sim_hook_note(module, "init", "%s reset", cpu0(sd));
    return SIM_RC_OK;
}

SIM_RC engine_resume(SIM_DESC sd) {
    instance_of(sd)->engine.running = true;
    sim_hook_note(module, "resume", "%s running", cpu0(sd));
    return SIM_RC_OK;
}

SIM_RC engine_suspend(SIM_DESC sd) {
    auto &engine = instance_of(sd)->engine;
    engine.running = false;
    // The count adds up over suspends and goes back to 0 in engine_init: two rounds of resume and
    // suspend report 100, then 200.
    engine.steps += 100;
    sim_hook_note(module, "suspend", "%s stopped after %lu steps", cpu0(sd), engine.steps);
    return SIM_RC_OK;
}

void engine_uninstall(SIM_DESC) {
    sim_hook_note(module, "uninstall", "engine released");
}

} // namespace

SIM_RC sim_engine_install(SIM_DESC sd) {
    hookreg_add_init_fn(sd, engine_init);
    hookreg_add_resume_fn(sd, engine_resume);
    hookreg_add_suspend_fn(sd, engine_suspend);
    hookreg_add_uninstall_fn(sd, engine_uninstall);
    return sim_install_done(sd, module, "init, resume, suspend and uninstall hooks");
}
