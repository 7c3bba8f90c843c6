// SPDX-License-Identifier: Apache-2.0
// The command line, the scheduling and the reporting shared by the two model soaks.
//
// The program's first process only schedules: it starts fresh worker processes
// (this same program, executed again) that each run a small batch of seeds, one
// sequence per child process, and report one line per sequence through a pipe.
// A worker is new each time, so that what the first process's memory holds (the
// sanitizers' quarantine above all) is never copied into the sequences' children
// and the cost of a sequence stays the same however many are run.
#ifndef TESTS_SUPPORT_SOAK_DRIVER_H
#define TESTS_SUPPORT_SOAK_DRIVER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soak {

struct Result {
    bool passed = true;
    std::uint64_t steps = 0;
    std::vector<std::uint64_t> counts; // as many as Soak::count_names
    std::string report;                // for a failure: what differs, for a person
};

struct Soak {
    std::string name;          // "hookreg model soak"
    std::size_t default_steps; // most steps per sequence
    // Names of what each sequence counts besides its steps, summed in the summary.
    std::vector<std::string> count_names;
    // Runs the sequence of one seed in a process of its own (called in a worker);
    // replay is the command that runs that one sequence again.
    std::function<Result(std::uint64_t seed, std::size_t steps, const std::string &replay)> run_one;
};

// The whole program: parses the command line, runs, prints, returns the exit status.
int main(const Soak &soak, int argc, char **argv);

} // namespace soak

#endif
