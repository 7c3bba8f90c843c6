// SPDX-License-Identifier: Apache-2.0
#include "pool.h"

namespace hookreg_check {

// Holds the facts that distinguish the five lists, and the wording for hooks, pools and log
// entries. The model and the real hooks both build their entries through hook_call_entry and
// module_entry, so their logs can differ in what was observed but not in how it is written. The
// names are indexed by enum value and must stay in the order of List.
const char *list_name(List list) {
    constexpr const char *names[] = {"init", "resume", "suspend", "info", "uninstall"};
    return names[static_cast<int>(list)];
}

bool added_at_end(List list) {
    return list == List::init || list == List::resume || list == List::info;
}

bool has_result(List list) {
    return list == List::init || list == List::resume || list == List::suspend;
}

std::string describe(HookRef hook) {
    return std::string(list_name(hook.list)) + "#" + std::to_string(hook.id);
}

std::string describe(const Pool &pool) {
    std::string text;
    for (List list : all_lists) {
        for (int id = 0; id < hooks_per_list; ++id) {
            const HookBehaviour &b = pool.at({list, id});
            // Writes only what departs from the default. A result set for an info or uninstall
            // hook is left out, as those hooks return nothing.
            if ((has_result(list) && b.result != 1) || b.adds) {
                text += "  " + describe(HookRef{list, id}) + ":";
                if (has_result(list) && b.result != 1)
                    text += " returns " + std::to_string(b.result);
                if (b.adds)
                    text += " adds " + describe(*b.adds);
                text += "\n";
            }
        }
    }
    return text;
}

static std::string descriptor_name(int descriptor) {
    return descriptor < 0 ? "sd?" : "sd" + std::to_string(descriptor);
}

// Gives " sees lists 2/0/1/0/0, cpu sd0 0", with the lengths in the order of List, or " sees no
// modules, cpu null 0".
static std::string seen_text(int descriptor, const Seen &seen) {
    if (descriptor < 0)
        return "";
    std::string text = " sees ";
    if (seen.modules) {
        text += "lists";
        for (int i = 0; i < list_count; ++i)
            text += (i == 0 ? " " : "/") + std::to_string(seen.lengths[i]);
    } else {
        text += "no modules";
    }
    return text + ", cpu " + seen.cpu_state + " " + std::to_string(seen.cpu_index);
}

// An info hook gives "info#1 sd0 verbose 2 sees ..."; without a verbose value that part is
// missing.
std::string hook_call_entry(HookRef hook, int descriptor, std::optional<int> verbose,
                            const Seen &seen) {
    std::string entry = describe(hook) + " " + descriptor_name(descriptor);
    if (verbose)
        entry += " verbose " + std::to_string(*verbose);
    return entry + seen_text(descriptor, seen);
}

std::string module_entry(int position, int descriptor, const Seen &seen) {
    return "module " + std::to_string(position) + " on " + descriptor_name(descriptor) +
           seen_text(descriptor, seen);
}

} // namespace hookreg_check
