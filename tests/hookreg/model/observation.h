// SPDX-License-Identifier: Apache-2.0
// All that a step lets a caller, a module or the framework observe, as plain
// values: the model predicts one, the real registry is observed into one, and
// the two must be equal after every step.
#ifndef TESTS_HOOKREG_MODEL_OBSERVATION_H
#define TESTS_HOOKREG_MODEL_OBSERVATION_H

#include "steps.h"

#include <array>
#include <string>
#include <vector>

namespace hookreg_check {

// A node of a hook list: the hook it holds ("init#2", "?" for a hook not from
// the pool) and the zalloc block it lives in (its number in order of allocation,
// -1 for memory not from zalloc).
struct NodeSeen {
    std::string hook;
    int block = -1;
    bool operator==(const NodeSeen &) const = default;
};

struct DescriptorSeen {
    int magic = 0;
    std::string my_name;   // "null", or "name <n> + <offset>": into the n-th myname given
    std::string cpu_name;  // "null", "poison", or "<text> #<g>": the g-th name given
    std::string cpu_state; // "null", "sd0", "sd1" or "other"
    int cpu_index = 0;
    int module_list = -1; // its zalloc block; -1 while modules is null
    std::array<std::vector<NodeSeen>, list_count> lists{};
    bool operator==(const DescriptorSeen &) const = default;
};

struct Observation {
    // "returned", "returned <result>", "framework", or "report to sd<n>: <text>"
    // with the line of the report replaced by '@'.
    std::string outcome;
    int report_line = 0; // the line that was replaced; not predicted by the model
    std::vector<std::string> log;
    std::array<DescriptorSeen, descriptor_count> descriptors{};
    // One letter per zalloc block so far: 'm' a module_list, 'n' a list node, '?'
    // any other size; upper case once freed.
    std::string blocks;
    std::vector<int> freed; // the blocks freed during the step, in order
};

// Every difference between what the model expected and what was seen, one line
// each; empty when they agree. The report line is checked elsewhere.
std::vector<std::string> differences(const Observation &expected, const Observation &seen);

} // namespace hookreg_check

#endif
