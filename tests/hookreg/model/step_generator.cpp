#include "step_generator.h"

#include <climits>
#include <random>

namespace regmodel {

namespace {

// Plain modulo of the engine's output, the same on every target (the standard
// distributions are not).
class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
    bool percent(int p) { return below(100) < p; }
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
constexpr int wrong_magics[] = {0, 0x4243, 0x4241, 0x2424, -1, 0x14242, INT_MIN, 0x42424242};
constexpr int verboses[] = {0, 1, 2, -1, 7, INT_MAX, INT_MIN};
constexpr int cpu_indexes[] = {0, 1, -1, 7, INT_MAX, INT_MIN};
constexpr int cpu_states[] = {-1, 0, 1};
constexpr Op registry_ops[] = {Op::add,  Op::add,       Op::init,    Op::resume,   Op::suspend,
                               Op::info, Op::uninstall, Op::install, Op::pre_argv, Op::post_argv};
constexpr List result_lists[] = {List::init, List::resume, List::suspend};
constexpr const char *mynames[] = {"/usr/bin/prog", "prog",  "run/",  "",      "/",        "//",
                                   "a/b/c",         "a:b/c", "d:/w/", "./sim", "mips-sim", "/x/y/",
                                   "d:/w/unit",     "a//b"};

HookRef any_hook(Random &random) {
    return {all_lists[random.below(list_count)], random.below(hooks_per_list)};
}

std::string any_myname(Random &random) {
    if (random.percent(50)) {
        return random.pick(mynames);
    }
    constexpr char letters[] = {'a', 'b', '/', '/', ':', '.'};
    std::string name;
    for (int n = random.below(12); n > 0; --n) {
        name += random.pick(letters);
    }
    return name;
}

InstallPlan any_plan(Random &random) {
    InstallPlan plan;
    if (random.percent(45)) {
        plan.failing_position = 1 + random.below(install_positions);
        plan.failing_result = random.pick(failing_results);
    }
    for (auto &adds : plan.adds) {
        if (random.percent(25)) {
            for (int n = 1 + random.below(3); n > 0; --n) {
                adds.push_back(any_hook(random));
            }
        }
    }
    return plan;
}

Pool any_pool(Random &random) {
    Pool pool;
    for (List list : all_lists) {
        for (int id = 0; id < hooks_per_list; ++id) {
            HookBehaviour &b = pool.at({list, id});
            if (has_result(list) && random.percent(25)) {
                b.result = random.pick(failing_results);
            }
            if (id >= plain_hooks && random.percent(70)) {
                b.adds = HookRef{all_lists[random.below(list_count)], random.below(plain_hooks)};
            }
        }
    }
    return pool;
}

struct Weighted {
    Op op;
    int installed; // weight while the registry is installed
    int absent;    // and while it is absent
};

// Mostly what the registry's state allows, and now and then what it refuses.
constexpr Weighted weights[] = {
    {Op::add, 40, 6},        {Op::init, 6, 2},      {Op::resume, 7, 2},
    {Op::suspend, 7, 2},     {Op::info, 6, 2},      {Op::uninstall, 3, 2},
    {Op::install, 2, 14},    {Op::pre_argv, 2, 28}, {Op::post_argv, 5, 3},
    {Op::break_magic, 5, 9}, {Op::set_cpu, 2, 2},   {Op::set_hook_result, 7, 4},
};

Op any_op(Random &random, bool installed) {
    int total = 0;
    for (const Weighted &w : weights) {
        total += installed ? w.installed : w.absent;
    }
    int at = random.below(total);
    for (const Weighted &w : weights) {
        at -= installed ? w.installed : w.absent;
        if (at < 0) {
            return w.op;
        }
    }
    return Op::init;
}

Step any_step(Random &random, const Model &model) {
    Step step;
    step.descriptor = random.percent(75) ? 0 : 1;
    if (!model.magic_valid(step.descriptor) && random.percent(35)) {
        step.op = Op::restore_magic;
        return step;
    }
    // On a broken descriptor every operation is as likely, whatever the registry's
    // state: each must report the magic.
    step.op = model.magic_valid(step.descriptor) ? any_op(random, model.installed(step.descriptor))
                                                 : random.pick(registry_ops);
    switch (step.op) {
    case Op::add:
        step.hook = any_hook(random);
        break;
    case Op::info:
        step.value = random.percent(50) ? random.pick(verboses) : random.any_int();
        break;
    case Op::install:
        step.plan = any_plan(random);
        break;
    case Op::pre_argv:
        step.myname = any_myname(random);
        step.asprintf_fails = random.percent(15);
        step.plan = any_plan(random);
        break;
    case Op::break_magic:
        step.value = random.pick(wrong_magics);
        break;
    case Op::set_cpu:
        step.cpu_state = random.pick(cpu_states);
        step.value = random.pick(cpu_indexes);
        break;
    case Op::set_hook_result:
        step.hook = {random.pick(result_lists), random.below(hooks_per_list)};
        step.value = random.percent(50) ? 1 : random.pick(failing_results);
        break;
    default:
        break;
    }
    return step;
}

} // namespace

Sequence generate(std::uint64_t seed, int most_steps) {
    Random random(seed);
    Sequence sequence;
    sequence.seed = seed;
    sequence.pool = any_pool(random);
    Model model(sequence.pool);
    for (int length = 1 + random.below(most_steps); length > 0; --length) {
        const Step step = any_step(random, model);
        if (!fits(model, step)) {
            break;
        }
        model.advance(step);
        sequence.steps.push_back(step);
    }
    return sequence;
}

// The ending allocates only through the uninstall hooks that add a hook.
bool fits(const Model &model, const Step &step) {
    Model after = model.trial();
    after.advance(step);
    int blocks = after.blocks_allocated();
    for (int d = 0; d < descriptor_count; ++d) {
        blocks += after.installed(d) ? after.adding_uninstall_hooks(d) : 0;
    }
    return blocks <= block_limit;
}

std::vector<Step> ending_steps(const Model &model) {
    std::vector<Step> steps;
    for (int d = 0; d < descriptor_count; ++d) {
        if (!model.magic_valid(d)) {
            steps.push_back(step_of(Op::restore_magic, d));
        }
        if (model.installed(d)) {
            steps.push_back(step_of(Op::uninstall, d));
        }
    }
    return steps;
}

std::set<std::string> situations_of(const Sequence &sequence) {
    std::set<std::string> situations;
    Model model(sequence.pool, &situations);
    for (const Step &step : sequence.steps) {
        if (!fits(model, step)) {
            break;
        }
        model.advance(step);
    }
    for (const Step &step : ending_steps(model)) {
        model.advance(step);
    }
    return situations;
}

} // namespace regmodel
