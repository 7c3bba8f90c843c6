// SPDX-License-Identifier: Apache-2.0
// The test stand-in of the framework. The zalloc record is a fixed table, since
// the free wrapper may run inside the C++ run time's own deallocations.
#include "standin.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// With --wrap=free the linker sends calls of free to __wrap_free and resolves __real_free to the
// library's own function. It matches plain symbol names, hence the C linkage.
extern "C" void __real_free(void *block);
extern "C" void __wrap_free(void *block);
extern "C" int __wrap_asprintf(char **out, const char *fmt, ...);

namespace standin {
namespace {

// Must stay above block_limit in step_generator.h, which ends sequences before the table is full.
constexpr int max_blocks = 512;
Block block_table[max_blocks];
int block_count;
// Indexes into block_table, not addresses, since the allocator may hand out one address several
// times. Each entry is marked freed once, so max_blocks places are enough.
int freed_order[max_blocks];
int freed_count;

InstallBehaviour behaviours[8];
bool modules_add_uninstall_hooks;
bool asprintf_fails;

// Null while no report is expected; sim_io_error then aborts instead of jumping.
std::jmp_buf *report_target;
Report last_report;

// Only its address matters: no allocation can return it, so a test can recognise it. It must never
// be passed to free.
char poison_byte;

} // namespace

void reset() {
    log().clear();
    for (auto &b : behaviours)
        b = InstallBehaviour{};
    modules_add_uninstall_hooks = false;
    asprintf_fails = false;
    // Forgets the blocks without freeing them, so free_live_blocks has to run before the next
    // reset, as the fixture's TearDown does.
    block_count = 0;
    freed_count = 0;
    report_target = nullptr;
}

std::vector<std::string> &log() {
    // Built on first use, so the log can be used whatever the order in which static objects are
    // initialised.
    static std::vector<std::string> entries;
    return entries;
}

InstallBehaviour &install(int position) {
    // Precondition: position is 1 to 8.
    return behaviours[position - 1];
}
void set_modules_add_uninstall_hooks(bool add) {
    modules_add_uninstall_hooks = add;
}
void set_asprintf_fails(bool fails) {
    asprintf_fails = fails;
}
char *poison() {
    return &poison_byte;
}

std::vector<Block> blocks() {
    // A copy: flags set by later frees do not show in it.
    return {block_table, block_table + block_count};
}

std::vector<void *> freed_in_order() {
    std::vector<void *> order;
    for (int i = 0; i < freed_count; ++i)
        order.push_back(block_table[freed_order[i]].address);
    return order;
}

int free_live_blocks() {
    int live = 0;
    for (int i = 0; i < block_count; ++i) {
        if (!block_table[i].freed) {
            // This call is wrapped as well, so it marks the block as freed and a second call of
            // this function returns 0.
            free(block_table[i].address);
            ++live;
        }
    }
    return live;
}

namespace detail {

void expect_report(std::jmp_buf *target) {
    report_target = target;
}

Report take_report() {
    // Clears the target, because the frame that holds the jump buffer is about to end and a later
    // report must not jump into it.
    report_target = nullptr;
    return last_report;
}

} // namespace detail

namespace {

// Hooks are plain function pointers without data of their own, so the position is a template
// parameter and each module gets its own function.
template <int Position>
void uninstall_module(SIM_DESC) {
    log().push_back("uninstall " + std::to_string(Position));
}

template <int Position>
SIM_RC install_module(SIM_DESC sd) {
    log().push_back("install " + std::to_string(Position));
    if (modules_add_uninstall_hooks)
        hookreg_add_uninstall_fn(sd, uninstall_module<Position>);
    const InstallBehaviour &behaviour = behaviours[Position - 1];
    if (behaviour.during != nullptr)
        behaviour.during(sd);
    return behaviour.result;
}

} // namespace
} // namespace standin

using namespace standin;

// No destructor may be pending here: the report jumps over this frame.
void sim_io_error(SIM_DESC sd, const char *fmt, ...) {
    char message[512];
    va_list args;
    va_start(args, fmt);
    // Longer reports are cut to 511 characters and a terminating null.
    std::vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    if (report_target == nullptr) {
        std::fprintf(stderr, "unexpected report from the registry: %s\n", message);
        std::abort();
    }
    last_report.sd = sd;
    // Kept in a static object, which the jump leaves intact; take_report reads it after setjmp has
    // returned 1.
    last_report.message = message;
    std::longjmp(*report_target, 1);
}

void *zalloc(unsigned long size) {
    // Aborts, because a block without an entry would escape the check for leaks.
    if (block_count == max_blocks) {
        std::fprintf(stderr, "stand-in: more than %d blocks from zalloc\n", max_blocks);
        std::abort();
    }
    void *address = std::calloc(1, size);
    block_table[block_count++] = Block{address, size, false};
    return address;
}

void sim_config_default(SIM_DESC) {
    log().push_back("config");
}

// The number in each of these functions is the position that the log shows and that install()
// configures.
SIM_RC standard_install(SIM_DESC sd) {
    return install_module<1>(sd);
}
SIM_RC sim_events_install(SIM_DESC sd) {
    return install_module<2>(sd);
}
SIM_RC sim_engine_install(SIM_DESC sd) {
    return install_module<3>(sd);
}
SIM_RC trace_install(SIM_DESC sd) {
    return install_module<4>(sd);
}
SIM_RC profile_install(SIM_DESC sd) {
    return install_module<5>(sd);
}
SIM_RC sim_core_install(SIM_DESC sd) {
    return install_module<6>(sd);
}
SIM_RC sim_memopt_install(SIM_DESC sd) {
    return install_module<7>(sd);
}
SIM_RC sim_watchpoint_install(SIM_DESC sd) {
    return install_module<8>(sd);
}

// Every free of the test program passes here, the run time's own included.
void __wrap_free(void *block) {
    if (block != nullptr) {
        for (int i = 0; i < block_count; ++i) {
            // Entries already freed are passed over, because calloc may reuse an address. If
            // blocks 0 and 3 shared one, the first free marked 0 and the next marks 3.
            if (block_table[i].address == block && !block_table[i].freed) {
                block_table[i].freed = true;
                freed_order[freed_count++] = i;
                break;
            }
        }
    }
    __real_free(block);
}

int __wrap_asprintf(char **out, const char *fmt, ...) {
    // Logs the format, not the result, so the entry reads "asprintf cpu%d".
    log().push_back(std::string("asprintf ") + fmt);
    if (asprintf_fails) {
        *out = poison();
        return -1;
    }
    va_list args;
    va_start(args, fmt);
    // vasprintf is not wrapped, so this does not come back here.
    const int n = vasprintf(out, fmt, args);
    va_end(args);
    return n;
}
