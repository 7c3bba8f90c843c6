// SPDX-License-Identifier: Apache-2.0
// Runs sequences in child processes. The service's state lasts as long as its
// process, so each sequence gets a fresh child; the parent never calls the service,
// so every child starts from the program-start state, and a sequence that crashes or
// hangs fails on its own without taking the parent with it.
#ifndef TESTS_TIMER_MODEL_ISOLATED_RUN_H
#define TESTS_TIMER_MODEL_ISOLATED_RUN_H

#include "sequence_runner.h"
#include "steps.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace timer_check {

using SequenceBody = std::function<Outcome(const std::function<void(std::size_t)> &on_step)>;

// One child running one body; the parent waits for it with waitpid.
class IsolatedRun {
  public:
    IsolatedRun(const SequenceBody &body, unsigned timeout_seconds);
    ~IsolatedRun();
    IsolatedRun(const IsolatedRun &) = delete;
    IsolatedRun &operator=(const IsolatedRun &) = delete;

    pid_t pid() const { return child; }
    // The outcome, given the status that waitpid returned for the child.
    Outcome finish(int wait_status) const;

  private:
    struct Shared;
    Shared *shared;
    pid_t child;
};

Outcome run_isolated(const std::vector<Step> &steps, unsigned timeout_seconds = 120);

// Drops steps from a failing sequence for as long as it still fails, within a budget
// of child runs and of time (kept below the test run's time limit for one test, under
// emulation too). Returns the shortened sequence and, in last, how it fails.
std::vector<Step> shrink(std::vector<Step> steps, const Outcome &failure, Outcome *last,
                         int max_runs = 1500, double max_seconds = 60);

// The seed, the first difference and the shortened sequence, for a person to read.
std::string failure_report(std::uint64_t seed, const std::vector<Step> &steps,
                           const Outcome &failure);

} // namespace timer_check

#endif
