// Long randomized runs: many seeded sequences, each in a child process of its own,
// several at a time. Prints a summary; for each failing seed (the first few) the
// first difference and a shortened failing sequence. Exits 1 on any failure.
//
//   timer_model_soak [--first SEED] [--count N] [--steps M] [--jobs J] [--seconds S]
//
// --seconds stops starting new sequences after that long.
#include "isolated_run.h"
#include "step_generator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace timer_check;

struct Options {
    std::uint64_t first = 1;
    std::uint64_t count = 1000;
    std::size_t steps = 2000;
    unsigned jobs = 4;
    double seconds = 0; // 0: no time limit
};

bool parse(int argc, char **argv, Options &o) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 == argc)
            return false;
        const char *value = argv[++i];
        if (name == "--first")
            o.first = std::strtoull(value, nullptr, 0);
        else if (name == "--count")
            o.count = std::strtoull(value, nullptr, 0);
        else if (name == "--steps")
            o.steps = std::strtoull(value, nullptr, 0);
        else if (name == "--jobs")
            o.jobs = static_cast<unsigned>(std::strtoul(value, nullptr, 0));
        else if (name == "--seconds")
            o.seconds = std::strtod(value, nullptr);
        else
            return false;
    }
    return o.jobs > 0;
}

Outcome run_seed(std::uint64_t seed, std::size_t steps,
                 const std::function<void(std::size_t)> &on_step) {
    SeededChoices choices(seed);
    return run_sequence(generate(choices, steps), on_step);
}

std::string first_line(const std::string &text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

int main(int argc, char **argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s [--first SEED] [--count N] [--steps M] [--jobs J] "
                     "[--seconds S]\n",
                     argv[0]);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    std::map<pid_t, std::pair<std::uint64_t, std::unique_ptr<IsolatedRun>>> running;
    std::vector<std::pair<std::uint64_t, Outcome>> failures;
    Tally total;
    std::uint64_t launched = 0, finished = 0;
    for (;;) {
        while (running.size() < o.jobs && launched < o.count &&
               (o.seconds <= 0 || elapsed() < o.seconds)) {
            const std::uint64_t seed = o.first + launched++;
            auto run = std::make_unique<IsolatedRun>(
                [seed, &o](const auto &on_step) { return run_seed(seed, o.steps, on_step); }, 600);
            const pid_t pid = run->pid();
            running.emplace(pid, std::make_pair(seed, std::move(run)));
        }
        if (running.empty())
            break;
        int status = 0;
        const pid_t pid = wait(&status);
        const auto it = running.find(pid);
        if (it == running.end())
            continue;
        const Outcome outcome = it->second.second->finish(status);
        total.add(outcome.tally);
        if (!outcome.passed)
            failures.emplace_back(it->second.first, outcome);
        running.erase(it);
        if (++finished % 1000 == 0)
            std::fprintf(stderr, "%llu sequences, %.0f s\n",
                         static_cast<unsigned long long>(finished), elapsed());
    }

    for (std::size_t i = 0; i < failures.size() && i < 3; ++i) {
        SeededChoices choices(failures[i].first);
        const std::vector<Step> steps = generate(choices, o.steps);
        std::printf("%s\n", failure_report(failures[i].first, steps, failures[i].second).c_str());
    }
    for (const auto &[seed, outcome] : failures) {
        const std::string text = outcome.message;
        const std::size_t second = text.find('\n');
        std::printf("failed: seed %llu, %s |%s\n", static_cast<unsigned long long>(seed),
                    first_line(text).c_str(),
                    second == std::string::npos ? "" : first_line(text.substr(second + 1)).c_str());
    }
    std::printf(
        "timer model soak: seeds %llu to %llu, %llu sequences of up to %zu steps in %.0f s: "
        "%llu steps, %llu ticks, %llu signals, %llu handler calls, %llu refused calls, "
        "%llu failed starts, %llu assertions\n",
        static_cast<unsigned long long>(o.first),
        static_cast<unsigned long long>(o.first + launched - 1),
        static_cast<unsigned long long>(finished), o.steps, elapsed(),
        static_cast<unsigned long long>(total.steps), static_cast<unsigned long long>(total.ticks),
        static_cast<unsigned long long>(total.signals),
        static_cast<unsigned long long>(total.handler_calls),
        static_cast<unsigned long long>(total.refusals),
        static_cast<unsigned long long>(total.failed_starts),
        static_cast<unsigned long long>(total.assertions));
    std::printf("%llu passed, %zu failed\n",
                static_cast<unsigned long long>(finished - failures.size()), failures.size());
    return failures.empty() ? 0 : 1;
}
