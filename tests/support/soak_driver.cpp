// SPDX-License-Identifier: Apache-2.0
#include "soak_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// Runs a soak test over consecutive seeds, split into batches that separate processes work
// through. The same executable plays both parts: the scheduler starts it again with --worker and a
// range of seeds, and the worker writes its verdicts as text lines to a pipe. The scheduler polls
// the pipes, adds complete lines to one Totals, and reaps a worker once its pipe closes, so a
// crash in a sequence ends that worker and not the run. After a failure no new batch starts, but
// the running ones finish before the summary.
extern char **environ;

namespace soak {

namespace {

// Apart from stdout and stderr, so that whatever a sequence prints there cannot mix with the lines
// the scheduler parses.
constexpr int report_fd = 3;         // a worker's line per sequence goes here
constexpr std::uint64_t batch = 16;  // seeds per worker
constexpr double progress_every = 5; // seconds

struct Options {
    std::uint64_t seed = 0;
    bool seed_given = false;
    std::uint64_t count = 20000; // 0: until the time is up
    double seconds = 0;          // 0: no time limit
    unsigned jobs = 0;
    std::size_t steps = 0;
    std::string replay;
    std::string runner;
    bool worker = false;
};

void usage(const Soak &soak, const char *program, std::FILE *to) {
    std::fprintf(
        to,
        "usage: %s [--seed S] [--count N] [--seconds T] [--jobs J] [--steps M]\n"
        "  --seed S     first seed (default: random, printed); with --count 1, replays one\n"
        "  --count N    sequences to run (default 20000; 0: until --seconds is up)\n"
        "  --seconds T  start no new sequences after T seconds (default: no limit)\n"
        "  --jobs J     sequences at a time (default, or 0: the number of processors)\n"
        "  --steps M    most steps per sequence (default %zu)\n",
        program, soak.default_steps);
}

// Accepts text only if strtod consumes all of it: "12x", an empty string, a negative number and
// NaN (which fails out >= 0) are all refused.
bool number(const char *text, double &out) {
    char *end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0;
}

// Fills o over the defaults set by main. Every option but --worker takes a value, so a name in
// last place is an error.
bool parse(int argc, char **argv, Options &o) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--worker") {
            o.worker = true;
            continue;
        }
        if (i + 1 == argc)
            return false;
        const char *value = argv[++i];
        double v = 0;
        // The two text options come before the number test, which would refuse their values.
        if (name == "--replay") {
            o.replay = value;
        } else if (name == "--runner") {
            o.runner = value;
        } else if (!number(value, v)) {
            return false;
        } else if (name == "--seed") {
            // Read again as an integer: a double holds integers exactly only up to 2^53, and a
            // rounded seed would replay another sequence.
            o.seed = std::strtoull(value, nullptr, 10);
            o.seed_given = true;
        } else if (name == "--count") {
            o.count = std::strtoull(value, nullptr, 10);
        } else if (name == "--seconds") {
            o.seconds = v;
        } else if (name == "--jobs") {
            o.jobs = static_cast<unsigned>(v);
        } else if (name == "--steps") {
            o.steps = static_cast<std::size_t>(v);
        } else {
            return false;
        }
    }
    // With --count 0 only the time limit can end the run, so --seconds is then required.
    return o.steps > 0 && (o.count > 0 || o.seconds > 0);
}

// Only 32 bits are drawn, which leaves ample room to count upward in 64 bits. If nothing can be
// read the value stays 0.
std::uint64_t random_seed() {
    std::uint32_t value = 0;
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    urandom.read(reinterpret_cast<char *>(&value), sizeof value);
    return value;
}

// Includes the step limit as well as the seed, since run_one is given both. For example: "./soak
// --seed 42 --count 1 --steps 500".
std::string replay_command(const Options &o, std::uint64_t seed) {
    return o.replay + " --seed " + std::to_string(seed) + " --count 1 --steps " +
           std::to_string(o.steps);
}

// --- The worker: a batch of seeds, one line each on report_fd -------------------

