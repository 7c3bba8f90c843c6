// SPDX-License-Identifier: Apache-2.0
#include "real_hooks.h"

#include "standin/standin.h"

#include <utility>

namespace hookreg_check::real {

namespace {

// Gives each hook of the pool a real function with an address of its own, made from templates over
// list and id, because the registry passes a hook no hint of which one it is. When called, a hook
// goes through ran, which logs what it sees, makes the add its behaviour asks for and returns the
// result. Behaviours and plans are read through the pointers here, so set_descriptors, set_pool
// and follow_plan must come before the calls that depend on them. hook_name goes the other way,
// from an address back to a name.
SIM_DESC descriptors[descriptor_count];
const Pool *pool;
const InstallPlan *plan;

// A broken registry could link a list into a ring; counting stops there.
constexpr int longest_list = 4096;

template <typename Node>
int length(const Node *node) {
    int n = 0;
    // A ring therefore shows up as a length of 4096, which can be compared and reported, instead
    // of a hang.
    for (; node != nullptr && n < longest_list; node = node->next)
        ++n;
    return n;
}

// Looks only at the two descriptors of the sequence.
Seen seen_by(SIM_DESC sd) {
    Seen seen;
    // An unknown pointer is not followed; seen_text writes nothing for index -1, so the defaults
    // do not reach the log.
    if (descriptor_index(sd) < 0)
        return seen;
    if (const module_list *lists = STATE_MODULES(sd)) {
        seen.modules = true;
        seen.lengths[static_cast<int>(List::init)] = length(lists->init_list);
        seen.lengths[static_cast<int>(List::resume)] = length(lists->resume_list);
        seen.lengths[static_cast<int>(List::suspend)] = length(lists->suspend_list);
        seen.lengths[static_cast<int>(List::info)] = length(lists->info_list);
        seen.lengths[static_cast<int>(List::uninstall)] = length(lists->uninstall_list);
    }
    seen.cpu_state = descriptor_text(CPU_STATE(STATE_CPU(sd, 0)));
    seen.cpu_index = CPU_INDEX(STATE_CPU(sd, 0));
    return seen;
}

// No object with a destructor may be alive across the add: a failed assertion
// in it jumps back over this frame.
int ran(HookRef hook, SIM_DESC sd, std::optional<int> verbose) {
    // Logged before the add, so the lengths do not yet count the new node; the model's call keeps
    // the same order. The temporary strings are gone at the end of this statement, before the add
    // can jump away.
    standin::log().push_back(hook_call_entry(hook, descriptor_index(sd), verbose, seen_by(sd)));
    const HookBehaviour &behaviour = pool->at(hook);
    if (behaviour.adds)
        add(sd, *behaviour.adds);
    return behaviour.result;
}

template <List L, int Id>
SIM_RC result_hook(SIM_DESC sd) {
    return static_cast<SIM_RC>(ran({L, Id}, sd, std::nullopt));
}

template <int Id>
void uninstall_hook(SIM_DESC sd) {
    ran({List::uninstall, Id}, sd, std::nullopt);
}

template <int Id>
void info_hook(SIM_DESC sd, int verbose) {
    ran({List::info, Id}, sd, verbose);
}

// The ids expand in rising order, so the function at index n is the one for id n; add and name_in
// rely on this.
template <List L, int... Ids>
constexpr std::array<MODULE_INIT_FN *, hooks_per_list>
result_hooks(std::integer_sequence<int, Ids...>) {
    return {result_hook<L, Ids>...};
}
template <int... Ids>
constexpr std::array<MODULE_UNINSTALL_FN *, hooks_per_list>
uninstall_hook_table(std::integer_sequence<int, Ids...>) {
    return {uninstall_hook<Ids>...};
}
template <int... Ids>
constexpr std::array<MODULE_INFO_FN *, hooks_per_list>
info_hook_table(std::integer_sequence<int, Ids...>) {
    return {info_hook<Ids>...};
}

using Ids = std::make_integer_sequence<int, hooks_per_list>;
constexpr auto init_hooks = result_hooks<List::init>(Ids{});
constexpr auto resume_hooks = result_hooks<List::resume>(Ids{});
constexpr auto suspend_hooks = result_hooks<List::suspend>(Ids{});
constexpr auto uninstall_hooks = uninstall_hook_table(Ids{});
constexpr auto info_hooks = info_hook_table(Ids{});

template <int Position>
void module_adds(SIM_DESC sd) {
    standin::log().push_back(module_entry(Position, descriptor_index(sd), seen_by(sd)));
    // Positions count from 1 and the array from 0: module 3 takes adds[2]. The loop holds only
    // plain values, as a failed add may jump out of it.
    for (HookRef hook : plan->adds[Position - 1])
        add(sd, hook);
}

// Sets up positions 1 to install_positions in turn. The results are copied out of the plan now,
// but module_adds reads the hooks to add only when it runs.
template <int... Positions>
void follow(std::integer_sequence<int, Positions...>) {
    ((standin::install(Positions + 1).result = static_cast<SIM_RC>(plan->result_at(Positions + 1)),
      standin::install(Positions + 1).during = module_adds<Positions + 1>),
     ...);
}

template <typename Fn>
std::string name_in(List list, const std::array<Fn *, hooks_per_list> &hooks, const void *fn) {
    // Works by comparing addresses, so no two hooks of a list may share one.
    for (int id = 0; id < hooks_per_list; ++id)
        if (reinterpret_cast<const void *>(hooks[id]) == fn)
            return describe(HookRef{list, id});
    return "?";
}

} // namespace

void set_descriptors(SIM_DESC sd0, SIM_DESC sd1) {
    descriptors[0] = sd0;
    descriptors[1] = sd1;
}

int descriptor_index(SIM_DESC sd) {
    for (int d = 0; d < descriptor_count; ++d)
        if (descriptors[d] == sd)
            return d;
    return -1;
}

std::string descriptor_text(SIM_DESC sd) {
    const int index = descriptor_index(sd);
    // Null is tested first, so it reads "null" even while a descriptor slot is itself null.
    return sd == nullptr ? "null" : index >= 0 ? "sd" + std::to_string(index) : "other";
}

void set_pool(const Pool *p) {
    pool = p;
}

void follow_plan(const InstallPlan *p) {
    // Must be set first, since follow already reads results through it.
    plan = p;
    follow(std::make_integer_sequence<int, install_positions>{});
}

// The id is used as an index unchecked and must be from 0 to hooks_per_list - 1.
void add(SIM_DESC sd, HookRef hook) {
    switch (hook.list) {
    case List::init:
        return hookreg_add_init_fn(sd, init_hooks[hook.id]);
    case List::resume:
        return hookreg_add_resume_fn(sd, resume_hooks[hook.id]);
    case List::suspend:
        return hookreg_add_suspend_fn(sd, suspend_hooks[hook.id]);
    case List::info:
        return hookreg_add_info_fn(sd, info_hooks[hook.id]);
    case List::uninstall:
        return hookreg_add_uninstall_fn(sd, uninstall_hooks[hook.id]);
    }
}

std::string hook_name(List list, const void *fn) {
    // The tables have different function types, so the list picks the one to search. A resume hook
    // found in the init list gives "?", which shows it as misplaced.
    switch (list) {
    case List::init:
        return name_in(list, init_hooks, fn);
    case List::resume:
        return name_in(list, resume_hooks, fn);
    case List::suspend:
        return name_in(list, suspend_hooks, fn);
    case List::info:
        return name_in(list, info_hooks, fn);
    case List::uninstall:
        return name_in(list, uninstall_hooks, fn);
    }
    return "?";
}

} // namespace hookreg_check::real
