// SPDX-License-Identifier: Apache-2.0
// The core module: the memory map through which the processor reaches memory.
// It maps the regions that the memory options set up.
#include "framework.h"

namespace {

constexpr const char *module = "core";

SIM_RC core_init(SIM_DESC sd) {
    auto *instance = instance_of(sd);
    instance->core.regions = instance->memopt.memory != nullptr ? 1 : 0;
    sim_hook_note(module, "init", "%d region mapped, %lu bytes at 0x00000000",
                  instance->core.regions, instance->memopt.bytes);
    return SIM_RC_OK;
}

void core_info(SIM_DESC sd, int) {
    sim_hook_note(module, "info", "%d region mapped", instance_of(sd)->core.regions);
}

void core_uninstall(SIM_DESC sd) {
    instance_of(sd)->core.regions = 0;
    sim_hook_note(module, "uninstall", "memory map cleared");
}

} // namespace

SIM_RC sim_core_install(SIM_DESC sd) {
    hookreg_add_init_fn(sd, core_init);
    hookreg_add_info_fn(sd, core_info);
    hookreg_add_uninstall_fn(sd, core_uninstall);
    return sim_install_done(sd, module, "init, info and uninstall hooks");
}
