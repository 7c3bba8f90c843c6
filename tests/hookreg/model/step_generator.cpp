// SPDX-License-Identifier: Apache-2.0
#include "step_generator.h"

#include <climits>
#include <random>

namespace hookreg_check {

namespace {

// A seeded engine, read as plain modulo of its output: the same choices on every
// target (the standard distributions are not).
class SeededChoices {
  public:
    explicit SeededChoices(std::uint64_t seed) : engine_(seed) {}
    // Precondition: n is positive, as 0 would divide by zero. The modulo is taken on unsigned
    // 64-bit values, so the result lies in 0 to n - 1 and never turns negative.
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
    bool percent(int p) { return below(100) < p; }
    // Keeps the low 32 bits of the output, so negative values come up as often as the others.
    int any_int() { return static_cast<int>(static_cast<std::uint32_t>(engine_())); }
    template <typename T, std::size_t N>
    const T &pick(const T (&items)[N]) {
        return items[below(static_cast<int>(N))];
    }

  private:
    std::mt19937_64 engine_;
};

// Results other than SIM_RC_OK: 257 and 0x100 tell a test of the low byte
// from a test of the whole value.
constexpr int failing_results[] = {0, 0, 0, 2, -1, 3, 257, 0x100, INT_MAX, INT_MIN};
// No entry may equal SIM_MAGIC_NUMBER, because break_magic promises a magic that is not valid.
constexpr int wrong_magics[] = {0, 0x4243, 0x4241, 0x2424, -1, 0x14242, INT_MIN, 0x42424242};
constexpr int verboses[] = {0, 1, 2, -1, 7, INT_MAX, INT_MIN};
constexpr int cpu_indexes[] = {0, 1, -1, 7, INT_MAX, INT_MIN};
constexpr int cpu_states[] = {-1, 0, 1};
// Drawn from only while the magic is broken. It holds registry calls alone, none of the
// framework's own steps; add stands twice and so comes up in 2 of 10 draws.
constexpr Kind registry_calls[] = {Kind::add,      Kind::add,      Kind::init,      Kind::resume,
                                   Kind::suspend,  Kind::info,     Kind::uninstall, Kind::install,
                                   Kind::pre_argv, Kind::post_argv};
constexpr List result_lists[] = {List::init, List::resume, List::suspend};
constexpr const char *mynames[] = {"/usr/bin/prog", "prog",  "run/",  "",      "/",        "//",
                                   "a/b/c",         "a:b/c", "d:/w/", "./sim", "mips-sim", "/x/y/",
                                   "d:/w/unit",     "a//b"};

// The braces fix the order of the two draws, list first and then id. As arguments of a function
// call they could be evaluated in either order, and one seed could then give different sequences
// on different compilers.
HookRef any_hook(SeededChoices &choices) {
    return {all_lists[choices.below(list_count)], choices.below(hooks_per_list)};
}

// Half of the names come from the fixed list, the other half are strings of 0 to 11 letters in
// which '/' is twice as likely as each other letter. The empty string can come from either half.
std::string any_myname(SeededChoices &choices) {
    if (choices.percent(50))
        return choices.pick(mynames);
    constexpr char letters[] = {'a', 'b', '/', '/', ':', '.'};
    std::string name;
    for (int n = choices.below(12); n > 0; --n)
        name += choices.pick(letters);
    return name;
}

InstallPlan any_plan(SeededChoices &choices) {
    InstallPlan plan;
    if (choices.percent(45)) {
        // below gives 0 to 7, so the position is 1 to 8. Without a failure it stays 0, which
        // result_at matches to no position.
        plan.failing_position = 1 + choices.below(install_positions);
        plan.failing_result = choices.pick(failing_results);
    }
    // Each position has a one in four chance of adding 1 to 3 hooks. Positions after the failing
    // one get theirs too, independent of where the plan fails.
    for (auto &adds : plan.adds) {
        if (choices.percent(25))
            for (int n = 1 + choices.below(3); n > 0; --n)
                adds.push_back(any_hook(choices));
    }
    return plan;
}

Pool any_pool(SeededChoices &choices) {
    Pool pool;
    for (List list : all_lists) {
        for (int id = 0; id < hooks_per_list; ++id) {
            HookBehaviour &b = pool.at({list, id});
            if (has_result(list) && choices.percent(25))
                b.result = choices.pick(failing_results);
            // Only ids from plain_hooks up add a hook, and what they add has an id below
            // plain_hooks, which is given nothing to add. A chain of additions thus ends after one
            // link, which keeps the number of allocated nodes bounded.
            if (id >= plain_hooks && choices.percent(70))
                b.adds = HookRef{all_lists[choices.below(list_count)], choices.below(plain_hooks)};
        }
    }
    return pool;
}

// A kind's chance is its weight over the sum of its column: add has 40 of 92 while installed,
// pre_argv 28 of 76 while absent. restore_magic is not in the table, since any_step picks it
// itself.
struct Weighted {
    Kind kind;
    int installed; // weight while the registry is installed
    int absent;    // and while it is absent
};

// Mostly what the registry's state allows, and now and then what it refuses.
constexpr Weighted weights[] = {
    {Kind::add, 40, 6},        {Kind::init, 6, 2},      {Kind::resume, 7, 2},
    {Kind::suspend, 7, 2},     {Kind::info, 6, 2},      {Kind::uninstall, 3, 2},
    {Kind::install, 2, 14},    {Kind::pre_argv, 2, 28}, {Kind::post_argv, 5, 3},
    {Kind::break_magic, 5, 9}, {Kind::set_cpu, 2, 2},   {Kind::set_hook_result, 7, 4},
};

// Draws a point below the column's sum and walks the table, taking off each weight until the point
// goes negative. While installed, a draw of 43 becomes 3 after add and -3 after init, so init is
// chosen.
Kind any_kind(SeededChoices &choices, bool installed) {
    int total = 0;
    for (const Weighted &w : weights)
        total += installed ? w.installed : w.absent;
    int at = choices.below(total);
    for (const Weighted &w : weights) {
        at -= installed ? w.installed : w.absent;
        if (at < 0)
            return w.kind;
    }
    // Not reached: the point starts below the total, so the loop has gone negative by its last
    // entry.
    return Kind::init;
}

// The choice depends on the model's present state, so the model must already have advanced through
// the earlier steps. Three of four steps go to descriptor 0, which gives it the longer life.
Step any_step(SeededChoices &choices, const ReferenceModel &model) {
    Step step;
    step.descriptor = choices.percent(75) ? 0 : 1;
    // Repair is not certain, so that a broken descriptor usually sees some calls first.
    // break_magic itself comes only from any_kind, hence only to a descriptor whose magic is
    // valid.
    if (!model.magic_valid(step.descriptor) && choices.percent(35)) {
        step.kind = Kind::restore_magic;
        return step;
    }
    // On a broken descriptor every operation is as likely, whatever the registry's
    // state: each must report the magic.
    step.kind = model.magic_valid(step.descriptor)
                    ? any_kind(choices, model.installed(step.descriptor))
                    : choices.pick(registry_calls);
    // Fills in only the fields that the chosen kind reads; the others keep the defaults of Step.
    switch (step.kind) {
    case Kind::add:
        step.hook = any_hook(choices);
        break;
    case Kind::info:
        step.value = choices.percent(50) ? choices.pick(verboses) : choices.any_int();
        break;
    case Kind::install:
        step.plan = any_plan(choices);
        break;
    case Kind::pre_argv:
        step.myname = any_myname(choices);
        step.asprintf_fails = choices.percent(15);
        step.plan = any_plan(choices);
        break;
    case Kind::break_magic:
        step.value = choices.pick(wrong_magics);
        break;
    case Kind::set_cpu:
        step.cpu_state = choices.pick(cpu_states);
        step.value = choices.pick(cpu_indexes);
        break;
    case Kind::set_hook_result:
        step.hook = {choices.pick(result_lists), choices.below(hooks_per_list)};
        // 1 is the successful result, so half of these steps make a hook succeed again and runs do
        // not all end up stopping at a failing hook.
        step.value = choices.percent(50) ? 1 : choices.pick(failing_results);
        break;
    default:
        break;
    }
    return step;
}

} // namespace

// Precondition: max_steps is at least 1. The draws come in a fixed order: pool, length, then the
// steps. Adding, removing or moving a draw changes what every recorded seed stands for.
Sequence generate(std::uint64_t seed, int max_steps) {
    SeededChoices choices(seed);
    Sequence sequence;
    sequence.seed = seed;
    sequence.pool = any_pool(choices);
    ReferenceModel model(sequence.pool);
    for (int length = 1 + choices.below(max_steps); length > 0; --length) {
        const Step step = any_step(choices, model);
        // The sequence ends here instead of drawing another step, so it can be shorter than the
        // drawn length, even empty.
        if (!admissible(model, step))
            break;
        model.advance(step);
        sequence.steps.push_back(step);
    }
    return sequence;
}

// The ending allocates only through the uninstall hooks that add a hook.
bool admissible(const ReferenceModel &model, const Step &step) {
    // Advances a trial model, so the caller's model stays where it is whatever the answer.
    ReferenceModel after = model.trial();
    after.advance(step);
    int blocks = after.blocks_allocated();
    // A registry still installed will be uninstalled by the ending, and each adding hook may then
    // need one more block. With 497 blocks, 3 such hooks are admitted and 4 are not.
    for (int d = 0; d < descriptor_count; ++d)
        blocks += after.installed(d) ? after.adding_uninstall_hooks(d) : 0;
    return blocks <= block_limit;
}

std::vector<Step> ending_steps(const ReferenceModel &model) {
    std::vector<Step> steps;
    // The magic is restored before the uninstallation, which would otherwise end in a report on
    // the magic. The steps are worked out from the state at the call; the model is not advanced.
    for (int d = 0; d < descriptor_count; ++d) {
        if (!model.magic_valid(d))
            steps.push_back(step_of(Kind::restore_magic, d));
        if (model.installed(d))
            steps.push_back(step_of(Kind::uninstall, d));
    }
    return steps;
}

std::set<std::string> situations_of(const Sequence &sequence) {
    std::set<std::string> situations;
    // The model writes into situations through the pointer, so the set is declared first and
    // outlives it.
    ReferenceModel model(sequence.pool, &situations);
    for (const Step &step : sequence.steps) {
        // Checked again because the sequence need not come straight from generate; one with steps
        // taken out may allocate differently.
        if (!admissible(model, step))
            break;
        model.advance(step);
    }
    // ending_steps runs once, before the first advance, so the loop does not change the list it
    // walks.
    for (const Step &step : ending_steps(model))
        model.advance(step);
    return situations;
}

} // namespace hookreg_check
