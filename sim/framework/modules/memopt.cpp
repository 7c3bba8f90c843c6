// SPDX-License-Identifier: Apache-2.0
// The memory options module: allocates the simulated memory of the configured size.
#include "framework.h"

#include <stdlib.h>

namespace {

// Install allocates the simulated memory and registers the hooks that report and free it. The core
// module's init hook reads the pointer and size; it can do so although core is installed earlier,
// since init hooks run after all the installs.
constexpr const char *module = "memopt";

void memopt_info(SIM_DESC sd, int verbose) {
    const auto &memopt = instance_of(sd)->memopt;
    // The last address is the size less one: 0x1000 bytes print as 0x00000000-0x00000fff.
    sim_hook_note(module, "info", "memory 0x00000000-0x%08lx", memopt.bytes - 1);
    if (verbose)
        sim_hook_note(module, "info", "%lu bytes, zero-filled", memopt.bytes);
}

void memopt_uninstall(SIM_DESC sd) {
    auto &memopt = instance_of(sd)->memopt;
    free(memopt.memory);
    memopt.memory = nullptr;
    sim_hook_note(module, "uninstall", "%lu bytes of memory freed", memopt.bytes);
}

} // namespace

SIM_RC sim_memopt_install(SIM_DESC sd) {
    auto *instance = instance_of(sd);
    // Copied at install, so a later change of the configuration does not alter this block's size.
    instance->memopt.bytes = instance->config.memory_bytes;
    instance->memopt.memory = static_cast<unsigned char *>(zalloc(instance->memopt.bytes));
    hookreg_add_info_fn(sd, memopt_info);
    hookreg_add_uninstall_fn(sd, memopt_uninstall);
    return sim_install_done(sd, module, "memory allocated; info and uninstall hooks");
}
