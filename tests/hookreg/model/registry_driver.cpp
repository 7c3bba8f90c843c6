// SPDX-License-Identifier: Apache-2.0
#include "registry_driver.h"

#include "real_hooks.h"
#include "standin/standin.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace hookreg_check {

namespace {

// A broken registry could link a list into a ring; the walk stops there.
constexpr int longest_list = 4096;

// Tells whether a processor name is real text that may be counted and freed. The poison pointer is
// only compared, never read.
bool is_string(const char *name) {
    return name != nullptr && name != standin::poison();
}

// The zalloc blocks by address. A freed block's address may have been handed
// out again: the later block is the live one.
class BlockNumbers {
  public:
    // Numbers follow the order of allocation. When blocks 2 and 5 share an address, the later
    // assignment wins and the address means 5. The map is a snapshot, so it has to be built after
    // the step whose result it describes.
    BlockNumbers() {
        const std::vector<standin::Block> blocks = standin::blocks();
        for (std::size_t i = 0; i < blocks.size(); ++i)
            numbers_[blocks[i].address] = static_cast<int>(i);
    }
    // Gives -1 for an address that is not a zalloc block, which then shows up as a difference from
    // the model's number.
    int of(const void *address) const {
        const auto found = numbers_.find(address);
        return found == numbers_.end() ? -1 : found->second;
    }

  private:
    std::map<const void *, int> numbers_;
};

// A template because the lists have different node types. Only `next` and `fn` are used, and the
// function pointer is turned into a plain address to look up the hook's name.
template <typename Node>
std::vector<NodeSeen> nodes_of(const BlockNumbers &blocks, List list, const Node *node) {
    std::vector<NodeSeen> seen;
    for (; node != nullptr; node = node->next) {
        // Tested before each push, so a list of exactly 4096 nodes is shown whole and only a
        // further node brings the marker.
        if (seen.size() == longest_list) {
            seen.push_back({"... more than " + std::to_string(longest_list), -1});
            break;
        }
        seen.push_back(
            {real::hook_name(list, reinterpret_cast<const void *>(node->fn)), blocks.of(node)});
    }
    return seen;
}

char block_letter(const standin::Block &block) {
    // Only the size tells the kinds apart, so nodes of the other lists count as 'n' as long as
    // they are as large as a MODULE_INIT_LIST. The '?' has no upper case and looks the same live
    // or freed.
    const char letter = block.size == sizeof(module_list)        ? 'm'
                        : block.size == sizeof(MODULE_INIT_LIST) ? 'n'
                                                                 : '?';
    return block.freed ? static_cast<char>(std::toupper(letter)) : letter;
}

// The report with its line replaced by '@', so that the model can predict it.
std::string report_outcome(const standin::Report &report, int &line) {
    // For sd0, "hookreg.cpp:120: assertion failed - X" becomes "report to sd0: hookreg.cpp:@:
    // assertion failed - X", and `line` gets 120.
    const std::string to = "report to sd" + std::to_string(real::descriptor_index(report.sd));
    const std::string &m = report.message;
    const std::size_t rest = m.find(": assertion failed - ");
    const std::size_t colon = rest == std::string::npos ? rest : m.rfind(':', rest - 1);
    // Only an unbroken run of digits between the colon and the marker counts as a line number. Any
    // other message is passed on whole and leaves `line` as it was.
    if (colon == std::string::npos || colon + 1 == rest ||
        m.find_first_not_of("0123456789", colon + 1) != rest)
        return to + ": " + m;
    line = std::stoi(m.substr(colon + 1, rest - colon - 1));
    return to + ": " + m.substr(0, colon) + ":@" + m.substr(rest);
}

} // namespace

// The states start out zeroed, so the magic has to be set before the registry's check can pass.
// The hooks are given pointers to members of this object, which therefore must not move.
RegistryDriver::RegistryDriver(const Pool &pool) : pool_(pool) {
    for (sim_state &state : states_)
        STATE_MAGIC(&state) = SIM_MAGIC_NUMBER;
    real::set_descriptors(&states_[0], &states_[1]);
    real::set_pool(&pool_);
}

// Frees the name each descriptor holds at the end; names replaced earlier were freed by
// take_over_cpu_names().
RegistryDriver::~RegistryDriver() {
    for (const char *name : cpu_name_seen_)
        if (is_string(name))
            std::free(const_cast<char *>(name));
    real::set_pool(nullptr);
}

