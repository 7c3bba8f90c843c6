// SPDX-License-Identifier: Apache-2.0
// The standard module: the options common to every simulator.
#include "framework.h"

#include <stdio.h>

namespace {

// Registers three hooks that only print and change no state of the instance; info takes the
// program name, the processor name and, when verbose, the byte order from the descriptor and the
// configuration.
constexpr const char *module = "standard";

SIM_RC standard_init(SIM_DESC) {
    sim_hook_note(module, "init", "options checked");
    return SIM_RC_OK;
}

void standard_info(SIM_DESC sd, int verbose) {
    sim_hook_note(module, "info", "program %s, processor %s", STATE_MY_NAME(sd),
                  CPU_NAME(STATE_CPU(sd, 0)));
    if (verbose)
        sim_hook_note(module, "info", "byte order %s", instance_of(sd)->config.byte_order);
}

void standard_uninstall(SIM_DESC) {
    sim_hook_note(module, "uninstall", "options released");
}

} // namespace

// This install is the first in the registry's table, so its init and info hooks run before the
// other modules' and its uninstall hook after theirs.
SIM_RC standard_install(SIM_DESC sd) {
    hookreg_add_init_fn(sd, standard_init);
    hookreg_add_info_fn(sd, standard_info);
    hookreg_add_uninstall_fn(sd, standard_uninstall);
    return sim_install_done(sd, module, "init, info and uninstall hooks");
}
