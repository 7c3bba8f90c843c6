// What a benchmark program's platform provides: a meter around the measured
// calls, and a report of each scenario. Plain types only, so that both the
// target-side scenario code and the host's or board's main can include it.
#ifndef BENCH_METER_H
#define BENCH_METER_H

#ifdef __cplusplus
extern "C" {
#endif

// Brackets one measured call; the meter counts only between the two.
void meter_begin(void);
void meter_end(void);
// Ends a scenario: reports what the meter counted over its repetitions, then
// starts counting afresh.
void meter_report(const char *scenario, unsigned repetitions);

// Runs every scenario once, reporting each through meter_report.
void run_scenarios(void);

#ifdef __cplusplus
}
#endif

#endif
