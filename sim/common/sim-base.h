// SPDX-License-Identifier: Apache-2.0
/* The state descriptor of a simulator instance, as far as the module registry
 * uses it, and the accessors through which the registry reaches it.
 *
 * The framework creates and owns the descriptor (all of it but the hook lists)
 * and may wrap it in a record of its own. A framework with a descriptor of its
 * own provides a header of this name with the same members and accessors. */
#ifndef SIM_COMMON_SIM_BASE_H
#define SIM_COMMON_SIM_BASE_H

#include "hookreg.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* This configuration simulates one processor. */
#define MAX_NR_PROCESSORS 1

typedef struct sim_cpu_base {
    SIM_DESC state;   /* the instance that holds the processor */
    int32_t index;    /* position in the instance's cpu array */
    const char *name; /* allocated at start-up; the framework frees it */
} sim_cpu_base;

typedef struct sim_cpu {
    sim_cpu_base base;
} sim_cpu;

typedef struct sim_state_base {
    const char *my_name;         /* program name, pointing into the caller's string */
    struct module_list *modules; /* null while no modules are installed */
    int32_t magic;               /* SIM_MAGIC_NUMBER in a valid descriptor */
} sim_state_base;

struct sim_state {
    sim_cpu cpu[MAX_NR_PROCESSORS];
    sim_state_base base;
};

#define STATE_MY_NAME(sd) ((sd)->base.my_name)
#define STATE_MODULES(sd) ((sd)->base.modules)
#define STATE_MAGIC(sd) ((sd)->base.magic)
#define STATE_CPU(sd, n) (&(sd)->cpu[(n)])

#define CPU_STATE(cpu) ((cpu)->base.state)
#define CPU_INDEX(cpu) ((cpu)->base.index)
#define CPU_NAME(cpu) ((cpu)->base.name)

#ifdef __cplusplus
}
#endif

#endif
