// SPDX-License-Identifier: Apache-2.0
// The default configuration of an instance, before the command line changes it.
#include "framework.h"

#include <stdio.h>

void sim_config_default(SIM_DESC sd) {
    sim_config &config = instance_of(sd)->config;
    config.byte_order = "little-endian";
    config.memory_bytes = 1ul << 20;
    config.verbose = 0;
    printf("   config: defaults - %s, %d processor, %lu bytes of memory\n", config.byte_order,
           MAX_NR_PROCESSORS, config.memory_bytes);
}
