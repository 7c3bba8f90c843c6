// SPDX-License-Identifier: Apache-2.0
// The watchpoint module: stops the processor at chosen addresses while it runs.
#include "framework.h"

namespace {

// Four hooks share the watchpoint record kept in each simulator instance. Init zeroes the count,
// resume sets the armed flag and reports that count, and suspend clears the flag again.
// sim_watchpoint_install registers them, so it has to run before the framework can call any of
// them.
constexpr const char *module = "watchpoint";

SIM_RC watchpoint_init(SIM_DESC sd) {
    instance_of(sd)->watchpoint.count = 0;
    sim_hook_note(module, "init", "no watchpoints set");
    return SIM_RC_OK;
}

SIM_RC watchpoint_resume(SIM_DESC sd) {
    instance_of(sd)->watchpoint.armed = true;
    sim_hook_note(module, "resume", "%d watchpoints armed", instance_of(sd)->watchpoint.count);
    return SIM_RC_OK;
}

SIM_RC watchpoint_suspend(SIM_DESC sd) {
    instance_of(sd)->watchpoint.armed = false;
    sim_hook_note(module, "suspend", "watchpoints disarmed");
    return SIM_RC_OK;
}

void watchpoint_uninstall(SIM_DESC) {
    sim_hook_note(module, "uninstall", "watchpoints deleted");
}

} // namespace

// The hooks are registered first and the install is reported last; the caller gets whatever
// sim_install_done returns.
SIM_RC sim_watchpoint_install(SIM_DESC sd) {
    hookreg_add_init_fn(sd, watchpoint_init);
    hookreg_add_resume_fn(sd, watchpoint_resume);
    hookreg_add_suspend_fn(sd, watchpoint_suspend);
    hookreg_add_uninstall_fn(sd, watchpoint_uninstall);
    return sim_install_done(sd, module, "init, resume, suspend and uninstall hooks");
}
