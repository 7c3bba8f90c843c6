// SPDX-License-Identifier: Apache-2.0
#include "reference_model.h"

#include <cctype>

namespace hookreg_check {

namespace {

// Predicts the registry's behaviour by carrying out each step on plain containers. apply calls
// outcome_of, which clears the log and the freed blocks of the step before and hands the step to
// perform; fill_view then copies the resulting state into the observation. A failed assertion is a
// Reported exception, which leaves in place whatever the step had changed before it. Blocks are
// numbered as they are allocated, so allocations, releases and log entries must come in the order
// expected of the registry.
constexpr const char magic_text[] = "STATE_MAGIC (sd) == SIM_MAGIC_NUMBER";
constexpr const char installed_text[] = "STATE_MODULES (sd) != NULL";
constexpr const char absent_text[] = "STATE_MODULES (sd) == NULL";

std::string sd_name(int d) {
    return "sd" + std::to_string(d);
}

std::string result_kind(int result) {
    return result == 0 ? "0" : "other than 0 and 1";
}

} // namespace

void ReferenceModel::assert_magic(int d) {
    if (descriptors_[d].magic != magic_number)
        throw Reported{magic_text};
}

void ReferenceModel::assert_registry_installed(int d) {
    // Block 0 is a valid module_list, so only a negative number means that none is installed.
    if (descriptors_[d].module_list < 0)
        throw Reported{installed_text};
}

void ReferenceModel::assert_registry_absent(int d) {
    if (descriptors_[d].module_list >= 0)
        throw Reported{absent_text};
}

// The index of the new letter is the block's number; letters are never removed, so numbers stay
// valid for the whole sequence.
int ReferenceModel::allocate(char kind) {
    blocks_.push_back(kind);
    return static_cast<int>(blocks_.size()) - 1;
}

void ReferenceModel::release(int block) {
    // Turning the letter to upper case marks the block as freed without moving the others: "mnn"
    // becomes "mNn" when block 1 goes.
    blocks_[block] = static_cast<char>(std::toupper(blocks_[block]));
    freed_.push_back(block);
}

// For "mNn" this gives 0 and 2.
std::vector<int> ReferenceModel::live_blocks() const {
    std::vector<int> live;
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        if (std::islower(blocks_[i]))
            live.push_back(static_cast<int>(i));
    return live;
}

// The node comes before the checks; a failed check loses it.
void ReferenceModel::add(int d, HookRef hook) {
    const int block = allocate('n');
    try {
        assert_magic(d);
        assert_registry_installed(d);
    } catch (const Reported &) {
        note("a failed add loses its node");
        // Passed on to outcome_of. The node's letter stays lower case and no list holds the block,
        // so a later uninstall does not release it.
        throw;
    }
    if (added_at_end(hook.list))
        list(d, hook.list).push_back({hook, block});
    else
        list(d, hook.list).push_front({hook, block});
}

int ReferenceModel::call(int d, HookRef hook, std::optional<int> verbose) {
    // Logged before the add, as the real hooks do, so that the lengths show the lists without the
    // new node.
    log_.push_back(hook_call_entry(hook, d, verbose, seen_by(d)));
    const HookBehaviour &behaviour = pool_.at(hook);
    if (behaviour.adds) {
        note(std::string(list_name(hook.list)) + " hook adds to " +
             list_name(behaviour.adds->list) + " while it runs");
        // A failed check in here throws through run or uninstall and ends the whole step.
        add(d, *behaviour.adds);
    }
    return behaviour.result;
}

// Hooks added at the end during the run are run in it too; hooks added at the
// front are not, so a run of a front list is a run of the nodes it started with.
int ReferenceModel::run(int d, List l, int verbose) {
    assert_magic(d);
    assert_registry_installed(d);
    const std::string name = list_name(l);
    // Numbers only rise, so with blocks 0 to 4 allocated, a node in block 5 or above was added
    // during this run.
    const int first_new_block = blocks_allocated();
    // Whether the walk goes on after this node.
    const auto visit = [&](const Node node) {
        if (node.block >= first_new_block)
            note(name + " run reaches a hook added during the run");
        const int result =
            call(d, node.hook, l == List::info ? std::optional<int>(verbose) : std::nullopt);
        // Any result but exactly 1 stops the walk. Info hooks have no result, so their runs go to
        // the end.
        if (has_result(l) && result != 1) {
            note(name + " run stops at a hook returning " + result_kind(result));
            return false;
        }
        return true;
    };
    if (added_at_end(l)) {
        // The size is read again on each pass, which takes in nodes added meanwhile; an index is
        // used because such an add could invalidate an iterator.
        for (std::size_t i = 0; i < list(d, l).size(); ++i)
            if (!visit(list(d, l)[i]))
                return 0;
        return 1;
    }
    // A copy, because adding at the front would shift the positions of the nodes still to be
    // visited.
    const std::vector<Node> at_start(list(d, l).begin(), list(d, l).end());
    for (const Node &node : at_start)
        if (!visit(node))
            return 0;
    if (list(d, l).size() > at_start.size())
        note(name + " run passes over hooks added at its front");
    return 1;
}

// Runs the uninstall hooks first, ignoring their results, while the lists still exist for them to
// see and add to; only then are the nodes released, and the module_list last.
void ReferenceModel::uninstall(int d) {
    assert_magic(d);
    assert_registry_installed(d);
    const int first_new_block = blocks_allocated();
    const std::vector<Node> at_start(list(d, List::uninstall).begin(),
                                     list(d, List::uninstall).end());
    for (const Node &node : at_start)
        call(d, node.hook, std::nullopt);
    if (list(d, List::uninstall).size() > at_start.size())
        note("uninstall run passes over hooks added at its front");
    if (blocks_allocated() > first_new_block)
        note("uninstall frees hooks added by uninstall hooks");
    // The order is that of the predicted frees, with uninstall before info, unlike all_lists;
    // changing it changes the freed list that is compared. The lists are walked as they are now,
    // so nodes added by uninstall hooks are released as well.
    for (List l : {List::init, List::resume, List::suspend, List::uninstall, List::info}) {
        for (const Node &node : list(d, l))
            release(node.block);
        list(d, l).clear();
    }
    release(descriptors_[d].module_list);
    descriptors_[d].module_list = -1;
}

// Goes through the modules in order and stops at the first result other than 1. The uninstall that
// follows also takes back what earlier modules added, and the answer is 0.
int ReferenceModel::install(int d, const InstallPlan &plan) {
    assert_magic(d);
    assert_registry_absent(d);
    descriptors_[d].module_list = allocate('m');
    for (int position = 1; position <= install_positions; ++position) {
        log_.push_back("install " + std::to_string(position));
        // Written before this module's adds, so it shows only the hooks of the modules before it.
        log_.push_back(module_entry(position, d, seen_by(d)));
        for (HookRef hook : plan.adds[position - 1])
            add(d, hook);
        const int result = plan.result_at(position);
        if (result != 1) {
            note("install fails at module " + std::to_string(position));
            note("install fails with a result " + result_kind(result));
            // Asked before uninstall, which empties the list.
            if (!list(d, List::uninstall).empty())
                note("failed install runs uninstall hooks");
            uninstall(d);
            assert_registry_absent(d);
            return 0;
        }
    }
    if (installed(1 - d))
        note("both descriptors installed");
    return 1;
}

int ReferenceModel::pre_argv(int d, const std::string &myname, bool asprintf_fails,
                             const InstallPlan &plan) {
    // Counted ahead of the checks, so a call that ends in a report uses up a number too.
    const int which = mynames_given_++;
    assert_magic(d);
    assert_registry_absent(d);
    const std::size_t slash = myname.rfind('/');
    // "a/sim" has its slash at 1 and gives offset 2; "sim" gives 0; "a/" gives 2, the length of
    // the text, and so an empty name.
    const int offset = slash == std::string::npos ? 0 : static_cast<int>(slash) + 1;
    descriptors_[d].my_name = {which, offset};
    note(slash == std::string::npos                  ? "my_name is all of myname"
         : offset == static_cast<int>(myname.size()) ? "my_name is empty after a trailing '/'"
                                                     : "my_name follows the last '/'");
    log_.push_back("asprintf cpu%d");
    // my_name is already set at this point and stays so, while the processor's name keeps its
    // former value and nothing is installed.
    if (asprintf_fails) {
        note("asprintf fails");
        return 0;
    }
    ++descriptors_[d].cpu_names_given;
    log_.push_back("config");
    return install(d, plan) == 1 ? 1 : 0;
}

int ReferenceModel::post_argv(int d) {
    assert_magic(d);
    assert_registry_installed(d);
    // Set before the init hooks run, since their log entries show the processor's state; it
    // remains set if one of them fails.
    descriptors_[d].cpu_state = d;
    descriptors_[d].cpu_index = 0;
    const int result = run(d, List::init);
    if (result != 1)
        note("post-argv start-up fails in an init hook");
    return result;
}

std::string ReferenceModel::perform(const Step &step) {
    const int d = step.descriptor;
    const auto returned = [](int result) { return "returned " + std::to_string(result); };
    switch (step.kind) {
    case Kind::add:
        add(d, step.hook);
        return "returned";
    case Kind::init:
        return returned(run(d, List::init));
    case Kind::resume:
        return returned(run(d, List::resume));
    case Kind::suspend:
        return returned(run(d, List::suspend));
    case Kind::info:
        // The answer of the run is dropped, as info returns nothing to its caller.
        run(d, List::info, step.value);
        return "returned";
    case Kind::uninstall:
        uninstall(d);
        return "returned";
    case Kind::install:
        return returned(install(d, step.plan));
    case Kind::pre_argv:
        return returned(pre_argv(d, step.myname, step.asprintf_fails, step.plan));
    case Kind::post_argv:
        return returned(post_argv(d));
    // The kinds from here on change the state from outside the registry; they check nothing, log
    // nothing and give "framework" as their outcome.
    case Kind::break_magic:
        descriptors_[d].magic = step.value;
        break;
    case Kind::restore_magic:
        descriptors_[d].magic = magic_number;
        break;
    case Kind::set_cpu:
        descriptors_[d].cpu_state = step.cpu_state;
        descriptors_[d].cpu_index = step.value;
        break;
    case Kind::set_hook_result:
        pool_.at(step.hook).result = step.value;
        break;
    }
    return "framework";
}

std::string ReferenceModel::outcome_of(const Step &step) {
    log_.clear();
    freed_.clear();
    try {
        return perform(step);
    } catch (const Reported &report) {
        const bool needs_absent = step.kind == Kind::install || step.kind == Kind::pre_argv;
        // install and pre_argv need the registry absent, the other operations need it installed.
        // Equal values mean the wrong state: installed before an install (true, true), or not
        // installed before an add (false, false).
        const bool state_wrong_too = installed(step.descriptor) == needs_absent;
        note(std::string(operation_name(step)) + " reports " + report.text +
             (report.text == magic_text && state_wrong_too ? " with the registry state wrong too"
                                                           : ""));
        return "report to " + sd_name(step.descriptor) + ": hookreg.cpp:@: assertion failed - " +
               report.text;
    }
}

Observation ReferenceModel::apply(const Step &step) {
    Observation o;
    // Must come first: it clears and refills the log and changes the state that the next lines
    // copy.
    o.outcome = outcome_of(step);
    o.log = log_;
    fill_view(o);
    return o;
}

int ReferenceModel::adding_uninstall_hooks(int descriptor) const {
    int adding = 0;
    for (const Node &node : descriptors_[descriptor].lists[static_cast<int>(List::uninstall)])
        adding += pool_.at(node.hook).adds ? 1 : 0;
    return adding;
}

Seen ReferenceModel::seen_by(int d) const {
    const Descriptor &m = descriptors_[d];
    Seen seen;
    seen.modules = installed(d);
    // Without modules these are all 0, as on the real side: uninstall clears the lists, and an add
    // is refused until the next install.
    for (int l = 0; l < list_count; ++l)
        seen.lengths[l] = static_cast<int>(m.lists[l].size());
    seen.cpu_state = m.cpu_state < 0 ? "null" : sd_name(m.cpu_state);
    seen.cpu_index = m.cpu_index;
    return seen;
}

void ReferenceModel::fill_view(Observation &o) const {
    for (int d = 0; d < descriptor_count; ++d) {
        const Descriptor &m = descriptors_[d];
        DescriptorSeen &v = o.descriptors[d];
        v.magic = m.magic;
        v.my_name = m.my_name ? "name " + std::to_string(m.my_name->first) + " + " +
                                    std::to_string(m.my_name->second)
                              : "null";
        // Names count from 1, as 0 stands for none given yet; only the latest is shown.
        v.cpu_name = m.cpu_names_given == 0 ? "null" : "cpu0 #" + std::to_string(m.cpu_names_given);
        v.cpu_state = m.cpu_state < 0 ? "null" : sd_name(m.cpu_state);
        v.cpu_index = m.cpu_index;
        v.module_list = m.module_list;
        for (int l = 0; l < list_count; ++l)
            for (const Node &node : m.lists[l])
                v.lists[l].push_back({describe(node.hook), node.block});
    }
    // The letters cover the whole sequence so far, the freed blocks only this step.
    o.blocks = blocks_;
    o.freed = freed_;
}

} // namespace hookreg_check
