// SPDX-License-Identifier: Apache-2.0
// Instances of the stand-in framework: what the framework owns of them.
#include "framework.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

const char *const sim_module_names[] = {"standard", "events", "engine",     "trace", "profile",
                                        "core",     "memopt", "watchpoint", nullptr};

SIM_DESC sim_instance_open(const char *refused_module) {
    auto *instance = static_cast<sim_instance *>(zalloc(sizeof(sim_instance)));
    STATE_MAGIC(&instance->state) = SIM_MAGIC_NUMBER;
    instance->refused_module = refused_module;
    return &instance->state;
}

// The processor names were allocated by the registry at start-up; they are the
// framework's to free.
void sim_instance_close(SIM_DESC sd) {
    if (STATE_MODULES(sd) != nullptr)
        hookreg_uninstall(sd);
    for (int i = 0; i < MAX_NR_PROCESSORS; ++i) {
        sim_cpu *cpu = STATE_CPU(sd, i);
        free(const_cast<char *>(CPU_NAME(cpu)));
        CPU_NAME(cpu) = nullptr;
    }
    free(instance_of(sd));
}

SIM_RC sim_install_done(SIM_DESC sd, const char *module, const char *what) {
    const char *refused = instance_of(sd)->refused_module;
    if (refused != nullptr && strcmp(refused, module) == 0) {
        printf("   install %s: %s; then fails, as asked\n", module, what);
        return SIM_RC_FAIL;
    }
    printf("   install %s: %s\n", module, what);
    return SIM_RC_OK;
}