// Registry calls run inside report_of(), and a report takes the place of the result in the
// outcome. Steps that only play the framework's part return early without entering the registry.
std::string RegistryDriver::call(const Step &step, int &report_line) {
    SIM_DESC sd = &states_[step.descriptor];
    int result = -1;
    bool has_result = true;
    std::optional<standin::Report> report;
    switch (step.kind) {
    case Kind::add:
        has_result = false;
        report = standin::report_of([&] { real::add(sd, step.hook); });
        break;
    case Kind::init:
        report = standin::report_of([&] { result = hookreg_init(sd); });
        break;
    case Kind::resume:
        report = standin::report_of([&] { result = hookreg_resume(sd); });
        break;
    case Kind::suspend:
        report = standin::report_of([&] { result = hookreg_suspend(sd); });
        break;
    case Kind::info:
        has_result = false;
        report = standin::report_of([&] { hookreg_info(sd, step.value); });
        break;
    case Kind::uninstall:
        has_result = false;
        report = standin::report_of([&] { hookreg_uninstall(sd); });
        break;
    case Kind::install:
        // The plan has to be in place before the call, since the install functions follow it while
        // hookreg_install() runs. The same holds for pre_argv, which goes on to install.
        real::follow_plan(&step.plan);
        report = standin::report_of([&] { result = hookreg_install(sd); });
        break;
    case Kind::pre_argv: {
        // The registry keeps a pointer into this string, so it is stored for the driver's
        // lifetime. Its index in the deque is the number that my_name_of() reports.
        mynames_.push_back(step.myname);
        const char *myname = mynames_.back().c_str();
        real::follow_plan(&step.plan);
        standin::set_asprintf_fails(step.asprintf_fails);
        report = standin::report_of([&] { result = sim_pre_argv_init(sd, myname); });
        // Reached after a report as well, so a forced failure cannot leak into later steps.
        standin::set_asprintf_fails(false);
        break;
    }
    case Kind::post_argv:
        report = standin::report_of([&] { result = sim_post_argv_init(sd); });
        break;
    case Kind::break_magic:
        STATE_MAGIC(sd) = step.value;
        return "framework";
    case Kind::restore_magic:
        STATE_MAGIC(sd) = SIM_MAGIC_NUMBER;
        return "framework";
    case Kind::set_cpu:
        CPU_STATE(STATE_CPU(sd, 0)) = step.cpu_state < 0 ? nullptr : &states_[step.cpu_state];
        CPU_INDEX(STATE_CPU(sd, 0)) = step.value;
        return "framework";
    case Kind::set_hook_result:
        // Changes the driver's own copy of the pool; the model changes its own when it applies the
        // same step.
        pool_.at(step.hook).result = step.value;
        return "framework";
    }
    if (report)
        return report_outcome(*report, report_line);
    return has_result ? "returned " + std::to_string(result) : "returned";
}

// The registry never frees a processor name: the framework frees the one that a
// new start-up replaced.
void RegistryDriver::take_over_cpu_names() {
    for (int d = 0; d < descriptor_count; ++d) {
        const char *name = CPU_NAME(STATE_CPU(&states_[d], 0));
        // Comparing pointers is enough: the old name is still allocated while the new one is made,
        // so the two cannot share an address.
        if (name == cpu_name_seen_[d])
            continue;
        if (is_string(cpu_name_seen_[d]))
            std::free(const_cast<char *>(cpu_name_seen_[d]));
        // Null and poison are remembered below but not counted, so the number after '#' counts
        // real names only.
        if (is_string(name))
            ++cpu_names_given_[d];
        cpu_name_seen_[d] = name;
    }
}

std::string RegistryDriver::my_name_of(const char *name) const {
    if (name == nullptr)
        return "null";
    for (std::size_t i = 0; i < mynames_.size(); ++i) {
        const char *start = mynames_[i].c_str();
        // The end is included because a myname such as "run/" leaves my_name on the terminating
        // null, here at offset 4.
        if (name >= start && name <= start + mynames_[i].size())
            return "name " + std::to_string(i) + " + " + std::to_string(name - start);
    }
    return "foreign";
}

DescriptorSeen RegistryDriver::view(int d) const {
    const sim_state *state = &states_[d];
    const sim_cpu *cpu = &state->cpu[0];
    DescriptorSeen v;
    v.magic = state->base.magic;
    v.my_name = my_name_of(state->base.my_name);
    const char *name = cpu->base.name;
    // Poison is singled out before the name is read as text, since building a string from it would
    // follow the pointer.
    v.cpu_name = name == nullptr ? "null"
                 : name == standin::poison()
                     ? "poison"
                     : std::string(name) + " #" + std::to_string(cpu_names_given_[d]);
    v.cpu_state = real::descriptor_text(cpu->base.state);
    v.cpu_index = cpu->base.index;
    // Without a registry the list fields keep their defaults. The numbers are looked up afresh
    // here because the step may have allocated blocks or reused addresses.
    if (const module_list *lists = state->base.modules) {
        const BlockNumbers blocks;
        v.module_list = blocks.of(lists);
        v.lists[static_cast<int>(List::init)] = nodes_of(blocks, List::init, lists->init_list);
        v.lists[static_cast<int>(List::resume)] =
            nodes_of(blocks, List::resume, lists->resume_list);
        v.lists[static_cast<int>(List::suspend)] =
            nodes_of(blocks, List::suspend, lists->suspend_list);
        v.lists[static_cast<int>(List::info)] = nodes_of(blocks, List::info, lists->info_list);
        v.lists[static_cast<int>(List::uninstall)] =
            nodes_of(blocks, List::uninstall, lists->uninstall_list);
    }
    return v;
}

Observation RegistryDriver::apply(const Step &step) {
    standin::log().clear();
    // This count and the copy of the blocks below must be taken before the call; they are what
    // tells this step's frees from earlier ones.
    const std::size_t freed_before = standin::freed_in_order().size();
    const std::vector<standin::Block> before = standin::blocks();
    Observation o;
    o.outcome = call(step, o.report_line);
    o.log = standin::log();
    // Has to come before view(), which prints the count kept here; otherwise a first name would
    // show as #0.
    take_over_cpu_names();
    for (int d = 0; d < descriptor_count; ++d)
        o.descriptors[d] = view(d);
    for (const standin::Block &block : standin::blocks())
        o.blocks.push_back(block_letter(block));
    // Addresses are handed out again once freed: a freed address is that of the
    // block freed during this step.
    const std::vector<standin::Block> blocks = standin::blocks();
    const std::vector<void *> freed = standin::freed_in_order();
    for (std::size_t i = freed_before; i < freed.size(); ++i) {
        int number = -1;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            // A block was freed in this step if it is freed now and was either live before or did
            // not exist yet. A failed install both allocates and frees within one step, hence the
            // second case.
            const bool freed_now = blocks[b].freed && (b >= before.size() || !before[b].freed);
            if (freed_now && blocks[b].address == freed[i])
                number = static_cast<int>(b);
        }
        o.freed.push_back(number);
    }
    return o;
}

} // namespace hookreg_check
