// SPDX-License-Identifier: Apache-2.0
#include "observation.h"

namespace hookreg_check {

namespace {

// Compares a predicted observation with a seen one and writes a line of text for each part that
// differs, in a fixed order: outcome, calls, the descriptors, then the blocks. Lists are turned
// into text by the joined overloads, and compare adds a line only when its two texts are unequal.
// Each line starts with a label and a colon; failure_kind in isolated_run.cpp cuts at the first
// colon, so labels should hold no colon and no value that varies between runs.
std::string joined(const std::vector<std::string> &items) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : ", ") + items[i];
    return text + "]";
}

std::string joined(const std::vector<int> &items) {
    std::vector<std::string> texts;
    for (int item : items)
        texts.push_back(std::to_string(item));
    return joined(texts);
}

// Gives "[init#2 in block 3, init#0 in block 5]": a node in the right place but in another block
// counts as a difference.
std::string joined(const std::vector<NodeSeen> &nodes) {
    std::vector<std::string> texts;
    for (const NodeSeen &node : nodes)
        texts.push_back(node.hook + " in block " + std::to_string(node.block));
    return joined(texts);
}

void compare(std::vector<std::string> &out, const std::string &what, const std::string &expected,
             const std::string &seen) {
    if (expected != seen)
        out.push_back(what + ": expected " + expected + ", seen " + seen);
}

// Written out only when they differ: most steps compare long lists that agree.
template <typename T>
void compare_items(std::vector<std::string> &out, const std::string &what, const T &expected,
                   const T &seen) {
    if (expected != seen)
        compare(out, what, joined(expected), joined(seen));
}

void compare_int(std::vector<std::string> &out, const std::string &what, int expected, int seen) {
    compare(out, what, std::to_string(expected), std::to_string(seen));
}

void compare_descriptor(std::vector<std::string> &out, const std::string &sd,
                        const DescriptorSeen &expected, const DescriptorSeen &seen) {
    compare_int(out, sd + " magic", expected.magic, seen.magic);
    compare(out, sd + " my_name", expected.my_name, seen.my_name);
    compare(out, sd + " cpu 0 name", expected.cpu_name, seen.cpu_name);
    compare(out, sd + " cpu 0 state", expected.cpu_state, seen.cpu_state);
    compare_int(out, sd + " cpu 0 index", expected.cpu_index, seen.cpu_index);
    compare_int(out, sd + " modules block", expected.module_list, seen.module_list);
    // The enum value is the index into lists on both sides, so whoever fills an observation must
    // use the same numbering.
    for (List list : all_lists) {
        const int i = static_cast<int>(list);
        compare_items(out, sd + " " + list_name(list) + " list", expected.lists[i], seen.lists[i]);
    }
}

} // namespace

std::vector<std::string> differences(const Observation &expected, const Observation &seen) {
    std::vector<std::string> out;
    compare(out, "outcome", expected.outcome, seen.outcome);
    compare_items(out, "calls", expected.log, seen.log);
    for (int d = 0; d < descriptor_count; ++d) {
        compare_descriptor(out, "sd" + std::to_string(d), expected.descriptors[d],
                           seen.descriptors[d]);
    }
    // Compared as one text: expected "mnN" and seen "mnn" means that block 2 should have been
    // freed by now and was not.
    compare(out, "zalloc blocks", expected.blocks, seen.blocks);
    compare_items(out, "blocks freed", expected.freed, seen.freed);
    return out;
}

} // namespace hookreg_check