int work(const Soak &soak, const Options &o) {
    std::FILE *out = fdopen(report_fd, "w");
    if (out == nullptr) {
        std::perror("soak worker: fd 3");
        return 2;
    }
    for (std::uint64_t seed = o.seed; seed < o.seed + o.count; ++seed) {
        const Result r = soak.run_one(seed, o.steps, replay_command(o, seed));
        // One line holds verdict, seed, steps, then one number for each of count_names, such as
        // "pass 42 500 3 0". Counts that the result lacks are written as 0, so take_line finds the
        // number of fields it expects.
        std::fprintf(out, "%s %" PRIu64 " %" PRIu64, r.passed ? "pass" : "fail", seed, r.steps);
        for (std::size_t i = 0; i < soak.count_names.size(); ++i)
            std::fprintf(out, " %" PRIu64, i < r.counts.size() ? r.counts[i] : 0);
        std::fputc('\n', out);
        // A failed seed's report follows its verdict line. The leading '|' keeps a report line
        // that reads "end" from being taken for the terminator.
        if (!r.passed) {
            std::istringstream lines(r.report);
            for (std::string line; std::getline(lines, line);)
                std::fprintf(out, "|%s\n", line.c_str());
            std::fputs("end\n", out);
        }
        // A pipe is fully buffered by stdio. Without a flush after each seed, a crash would lose
        // finished verdicts, and finish_worker would blame too early a seed.
        std::fflush(out);
    }
    // Failed seeds do not change the status: the scheduler learns of them from the lines.
    return 0;
}

// --- The scheduler ---------------------------------------------------------------

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    // A worker takes its seeds in order, so first + reported is the next seed whose verdict is
    // due.
    std::uint64_t first = 0, count = 0, reported = 0;
    std::string pending; // a line not yet complete
    bool in_report = false;
};

struct Totals {
    std::uint64_t passed = 0, steps = 0;
    // In the order of soak.count_names; schedule sizes it before any line is read, and take_line
    // reads as many fields as it has elements.
    std::vector<std::uint64_t> counts;
    std::vector<std::pair<std::uint64_t, std::string>> failures; // seed, report
};

std::string duration(double seconds) {
    // Rounded to whole seconds before the unit is chosen, so 59.6 gives "1m00s" rather than "60s";
    // 3725 gives "1h02m".
    const auto s = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lldh%02lldm", s / 3600, s / 60 % 60);
    else if (s >= 60)
        std::snprintf(text, sizeof text, "%lldm%02llds", s / 60, s % 60);
    else if (seconds >= 10)
        std::snprintf(text, sizeof text, "%llds", s);
    else
        std::snprintf(text, sizeof text, "%.1fs", seconds);
    return text;
}

// The path from /proc does not depend on how the program was called or on the working directory.
// readlink adds no terminating null, hence the explicit length.
std::string own_path() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        std::perror("soak: /proc/self/exe");
        std::exit(2);
    }
    return std::string(path, static_cast<std::size_t>(n));
}

