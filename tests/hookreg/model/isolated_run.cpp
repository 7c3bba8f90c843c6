// SPDX-License-Identifier: Apache-2.0
#include "isolated_run.h"

#include "report_lines.h"
#include "sequence_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace hookreg_check {

namespace {

// Runs a sequence in a forked child whose stdout and stderr share one pipe, and makes an Outcome
// of what it wrote and how it ended. For a failure, failure_report calls shrink, which sends
// smaller candidates through the same run and keeps those whose failure_kind equals that of the
// first failure. The result is run once more, so that the report can quote its own message. The
// time limit is looked at between runs only; a run once started is waited for until it ends.
constexpr std::size_t longest_output = 6000;
// Each attempt is a process of its own; shortening stops after this long, well
// within the time that a test may take.
constexpr auto longest_shortening = std::chrono::seconds(30);

// Ends when no process holds the write end any more, so the parent must close its own copy first.
// A read interrupted by a signal is tried again; another error ends the text with what has come so
// far.
std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;)
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    return text;
}

std::string exit_text(int status) {
    if (WIFSIGNALED(status))
        return "the run ended with signal " + std::to_string(WTERMSIG(status)) + "\n";
    return "the run exited with status " + std::to_string(WEXITSTATUS(status)) + "\n";
}

// How a run failed, so that shortening keeps to the same failure: a
// sanitizer's finding, a crash, a wrong report line, or the first observation
// that differed (whichever descriptor it was on).
std::string failure_kind(const std::string &output) {
    // The order matters: a leak report under AddressSanitizer can contain both names, and must
    // count as a leak.
    for (const char *finding : {"LeakSanitizer", "AddressSanitizer", "runtime error"})
        if (output.find(finding) != std::string::npos)
            return finding;
    // The first line indented by four spaces is taken as the first difference; without one, the
    // first line of the output is the kind.
    const std::size_t line = output.find("\n    ");
    if (line == std::string::npos)
        return output.substr(0, output.find('\n'));
    // Skips the newline and the four spaces. If no newline follows, the count becomes huge and
    // substr stops at the end of the text.
    std::string first = output.substr(line + 5, output.find('\n', line + 1) - line - 5);
    if (first.starts_with("the report of ") || first.starts_with("no definition"))
        return "report line";
    // "sd1 resume list: expected ..." becomes "sd1 resume list", then "sd resume list", so the
    // same fault on the other descriptor counts as alike.
    first = first.substr(0, first.find(':'));
    if (first.starts_with("sd"))
        first.erase(2, 1);
    return first;
}

} // namespace

Outcome run_isolated(const Sequence &sequence) {
    ReportLines::read_source();
    // Text still buffered here would be copied by the fork and written a second time, into the
    // pipe.
    std::fflush(nullptr);
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        std::perror("pipe");
        std::abort();
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        std::abort();
    }
    if (child == 0) {
        close(pipe_ends[0]);
        dup2(pipe_ends[1], STDOUT_FILENO);
        dup2(pipe_ends[1], STDERR_FILENO);
        const Outcome outcome = run_sequence(sequence);
        std::fputs(outcome.message.c_str(), stderr);
        std::fflush(nullptr);
        // Leaves without the exit handlers and static destructors inherited from the parent; stdio
        // is therefore flushed by hand just before.
        _exit(outcome.passed ? 0 : 1);
    }
    // While this copy is open, read_all would never see the end of the output.
    close(pipe_ends[1]);
    Outcome outcome;
    // Read before waiting: a child that fills the pipe blocks until someone reads, and waitpid
    // would then never return.
    outcome.message = read_all(pipe_ends[0]);
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!outcome.passed && outcome.message.empty())
        outcome.message = exit_text(status);
    // failure_kind sees this cut text too, for the first failure and for the candidates alike.
    if (outcome.message.size() > longest_output) {
        outcome.message.resize(longest_output);
        outcome.message += "\n[cut]\n";
    }
    return outcome;
}

