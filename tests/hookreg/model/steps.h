// SPDX-License-Identifier: Apache-2.0
// One step of a random sequence: a call of the registry on one of two
// descriptors, or a change that the framework or a module makes between calls.
// A step means the same in any state, so that any part of a sequence is again a
// sequence that can be run.
#ifndef TESTS_HOOKREG_MODEL_STEPS_H
#define TESTS_HOOKREG_MODEL_STEPS_H

#include "pool.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hookreg_check {

constexpr int descriptor_count = 2;
constexpr int install_positions = 8;

enum class Kind {
    add,             // the add operation of hook.list, with hook
    init,            // hookreg_init
    resume,          // hookreg_resume
    suspend,         // hookreg_suspend
    info,            // hookreg_info with value as verbose
    uninstall,       // hookreg_uninstall
    install,         // hookreg_install with plan
    pre_argv,        // sim_pre_argv_init with myname, asprintf_fails and plan
    post_argv,       // sim_post_argv_init
    break_magic,     // the descriptor's magic becomes value (never the valid one)
    restore_magic,   // the descriptor's magic becomes valid again
    set_cpu,         // the framework sets processor 0's state (cpu_state) and index (value)
    set_hook_result, // hook returns value from now on
};

// How the install functions behave during one installation: each first adds its
// hooks, then returns SIM_RC_OK, or failing_result at failing_position (1 to 8;
// 0 for none).
struct InstallPlan {
    int failing_position = 0;
    int failing_result = 0;
    std::array<std::vector<HookRef>, install_positions> adds{};
    int result_at(int position) const { return position == failing_position ? failing_result : 1; }
};

struct Step {
    Kind kind = Kind::init;
    int descriptor = 0;
    HookRef hook{};
    int value = 0;
    std::string myname;
    bool asprintf_fails = false;
    InstallPlan plan{};
    int cpu_state = -1; // set_cpu: the descriptor 0 or 1 it names, -1 for null
};

// A step with nothing but its operation and descriptor set.
Step step_of(Kind kind, int descriptor);

// The registry's name of the operation that the step calls; null for the
// framework's own steps.
const char *operation_name(const Step &step);
std::string describe(const Step &step);

struct Sequence {
    std::uint64_t seed = 0;
    Pool pool{};
    std::vector<Step> steps;
};
std::string describe(const Sequence &sequence);

} // namespace hookreg_check

#endif
