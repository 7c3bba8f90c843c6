// SPDX-License-Identifier: Apache-2.0
#include "sequence_runner.h"

#include "fake_board.h"
#include "observation.h"
#include "reference_model.h"
#include "service_driver.h"

#include <sstream>

namespace timer_check {
namespace {

constexpr uint32 table[] = {20000000, 10000000, 5000000, 2000000, 1000000, 500000, 200000,
                            100000,   50000,    20000,   10000,   5000,    2000,   1000};

// Tested apart from the model's own choice, so that a length on which model and service agree is
// still reported if it is not in the table.
bool is_table_length(uint32 length) {
    for (uint32 t : table)
        if (t == length)
            return true;
    return false;
}

std::string words(const Record &r) {
    std::ostringstream os;
    os << '{' << r[0] << ", " << r[1] << ", " << r[2] << ", " << r[3] << ", " << r[4] << '}';
    return os.str();
}

// Counts from the model's observation; `after` is the model once the step is applied. One step can
// add to several counters: a reading that fails because the board has no timer is both a refusal
// and a failed start.
void count(const Step &step, const Observation &obs, const ReferenceModel &after, Tally &t) {
    ++t.steps;
    if (step.kind == Kind::tick)
        ++t.ticks;
    if (obs.result == -1)
        ++t.refusals;
    if (!obs.assertion.empty())
        ++t.assertions;
    for (const Event &e : obs.events) {
        if (e.kind == EventKind::handler_call)
            ++t.handler_calls;
        if (e.kind == EventKind::board_call && e.what == static_cast<int>(fake::Op::sig_raise))
            ++t.signals;
        // An inittimer call that leaves the timer stopped is a failed start. A start that ended in
        // an assertion is left out, as it is counted under assertions.
        if (e.kind == EventKind::board_call && e.what == static_cast<int>(fake::Op::inittimer) &&
            !after.running() && !after.ended)
            ++t.failed_starts;
    }
}

// After a step: the model's invariants, then what the service shows through probes
// that change nothing: each slot's report, the reading of the clock, the board's tick.
std::string check_state(const ReferenceModel &model, bool after_tick) {
    std::ostringstream os;
    const std::string broken = model.broken_invariant(after_tick);
    if (!broken.empty())
        os << "    model invariant: " << broken << '\n';
    for (int which = 0; which < nslots; ++which) {
        const Record expected = model.report(which);
        const Record actual = service_report(which);
        if (expected != actual)
            os << "    getitimer(" << which << "): model " << words(expected) << ", service "
               << words(actual) << '\n';
        const bool armed = !(model.service.slots[which].value == Time{});
        // A tick moves due expiries past the clock, so no time remaining means one was left
        // behind. A handler that sets the clock during the tick can itself bring it up to an
        // expiry, so such ticks are excused.
        if (after_tick && armed && !model.clock_set_in_tick && actual[2] == 0 && actual[3] == 0)
            os << "    slot " << which << " armed but due on the service after a tick\n";
    }
    // Before the start the model's tick is 0, which is no table length, so the check below would
    // report a difference where there is none.
    if (model.running()) {
        const Time expected = model.time_of_day();
        const Time actual = service_time_of_day();
        if (!(expected == actual))
            os << "    time of day: model {" << expected.sec << ", " << expected.usec
               << "}, service {" << actual.sec << ", " << actual.usec << "}\n";
        const uint32 board_tick = board_running_tick();
        if (board_tick != model.service.tick || !is_table_length(board_tick) ||
            board_tick > model.service.maxtick)
            os << "    board ticks at " << board_tick << ", model tick " << model.service.tick
               << " within maxtick " << model.service.maxtick << '\n';
    }
    return os.str();
}

} // namespace

// A counter added to Tally must be added here as well, or it is lost when the tallies of several
// runs are summed.
void Tally::add(const Tally &o) {
    steps += o.steps;
    ticks += o.ticks;
    signals += o.signals;
    handler_calls += o.handler_calls;
    refusals += o.refusals;
    failed_starts += o.failed_starts;
    assertions += o.assertions;
}

Outcome run_sequence(const std::vector<Step> &steps,
                     const std::function<void(std::size_t)> &on_step) {
    Outcome out;
    ReferenceModel model;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        // Judged against the model's state before the step, so this has to come before apply. A
        // skipped step reaches neither side and is not counted, but `i` still refers to the
        // caller's list.
        if (!admissible(model, step))
            continue;
        // Called before either side runs, so a caller that notes the index still has it if the
        // step never returns.
        if (on_step)
            on_step(i);
        // A distinct errno before each step shows any store that should not happen.
        const int errno_before = 0x4000 + static_cast<int>(i % 0x1000);
        // The board's list of violations grows over the run; the mark keeps those of earlier steps
        // out of this step's report.
        const std::size_t violations_before = board_violations();
        const Observation expected = model.apply(step, errno_before);
        const Observation actual = apply_to_service(step, errno_before);
        count(step, expected, model, out.tally);

        std::ostringstream problems;
        problems << differences(expected, actual);
        for (std::size_t v = violations_before; v < board_violations(); ++v)
            problems << "    board contract: " << board_violation(v) << '\n';
        // The state is probed once the step itself agrees, so a first difference is not buried
        // under those that follow from it. After a failed assertion there is no running service to
        // probe.
        if (problems.str().empty() && !model.ended)
            problems << check_state(model, step.kind == Kind::tick);
        // The run stops at the first failing step, because model and service may have parted there
        // and later differences would say little. The tally already includes this step.
        if (!problems.str().empty()) {
            out.passed = false;
            out.failed_at = i;
            out.message =
                "step " + std::to_string(i) + ": " + describe(step) + "\n" + problems.str();
            return out;
        }
        // An expected assertion that both sides show is a pass: the sequence ends here with
        // `passed` untouched.
        if (model.ended)
            break;
    }
    return out;
}

} // namespace timer_check
