// SPDX-License-Identifier: Apache-2.0
#include "sequence_runner.h"

#include "registry_driver.h"
#include "report_lines.h"
#include "standin/standin.h"
#include "step_generator.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace hookreg_check {

namespace {

// Cuts an outcome down to the asserted condition, such as "STATE_MAGIC (sd) == SIM_MAGIC_NUMBER",
// the form that ReportLines compares. An outcome without the marker is returned whole.
std::string report_text(const std::string &outcome) {
    const std::string marker = "assertion failed - ";
    const std::size_t at = outcome.find(marker);
    return at == std::string::npos ? outcome : outcome.substr(at + marker.size());
}

// The differences that the step shows, one line each.
std::vector<std::string> step_differences(ReferenceModel &model, RegistryDriver &real,
                                          ReportLines &lines, const Step &step) {
    // Both sides must take every step exactly once, or their states drift apart and later
    // comparisons mean nothing.
    const Observation expected = model.apply(step);
    const Observation seen = real.apply(step);
    std::vector<std::string> found = differences(expected, seen);
    // The model cannot predict a line number, so it is checked separately, and only once all else
    // agrees. Zero means that no line was read from a report.
    if (found.empty() && seen.report_line != 0) {
        if (auto wrong =
                lines.check(operation_name(step), report_text(seen.outcome), seen.report_line))
            found.push_back(*wrong);
    }
    return found;
}

std::string failure(int number, const Step &step, const std::vector<std::string> &found) {
    std::string text = "step " + std::to_string(number) + ", " + describe(step) + ":\n";
    for (const std::string &line : found)
        text += "    " + line + "\n";
    return text;
}

// Each number brings its own leading space, so the text can follow a word directly and is empty
// for no blocks.
std::string live_blocks_text(const std::vector<int> &blocks) {
    std::string text;
    for (int block : blocks)
        text += " " + std::to_string(block);
    return text;
}

} // namespace

namespace {

// Steps and ending; `lost` gets the blocks that the model still holds live.
std::string compare_throughout(const Sequence &sequence, std::vector<int> &lost) {
    // All three start afresh for each sequence, so a report's line is only compared with others
    // from the same sequence.
    ReferenceModel model(sequence.pool);
    RegistryDriver real(sequence.pool);
    ReportLines lines;
    int number = 0;
    for (const Step &step : sequence.steps) {
        ++number;
        // The model's state before the step decides. An inadmissible step drops the rest of the
        // sequence, but the ending steps below still run.
        if (!admissible(model, step))
            break;
        if (auto found = step_differences(model, real, lines, step); !found.empty())
            return failure(number, step, found);
    }
    // Worked out once from the state the model has reached, before any ending step is applied.
    for (const Step &step : ending_steps(model))
        if (auto found = step_differences(model, real, lines, step); !found.empty())
            return failure(++number, step, found) + "    (a step that ends the sequence)\n";
    // Filled in only when every step agreed; after a failure it stays empty and the caller does
    // not use it.
    lost = model.live_blocks();
    return "";
}

} // namespace

Outcome run_sequence(const Sequence &sequence) {
    standin::reset();
    std::vector<int> lost;
    const std::string found = compare_throughout(sequence, lost);
    // The model's live blocks are those that failed add operations lost; the
    // comparison of the blocks has shown that the registry's are the same.
    const int left = standin::free_live_blocks();
    // Tested only after the live blocks were freed, so a failed sequence leaves none behind for
    // the next one.
    if (!found.empty())
        return {false, found};
    if (left != static_cast<int>(lost.size())) {
        return {false, "at the end " + std::to_string(left) +
                           " zalloc blocks were live, expected the " + std::to_string(lost.size()) +
                           " lost nodes" + live_blocks_text(lost) + "\n"};
    }
#if defined(__SANITIZE_ADDRESS__)
    // The recoverable check returns instead of ending the process, so a leak becomes an ordinary
    // failed outcome. It must follow free_live_blocks(), or the lost nodes could be reported as
    // leaks.
    if (__lsan_do_recoverable_leak_check() != 0)
        return {false, "the leak checker found memory left at the end (see its report above)\n"};
#endif
    return {};
}

} // namespace hookreg_check