Worker start_worker(const Options &o, const std::string &self, std::uint64_t first,
                    std::uint64_t count) {
    int ends[2];
    if (pipe(ends) != 0) {
        std::perror("soak: pipe");
        std::exit(2);
    }
    // Both ends above the worker's report_fd, closed in every other program.
    int read_end = fcntl(ends[0], F_DUPFD_CLOEXEC, 10);
    int write_end = fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
    // The original ends lack the close-on-exec flag and would be inherited by the worker.
    close(ends[0]);
    close(ends[1]);
    std::vector<std::string> args;
    if (!o.runner.empty())
        args.push_back(o.runner);
    for (const std::string &a :
         {self, std::string("--worker"), std::string("--seed"), std::to_string(first),
          std::string("--count"), std::to_string(count), std::string("--steps"),
          std::to_string(o.steps), std::string("--replay"), o.replay})
        args.push_back(a);
    // These pointers lead into the strings of args, which must not be added to or changed until
    // the spawn is done.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on report_fd does not carry close-on-exec, so it is the one pipe end that
    // survives into the worker.
    posix_spawn_file_actions_adddup2(&actions, write_end, report_fd);
    Worker w;
    // argv[0] is the runner if there is one, looked up in PATH when it has no slash, and otherwise
    // this program.
    const int failed = posix_spawnp(&w.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The scheduler must drop its own write end, or the pipe would never report end of file and
    // drain would never return false.
    close(write_end);
    if (failed != 0) {
        std::fprintf(stderr, "soak: cannot start %s: %s\n", argv[0], std::strerror(failed));
        std::exit(2);
    }
    w.fd = read_end;
    w.first = first;
    w.count = count;
    return w;
}

// Takes one line of a worker's report.
void take_line(Worker &w, const std::string &line, Totals &t) {
    if (w.in_report) {
        if (line == "end")
            w.in_report = false;
        else if (!line.empty() && line[0] == '|')
            t.failures.back().second += line.substr(1) + "\n";
        return;
    }
    std::istringstream fields(line);
    std::string verdict;
    std::uint64_t seed = 0, steps = 0;
    fields >> verdict >> seed >> steps;
    for (std::uint64_t &c : t.counts) {
        std::uint64_t v = 0;
        fields >> v;
        c += v;
    }
    t.steps += steps;
    ++w.reported;
    if (verdict == "pass") {
        ++t.passed;
    } else {
        t.failures.emplace_back(seed, "");
        w.in_report = true;
    }
}

// Reads what a worker has written; false once it has closed its end.
bool drain(Worker &w, Totals &t) {
    char buffer[4096];
    const ssize_t n = read(w.fd, buffer, sizeof buffer);
    if (n < 0)
        return errno == EINTR || errno == EAGAIN;
    if (n == 0)
        return false;
    // A read can stop in the middle of a line: "pass 7 1" stays in pending until a later read
    // brings "20\n", and only then is the line taken.
    w.pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = w.pending.find('\n')) != std::string::npos;) {
        take_line(w, w.pending.substr(0, end), t);
        w.pending.erase(0, end + 1);
    }
    return true;
}

// Called after end of file. Waiting for the process keeps it from staying a zombie and gives the
// status used below.
void finish_worker(Worker &w, Totals &t) {
    close(w.fd);
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // With first 100, count 16 and 5 verdicts in, seeds 100 to 104 are done and the failure is put
    // on seed 105.
    if (w.reported < w.count) {
        // The worker itself went wrong: the seed it was on fails, the rest of its
        // batch is not run.
        std::ostringstream why;
        why << "the worker for seeds " << w.first << " to " << w.first + w.count - 1
            << (WIFSIGNALED(status) ? " was ended by signal " : " exited with status ")
            << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status))
            << " during this seed\n";
        t.failures.emplace_back(w.first + w.reported, why.str());
        ++w.reported;
    }
}

