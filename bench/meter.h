// SPDX-License-Identifier: Apache-2.0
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
// Ends a scenario of one implementation ("delivered", "literal", or "board" for
// the platform's own figures): reports what the meter counted over its
// repetitions and the digest of the results, then starts counting afresh.
void meter_report(const char *implementation, const char *scenario, unsigned repetitions,
                  unsigned digest);

// Run every scenario once, reporting each through meter_report: on the delivered
// service, on the literal transcription, and the worst cases of the delivered one.
void run_scenarios(void);
void literal_run_scenarios(void);
void run_worst_cases(void);

// The platform's own figures: the meter alone and the board's settable clock.
void run_platform_scenarios(void);

#ifdef __cplusplus
}
#endif

#endif
