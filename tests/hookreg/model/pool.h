// SPDX-License-Identifier: Apache-2.0
// The pool of recording hooks that the random sequences draw from: six hooks per
// list, named "<list>#<id>". What a hook does when it runs is data of the
// sequence, read alike by the model and by the real hooks.
#ifndef TESTS_HOOKREG_MODEL_POOL_H
#define TESTS_HOOKREG_MODEL_POOL_H

#include <array>
#include <optional>
#include <string>

namespace hookreg_check {

enum class List { init, resume, suspend, info, uninstall };
constexpr int list_count = 5;
constexpr std::array<List, list_count> all_lists = {List::init, List::resume, List::suspend,
                                                    List::info, List::uninstall};

constexpr int hooks_per_list = 6;
// Hooks below this id never add hooks: what a hook adds is always one of them, so
// that a run cannot keep extending its own list forever.
constexpr int plain_hooks = 4;

const char *list_name(List list);
// The add operation of the list puts new hooks at its end (init, resume, info);
// otherwise at its front (suspend, uninstall).
bool added_at_end(List list);
// The hooks of the list return a result (init, resume, suspend).
bool has_result(List list);

struct HookRef {
    List list = List::init;
    int id = 0;
    bool operator==(const HookRef &) const = default;
};
std::string describe(HookRef hook);

struct HookBehaviour {
    int result = 1;              // returned by init, resume and suspend hooks
    std::optional<HookRef> adds; // added to the same descriptor each time it runs
    bool operator==(const HookBehaviour &) const = default;
};

struct Pool {
    std::array<std::array<HookBehaviour, hooks_per_list>, list_count> hooks{};
    HookBehaviour &at(HookRef hook) { return hooks[static_cast<int>(hook.list)][hook.id]; }
    const HookBehaviour &at(HookRef hook) const {
        return hooks[static_cast<int>(hook.list)][hook.id];
    }
};
std::string describe(const Pool &pool);

// What a hook or install function sees of its descriptor when it is called.
struct Seen {
    bool modules = false;                  // the descriptor's modules is set
    std::array<int, list_count> lengths{}; // of the lists, while it is
    std::string cpu_state;                 // processor 0: "null", "sd0", "sd1", "other"
    int cpu_index = 0;
};

// The log entries of what the sequences observe being called, written alike by
// the model and by the real hooks and install functions. `descriptor` is 0 or 1,
// or -1 for a descriptor that is neither (which is not looked at).
std::string hook_call_entry(HookRef hook, int descriptor, std::optional<int> verbose,
                            const Seen &seen);
std::string module_entry(int position, int descriptor, const Seen &seen);

} // namespace hookreg_check

#endif
