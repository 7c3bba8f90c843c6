// SPDX-License-Identifier: Apache-2.0
#include "isolated_run.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <new>
#include <sstream>

namespace timer_check {

// Written by the child, read by the parent once the child has gone.
struct IsolatedRun::Shared {
    // Set after all the other results, so a child that dies while writing them is not taken for
    // one that completed.
    int finished;
    int passed;
    std::uint64_t failed_at;
    // Updated as the body runs, so it still names the step when the child dies and leaves no
    // outcome.
    std::uint64_t current_step;
    Tally tally;
    // A plain array, because the characters of a std::string could lie in the child's own heap,
    // where the parent cannot read them.
    char message[32768];
};

// Only the parent returns from here; the child runs the body and leaves through _exit.
IsolatedRun::IsolatedRun(const SequenceBody &body, unsigned timeout_seconds) {
    // The mapping must be shared: with a private one, the child's writes would stay in its own
    // copy.
    void *page =
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        std::perror("mmap");
        std::_Exit(2);
    }
    shared = new (page) Shared{};
    // Anything still buffered would be copied by fork and printed twice, once by each process.
    std::fflush(nullptr);
    child = fork();
    if (child < 0) {
        std::perror("fork");
        std::_Exit(2);
    }
    if (child == 0) {
        // Set in the child because fork does not pass on a pending alarm. When it fires, finish
        // reports the SIGALRM as a timeout.
        alarm(timeout_seconds);
        const Outcome o = body([this](std::size_t i) { shared->current_step = i; });
        shared->passed = o.passed;
        shared->failed_at = o.failed_at;
        shared->tally = o.tally;
        std::snprintf(shared->message, sizeof shared->message, "%s", o.message.c_str());
        shared->finished = 1;
        // _exit skips the exit handlers and static destructors inherited from the parent, and with
        // them the usual flush, so the output is flushed by hand.
        std::fflush(nullptr);
        _exit(0);
    }
}

// Releases the page but does not wait for the child, which is the caller's task.
IsolatedRun::~IsolatedRun() {
    munmap(shared, sizeof(Shared));
}

Outcome IsolatedRun::finish(int status) const {
    Outcome o;
    // Exit status 0 is not enough, since code under the body could end the process itself;
    // finished shows that the results were written.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && shared->finished) {
        o.passed = shared->passed != 0;
        o.failed_at = shared->failed_at;
        o.tally = shared->tally;
        o.message = shared->message;
        return o;
    }
    o.passed = false;
    o.failed_at = shared->current_step;
    std::ostringstream os;
    os << "step " << shared->current_step << ": the sequence's process ";
    if (WIFSIGNALED(status))
        os << "was ended by signal " << WTERMSIG(status)
           << (WTERMSIG(status) == SIGALRM ? " (timed out)" : "");
    else
        os << "exited with status " << WEXITSTATUS(status);
    os << " during this step\n";
    o.message = os.str();
    return o;
}

Outcome run_isolated(const std::vector<Step> &steps, unsigned timeout_seconds) {
    const IsolatedRun run([&steps](const auto &on_step) { return run_sequence(steps, on_step); },
                          timeout_seconds);
    int status = 0;
    while (waitpid(run.pid(), &status, 0) < 0) {
    }
    return run.finish(status);
}

std::vector<Step> shrink(std::vector<Step> steps, const Outcome &failure, Outcome *last,
                         int max_runs, double max_seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(max_seconds));
    // Checked between runs only, so a run that has begun may go past the deadline.
    const auto within_budget = [&] {
        return max_runs > 0 && std::chrono::steady_clock::now() < deadline;
    };
    *last = failure;
    // Steps after the failing one never ran, so they go without a trial.
    if (failure.failed_at < steps.size())
        steps.resize(failure.failed_at + 1);
    // Tries to leave out large pieces first, then halves their size: 6 steps give pieces of 3 and
    // then 1. A shorter sequence is kept when it fails in any way, not just in the original one.
    for (std::size_t chunk = steps.size() / 2; chunk >= 1 && within_budget(); chunk /= 2) {
        for (std::size_t start = 0; start < steps.size() && within_budget();) {
            std::vector<Step> candidate(steps.begin(), steps.begin() + start);
            candidate.insert(candidate.end(), steps.begin() + std::min(steps.size(), start + chunk),
                             steps.end());
            --max_runs;
            const Outcome o = run_isolated(candidate);
            // start stays where it is after a successful cut, because the steps that followed have
            // moved into that place.
            if (!o.passed) {
                steps = candidate;
                if (o.failed_at < steps.size())
                    steps.resize(o.failed_at + 1);
                *last = o;
            } else {
                start += chunk;
            }
        }
    }
    return steps;
}

std::string failure_report(std::uint64_t seed, const std::vector<Step> &steps,
                           const Outcome &failure) {
    // The shortened sequence may fail differently from the full one, so the report gives both
    // messages.
    Outcome last;
    const std::vector<Step> shortened = shrink(steps, failure, &last);
    std::ostringstream os;
    os << "seed " << seed << ": the time service and its model differ\n"
       << failure.message << "shortened to " << shortened.size() << " of " << failure.failed_at + 1
       << " steps:\n"
       << describe(shortened) << last.message;
    return os.str();
}

} // namespace timer_check
