// SPDX-License-Identifier: Apache-2.0
/* A module written in C: the registry's headers and calls as a C program sees
 * them. Its init hook succeeds once processor 0 is bound to the instance. */
#include "sim-base.h"

int c_module_init_calls;

static SIM_RC c_module_init(SIM_DESC sd) {
    ++c_module_init_calls;
    return CPU_STATE(STATE_CPU(sd, 0)) == sd ? SIM_RC_OK : SIM_RC_FAIL;
}

void c_module_install(SIM_DESC sd) {
    hookreg_add_init_fn(sd, c_module_init);
}
