// SPDX-License-Identifier: Apache-2.0
// A stand-in of the simulator framework for the registry's tests. It records what
// the registry asks of it, in order, and ends a failed assertion by jumping back
// to the test with the formatted report.
//
// The test program is linked with --wrap=asprintf (so that a test can make it
// fail) and --wrap=free (so that the blocks from zalloc are seen being freed).
#ifndef TESTS_HOOKREG_STANDIN_H
#define TESTS_HOOKREG_STANDIN_H

#include "sim-base.h"

#include <csetjmp>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// Forgets everything recorded and restores every default.
void reset();

// The calls made, in order: "asprintf cpu%d", "config", "install 3", and the
// entries that the tests' hooks add.
std::vector<std::string> &log();

// Install functions, by table position 1 to 8.
struct InstallBehaviour {
    SIM_RC result = SIM_RC_OK;
    void (*during)(SIM_DESC) = nullptr; // called before the result is returned
};
InstallBehaviour &install(int position);
// When set, install function N adds an uninstall hook that logs "uninstall N".
void set_modules_add_uninstall_hooks(bool add);

// asprintf fails (-1, with its out-argument set to poison()) while this is set.
void set_asprintf_fails(bool fails);
char *poison();

// Blocks handed out by zalloc, in order of allocation.
struct Block {
    void *address;
    unsigned long size;
    bool freed;
};
std::vector<Block> blocks();
// The blocks from zalloc in the order in which they were freed.
std::vector<void *> freed_in_order();
// Frees what is left of the blocks from zalloc; returns how many there were.
int free_live_blocks();

// A failed assertion as sim_io_error received it.
struct Report {
    SIM_DESC sd;
    std::string message;
};

namespace detail {
void expect_report(std::jmp_buf *target);
Report take_report();
} // namespace detail

// Runs op(); the report of the failed assertion that ended it, or nothing when
// it returned. The frames that the report skips hold nothing to destroy.
template <typename Op>
std::optional<Report> report_of(Op op) {
    std::jmp_buf target;
    if (setjmp(target) != 0)
        return detail::take_report();
    detail::expect_report(&target);
    op();
    detail::expect_report(nullptr);
    return std::nullopt;
}

} // namespace standin

#endif
