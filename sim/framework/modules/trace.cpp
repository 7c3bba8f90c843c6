// SPDX-License-Identifier: Apache-2.0
// The trace module: what the instance traces, and where to.
#include "framework.h"

namespace {

// Install sets the three trace switches of the instance, and the info hook prints them as on or
// off; the init and uninstall hooks print a note and leave the switches alone.
constexpr const char *module = "trace";

const char *on_off(bool on) {
    return on ? "on" : "off";
}

SIM_RC trace_init(SIM_DESC) {
    sim_hook_note(module, "init", "trace goes to standard output");
    return SIM_RC_OK;
}

void trace_info(SIM_DESC sd, int verbose) {
    const auto &trace = instance_of(sd)->trace;
    sim_hook_note(module, "info", "instructions %s, memory %s, events %s", on_off(trace.insn),
                  on_off(trace.memory), on_off(trace.events));
    if (verbose)
        sim_hook_note(module, "info", "trace file: standard output");
}

void trace_uninstall(SIM_DESC) {
    sim_hook_note(module, "uninstall", "trace closed");
}

} // namespace

SIM_RC trace_install(SIM_DESC sd) {
    auto &trace = instance_of(sd)->trace;
    // Set at install and not touched by trace_init, so a switch changed between the two start-ups
    // keeps its value. Unchanged, they make info print instructions off, memory off, events on.
    trace.insn = false;
    trace.memory = false;
    trace.events = true;
    hookreg_add_init_fn(sd, trace_init);
    hookreg_add_info_fn(sd, trace_info);
    hookreg_add_uninstall_fn(sd, trace_uninstall);
    return sim_install_done(sd, module, "init, info and uninstall hooks");
}
