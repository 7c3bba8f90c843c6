// SPDX-License-Identifier: Apache-2.0
#include "steps.h"

namespace hookreg_check {

namespace {

// The value of List is the index, so the names must stand in the order of that enumeration, and a
// new list needs its entry here. The array is local, but the returned literal lives as long as the
// program.
const char *add_operation_name(List list) {
    constexpr const char *names[] = {"hookreg_add_init_fn", "hookreg_add_resume_fn",
                                     "hookreg_add_suspend_fn", "hookreg_add_info_fn",
                                     "hookreg_add_uninstall_fn"};
    return names[static_cast<int>(list)];
}

// Nothing is escaped; the generator's names contain no quotes or backslashes.
std::string quoted(const std::string &text) {
    return "\"" + text + "\"";
}

// Gives the failure first, then the hooks added at each position that has some. A plan that fails
// at 3 with -1 starts "module 3 returns -1", followed by parts such as "; module 1 adds" and its
// hooks.
std::string describe(const InstallPlan &plan) {
    std::string text = plan.failing_position == 0
                           ? "all succeed"
                           : "module " + std::to_string(plan.failing_position) + " returns " +
                                 std::to_string(plan.failing_result);
    for (int p = 1; p <= install_positions; ++p) {
        const auto &adds = plan.adds[p - 1];
        if (!adds.empty()) {
            text += "; module " + std::to_string(p) + " adds";
            for (HookRef hook : adds)
                text += " " + describe(hook);
        }
    }
    return text;
}

} // namespace

Step step_of(Kind kind, int descriptor) {
    Step step;
    step.kind = kind;
    step.descriptor = descriptor;
    return step;
}

const char *operation_name(const Step &step) {
    // There is no default, so that a compiler can warn when a new Kind is left out. The
    // framework's four steps break out to the null return.
    switch (step.kind) {
    case Kind::add:
        return add_operation_name(step.hook.list);
    case Kind::init:
        return "hookreg_init";
    case Kind::resume:
        return "hookreg_resume";
    case Kind::suspend:
        return "hookreg_suspend";
    case Kind::info:
        return "hookreg_info";
    case Kind::uninstall:
        return "hookreg_uninstall";
    case Kind::install:
        return "hookreg_install";
    case Kind::pre_argv:
        return "sim_pre_argv_init";
    case Kind::post_argv:
        return "sim_post_argv_init";
    case Kind::break_magic:
    case Kind::restore_magic:
    case Kind::set_cpu:
    case Kind::set_hook_result:
        break;
    }
    return nullptr;
}

std::string describe(const Step &step) {
    const std::string sd = "sd" + std::to_string(step.descriptor);
    switch (step.kind) {
    // Parentheses hold the arguments of the call; square brackets, in the cases below, hold what
    // the test arranges around it.
    case Kind::add:
        return std::string(operation_name(step)) + "(" + sd + ", " + describe(step.hook) + ")";
    case Kind::info:
        return "hookreg_info(" + sd + ", " + std::to_string(step.value) + ")";
    case Kind::install:
        return "hookreg_install(" + sd + ") [" + describe(step.plan) + "]";
    case Kind::pre_argv:
        // When asprintf fails, start-up stops before the installation, so the plan has no effect
        // and is left out.
        return "sim_pre_argv_init(" + sd + ", " + quoted(step.myname) + ") [" +
               (step.asprintf_fails ? "asprintf fails" : describe(step.plan)) + "]";
    case Kind::break_magic:
        return "magic of " + sd + " = " + std::to_string(step.value);
    case Kind::restore_magic:
        return "magic of " + sd + " = SIM_MAGIC_NUMBER";
    case Kind::set_cpu:
        return "cpu 0 of " + sd + ": state " +
               (step.cpu_state < 0 ? "null" : "sd" + std::to_string(step.cpu_state)) + ", index " +
               std::to_string(step.value);
    case Kind::set_hook_result:
        // No descriptor is printed, because the change belongs to the hook.
        return describe(step.hook) + " returns " + std::to_string(step.value) + " from now on";
    default:
        // Reached by init, resume, suspend, uninstall and post_argv, each of which has a name. A
        // new framework step needs a case of its own above, since a std::string must not be built
        // from the null that operation_name returns for it.
        return std::string(operation_name(step)) + "(" + sd + ")";
    }
}

std::string describe(const Sequence &sequence) {
    // The text of the pool must end its own last line, or "steps:" would be joined to it. Steps
    // are numbered from 1.
    std::string text = "seed " + std::to_string(sequence.seed) + ", hooks that differ:\n" +
                       describe(sequence.pool) + "steps:\n";
    for (std::size_t i = 0; i < sequence.steps.size(); ++i)
        text += "  " + std::to_string(i + 1) + ". " + describe(sequence.steps[i]) + "\n";
    return text;
}

} // namespace hookreg_check