int schedule(const Soak &soak, Options o) {
    if (o.jobs == 0) {
        const long processors = sysconf(_SC_NPROCESSORS_ONLN);
        o.jobs = processors > 0 ? static_cast<unsigned>(processors) : 1;
    }
    if (!o.seed_given)
        o.seed = random_seed();
    const std::string self = own_path();
    std::printf("%s: seeds from %" PRIu64 ", up to %zu steps each, %u at a time", soak.name.c_str(),
                o.seed, o.steps, o.jobs);
    if (o.count > 0)
        std::printf(", %" PRIu64 " sequence%s", o.count, o.count == 1 ? "" : "s");
    if (o.seconds > 0)
        std::printf(", for at most %s", duration(o.seconds).c_str());
    std::printf("\n");
    // Makes the first seed visible at once, even when stdout goes to a file or pipe and the run is
    // cut short.
    std::fflush(stdout);

    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    Totals t;
    t.counts.assign(soak.count_names.size(), 0);
    std::vector<Worker> workers;
    std::uint64_t next = o.seed, given = 0;
    double last_progress = 0;
    for (;;) {
        // New batches while there is time, seeds and no failure.
        while (workers.size() < o.jobs && (o.count == 0 || given < o.count) &&
               (o.seconds <= 0 || elapsed() < o.seconds) && t.failures.empty()) {
            std::uint64_t n = batch;
            if (o.count > 0) {
                // With 8 jobs and 100 seeds left, a batch is 100 / 8 = 12 rather than 16; with 5
                // left the quotient is 0, and the lower bound of 1 keeps the loop advancing.
                n = std::min(n, o.count - given);
                // Toward the end, smaller batches keep every job busy.
                n = std::min(n, std::max<std::uint64_t>(1, (o.count - given) / o.jobs));
            }
            workers.push_back(start_worker(o, self, next, n));
            next += n;
            given += n;
        }
        if (workers.empty())
            break;
        std::vector<pollfd> fds;
        for (const Worker &w : workers)
            fds.push_back({w.fd, POLLIN, 0});
        // The timeout of one second lets the progress line appear even while no worker writes.
        poll(fds.data(), fds.size(), 1000);
        // Goes backward because erasing worker i shifts only those after it, already handled;
        // fds[i] still matches workers[i] for the rest.
        for (std::size_t i = workers.size(); i-- > 0;) {
            if (fds[i].revents != 0 && !drain(workers[i], t)) {
                finish_worker(workers[i], t);
                workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (elapsed() - last_progress >= progress_every) {
            last_progress = elapsed();
            const std::uint64_t done = t.passed + t.failures.size();
            const double rate = static_cast<double>(done) / last_progress;
            // -1 means no estimate yet. After 5 s with 1000 of 20000 done, the rate is 200/s and
            // the count needs 95 s more; with --seconds 60 the smaller figure, 55 s, is shown.
            double left = o.seconds > 0 ? o.seconds - last_progress : -1;
            if (o.count > 0 && rate > 0) {
                const double by_count = static_cast<double>(o.count - done) / rate;
                left = left < 0 ? by_count : std::min(left, by_count);
            }
            std::fprintf(stderr, "  %" PRIu64 " sequences, %" PRIu64 " steps, %.0f sequences/s",
                         done, t.steps, rate);
            if (left >= 0)
                std::fprintf(stderr, ", about %s left", duration(std::max(0.0, left)).c_str());
            std::fprintf(stderr, "%s\n", t.failures.empty() ? "" : " (stopping: a failure)");
        }
    }

    // At most three reports are printed in full, but every failed seed is listed after them.
    for (std::size_t i = 0; i < t.failures.size() && i < 3; ++i)
        std::printf("%s\n", t.failures[i].second.c_str());
    for (const auto &[seed, report] : t.failures)
        std::printf("failed: seed %" PRIu64 "\n", seed);
    const std::uint64_t run = t.passed + t.failures.size();
    std::printf("%s: %" PRIu64 " passed, %zu failed, %" PRIu64 " steps in %s", soak.name.c_str(),
                t.passed, t.failures.size(), t.steps, duration(elapsed()).c_str());
    if (run == 1)
        std::printf(" (seed %" PRIu64 ")", o.seed);
    else if (run > 1)
        std::printf(" (seeds %" PRIu64 " to %" PRIu64 ")", o.seed, o.seed + run - 1);
    std::printf("\n");
    if (!soak.count_names.empty()) {
        std::printf("exercised:");
        for (std::size_t i = 0; i < t.counts.size(); ++i) {
            std::printf("%s %" PRIu64 " %s", i == 0 ? "" : ",", t.counts[i],
                        soak.count_names[i].c_str());
        }
        std::printf("\n");
    }
    // A run in which no sequence finished, as when the time limit passes before the first batch,
    // does not count as a success.
    return t.failures.empty() && run > 0 ? 0 : 1;
}

} // namespace

// Returns the exit status: 0 for success, 1 for a failed or empty run, 2 for bad arguments. Help
// is looked for first, so it works even beside arguments that parse would refuse.
int main(const Soak &soak, int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(soak, argv[0], stdout);
            return 0;
        }
    }
    Options o;
    o.steps = soak.default_steps;
    // Workers are handed this through --replay, so their replay commands name the program as the
    // user called it.
    o.replay = argv[0];
    if (!parse(argc, argv, o)) {
        usage(soak, argv[0], stderr);
        return 2;
    }
    return o.worker ? work(soak, o) : schedule(soak, o);
}

} // namespace soak
