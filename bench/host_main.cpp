// The host's benchmark program: run under callgrind with --collect-atstart=no,
// it counts the instructions between meter_begin and meter_end and dumps one
// profile per scenario, named after it.
#include <valgrind/callgrind.h>

#include <cstdio>

#include "meter.h"

extern "C" {

void meter_begin(void) {
    CALLGRIND_TOGGLE_COLLECT;
}
void meter_end(void) {
    CALLGRIND_TOGGLE_COLLECT;
}

void meter_report(const char *scenario, unsigned repetitions) {
    char name[160];
    std::snprintf(name, sizeof name, "%s|%u", scenario, repetitions);
    CALLGRIND_DUMP_STATS_AT(name);
    std::printf("scenario: %s (%u repetitions)\n", scenario, repetitions);
}

} // extern "C"

int main() {
    run_scenarios();
    return 0;
}
