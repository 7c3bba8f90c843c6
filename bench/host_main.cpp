// SPDX-License-Identifier: Apache-2.0
// The host's benchmark program: run under callgrind with --collect-atstart=no,
// it counts the instructions between meter_begin and meter_end and dumps one
// profile per scenario, named "implementation|scenario|repetitions|digest".
#include "meter.h"

#include <valgrind/callgrind.h>

#include <cstdio>

extern "C" {

void meter_begin(void) {
    CALLGRIND_TOGGLE_COLLECT;
}
void meter_end(void) {
    CALLGRIND_TOGGLE_COLLECT;
}

void meter_report(const char *implementation, const char *scenario, unsigned repetitions,
                  unsigned digest) {
    char name[200];
    std::snprintf(name, sizeof name, "%s|%s|%u|%08x", implementation, scenario, repetitions,
                  digest);
    CALLGRIND_DUMP_STATS_AT(name);
    std::printf("scenario\t%s\t%s\t%u\t%08x\n", implementation, scenario, repetitions, digest);
}

} // extern "C"

int main() {
    run_platform_scenarios();
    run_scenarios();
    literal_run_scenarios();
    return 0;
}