namespace {

// Tries parts of a failing sequence until its time is up.
class Shortening {
  public:
    explicit Shortening(const Outcome &failure)
        : kind_(failure_kind(failure.message)),
          deadline_(std::chrono::steady_clock::now() + longest_shortening) {}
    bool time_left() const { return std::chrono::steady_clock::now() < deadline_; }
    // Once time is up it answers false without a run, so the loops in shrink finish quickly and
    // change nothing more.
    bool fails_alike(const Sequence &candidate) const {
        if (!time_left())
            return false;
        const Outcome outcome = run_isolated(candidate);
        return !outcome.passed && failure_kind(outcome.message) == kind_;
    }

  private:
    std::string kind_;
    std::chrono::steady_clock::time_point deadline_;
};

} // namespace

// A candidate replaces best only after failing alike, so stopping at any point leaves a usable
// sequence. For 40 steps the chunk sizes are 20, 10, 5, 2 and 1; a single step starts at 0 and
// skips the loop.
Sequence shrink(const Sequence &sequence, const Outcome &failure) {
    const Shortening shortening(failure);
    Sequence best = sequence;
    // Leave out ever smaller runs of consecutive steps.
    for (std::size_t chunk = best.steps.size() / 2; chunk >= 1 && shortening.time_left();) {
        bool removed = false;
        for (std::size_t at = 0; at + chunk <= best.steps.size() && shortening.time_left();) {
            Sequence candidate = best;
            candidate.steps.erase(candidate.steps.begin() + static_cast<std::ptrdiff_t>(at),
                                  candidate.steps.begin() +
                                      static_cast<std::ptrdiff_t>(at + chunk));
            if (shortening.fails_alike(candidate)) {
                best = candidate;
                removed = true;
            } else {
                // Moves on only when the chunk is needed; after a removal the next steps have
                // already moved up to this position.
                at += chunk;
            }
        }
        // After a removal the same size is tried again from the start, since earlier steps may
        // have become needless.
        if (!removed)
            chunk /= 2;
    }
    // Then make what is left plainer: install functions that add fewer hooks and
    // all succeed, hooks that do nothing but record their call.
    for (std::size_t s = 0; s < best.steps.size(); ++s) {
        for (std::size_t p = 0; p < install_positions; ++p) {
            // Goes backwards, so that erasing an entry leaves the indexes still to be visited
            // unchanged.
            for (std::size_t a = best.steps[s].plan.adds[p].size(); a-- > 0;) {
                Sequence candidate = best;
                auto &adds = candidate.steps[s].plan.adds[p];
                adds.erase(adds.begin() + static_cast<std::ptrdiff_t>(a));
                if (shortening.fails_alike(candidate))
                    best = candidate;
            }
        }
        if (best.steps[s].plan.failing_position != 0) {
            Sequence candidate = best;
            candidate.steps[s].plan.failing_position = 0;
            if (shortening.fails_alike(candidate))
                best = candidate;
        }
    }
    for (auto &hooks : best.pool.hooks) {
        for (HookBehaviour &behaviour : hooks) {
            if (behaviour != HookBehaviour{}) {
                const HookBehaviour kept = behaviour;
                // Changed in place, and put back unless the run still fails alike.
                behaviour = HookBehaviour{};
                if (!shortening.fails_alike(best))
                    behaviour = kept;
            }
        }
    }
    return best;
}

std::string failure_report(const Sequence &sequence, const Outcome &failure,
                           const std::string &replay) {
    const Sequence shorter = shrink(sequence, failure);
    const Outcome again = run_isolated(shorter);
    return "the registry and its model differ in the sequence of seed " +
           std::to_string(sequence.seed) + " (" + std::to_string(sequence.steps.size()) +
           " steps):\n" + failure.message + "shortened to " + std::to_string(shorter.steps.size()) +
           " steps, " + describe(shorter) + "where it shows:\n" + again.message +
           "run it again with: " + replay + "\n";
}

} // namespace hookreg_check
