// Runs many more random sequences than the test run, against the model, each in
// a process of its own; stops at the first difference and reports it.
//
//   hookreg_model_soak [--seed S] [--count N] [--seconds T] [--steps M]
//
// Seeds S, S+1, ... (S random unless given); N sequences (0: no limit) or until
// T seconds have passed; at most M steps each (200 unless given).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "isolated_run.h"
#include "step_generator.h"

namespace {

struct Options {
    std::uint64_t seed = std::random_device{}();
    long long count = 1000;
    long long seconds = 0;
    int steps = 200;
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: hookreg_model_soak [--seed S] [--count N] [--seconds T] [--steps M]\n");
    std::exit(2);
}

Options parse(int argc, char **argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 == argc) {
            usage();
        }
        const char *value = argv[++i];
        if (std::strcmp(argv[i - 1], "--seed") == 0) {
            o.seed = std::strtoull(value, nullptr, 10);
        } else if (std::strcmp(argv[i - 1], "--count") == 0) {
            o.count = std::atoll(value);
        } else if (std::strcmp(argv[i - 1], "--seconds") == 0) {
            o.seconds = std::atoll(value);
        } else if (std::strcmp(argv[i - 1], "--steps") == 0) {
            o.steps = std::atoi(value);
        } else {
            usage();
        }
    }
    if (o.steps < 1 || (o.count <= 0 && o.seconds <= 0)) {
        usage();
    }
    return o;
}

} // namespace

int main(int argc, char **argv) {
    using namespace hookreg_check;
    const Options o = parse(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
    };
    std::printf("hookreg model soak: seeds from %llu, at most %d steps each\n",
                static_cast<unsigned long long>(o.seed), o.steps);
    long long sequences = 0, steps = 0;
    for (std::uint64_t seed = o.seed;; ++seed) {
        if ((o.count > 0 && sequences == o.count) || (o.seconds > 0 && elapsed() >= o.seconds)) {
            break;
        }
        const Sequence sequence = generate(seed, o.steps);
        const Outcome outcome = run_isolated(sequence);
        if (!outcome.passed) {
            std::fputs(failure_report(sequence, outcome,
                                      std::string(argv[0]) + " --seed " + std::to_string(seed) +
                                          " --count 1 --steps " + std::to_string(o.steps))
                           .c_str(),
                       stdout);
            std::printf("after %lld sequences and %lld steps that agreed\n", sequences, steps);
            return 1;
        }
        ++sequences;
        steps += static_cast<long long>(sequence.steps.size());
        if (sequences % 10000 == 0) {
            std::printf("  %lld sequences, %lld steps, %llds\n", sequences, steps, elapsed());
            std::fflush(stdout);
        }
    }
    std::printf("clean: %lld sequences, %lld steps (seeds %llu to %llu) in %llds\n", sequences,
                steps, static_cast<unsigned long long>(o.seed),
                static_cast<unsigned long long>(o.seed + sequences - 1), elapsed());
    return 0;
}
