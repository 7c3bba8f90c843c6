// SPDX-License-Identifier: Apache-2.0
// The simulator's module registry: the five hook lists of an instance, the
// installation of the standard modules and the generic start-up of an instance.
//
// Calls on one descriptor come from one thread at a time; nothing is locked.
// The registry owns the module_list and its nodes from installation until
// hookreg_uninstall, the only place that frees them. Blocks come from the
// framework's zalloc, which never fails and zero-fills: a new module_list has
// five empty lists.
//
// Every operation asserts its preconditions first, the magic always first. A
// failed assertion goes to sim_io_error, which does not return: nothing after
// it runs and nothing is undone.

#include "hookreg.h"

#include "hookreg-path-parts.h"
#include "sim-base.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// The standard modules, in the order of installation.
MODULE_INSTALL_FN *const modules[] = {
    standard_install, sim_events_install, sim_engine_install,     trace_install, profile_install,
    sim_core_install, sim_memopt_install, sim_watchpoint_install, nullptr,
};

// Each assertion names the line that calls it: as a default argument, the
// builtins give the file and line of the call. GCC and Clang both have them;
// std::source_location needs a builtin that Clang 14 lacks.
struct source_line {
    const char *file;
    int line;

    static constexpr source_line current(const char *file = __builtin_FILE(),
                                         int line = __builtin_LINE()) {
        return {file, line};
    }
};

[[noreturn]] void assertion_failed(SIM_DESC sd, const source_line &at, const char *expression) {
    sim_io_error(sd, "%s:%d: assertion failed - %s", hookreg_detail::reported_file_name(at.file),
                 at.line, expression);
}

void assert_valid(SIM_DESC sd, const source_line at = source_line::current()) {
    if (STATE_MAGIC(sd) != SIM_MAGIC_NUMBER)
        assertion_failed(sd, at, "STATE_MAGIC (sd) == SIM_MAGIC_NUMBER");
}

void assert_registry_installed(SIM_DESC sd, const source_line at = source_line::current()) {
    if (STATE_MODULES(sd) == nullptr)
        assertion_failed(sd, at, "STATE_MODULES (sd) != NULL");
}

void assert_registry_absent(SIM_DESC sd, const source_line at = source_line::current()) {
    if (STATE_MODULES(sd) != nullptr)
        assertion_failed(sd, at, "STATE_MODULES (sd) == NULL");
}

template <typename Node>
Node *new_node() {
    return static_cast<Node *>(zalloc(sizeof(Node)));
}

// `link` walks the next fields, so an empty list needs no case of its own.
template <typename Node>
void append(Node **link, Node *node) {
    while (*link != nullptr)
        link = &(*link)->next;
    node->next = nullptr;
    *link = node;
}

template <typename Node>
void push(Node **head, Node *node) {
    node->next = *head;
    *head = node;
}

// A node's successor is read only once its hook has returned: the hook may have
// linked a new node behind it, which then runs in this same walk.
template <typename Node>
SIM_RC run_until_failure(SIM_DESC sd, Node *node) {
    for (; node != nullptr; node = node->next)
        if (node->fn(sd) != SIM_RC_OK)
            return SIM_RC_FAIL;
    return SIM_RC_OK;
}

template <typename Node>
void free_list(Node *node) {
    while (node != nullptr) {
        Node *next = node->next;
        free(node);
        node = next;
    }
}

} // namespace

extern "C" {

// Adding hooks. The node is allocated before the checks: on a failed check it
// is lost with the rest of the instance, since the report does not return.

void hookreg_add_init_fn(SIM_DESC sd, MODULE_INIT_FN *fn) {
    auto *node = new_node<MODULE_INIT_LIST>();
    assert_valid(sd);
    assert_registry_installed(sd);
    node->fn = fn;
    append(&STATE_MODULES(sd)->init_list, node);
}

void hookreg_add_resume_fn(SIM_DESC sd, MODULE_RESUME_FN *fn) {
    auto *node = new_node<MODULE_RESUME_LIST>();
    assert_valid(sd);
    assert_registry_installed(sd);
    node->fn = fn;
    append(&STATE_MODULES(sd)->resume_list, node);
}

void hookreg_add_suspend_fn(SIM_DESC sd, MODULE_SUSPEND_FN *fn) {
    auto *node = new_node<MODULE_SUSPEND_LIST>();
    assert_valid(sd);
    assert_registry_installed(sd);
    node->fn = fn;
    push(&STATE_MODULES(sd)->suspend_list, node);
}

void hookreg_add_uninstall_fn(SIM_DESC sd, MODULE_UNINSTALL_FN *fn) {
    auto *node = new_node<MODULE_UNINSTALL_LIST>();
    assert_valid(sd);
    assert_registry_installed(sd);
    node->fn = fn;
    push(&STATE_MODULES(sd)->uninstall_list, node);
}

void hookreg_add_info_fn(SIM_DESC sd, MODULE_INFO_FN *fn) {
    auto *node = new_node<MODULE_INFO_LIST>();
    assert_valid(sd);
    assert_registry_installed(sd);
    node->fn = fn;
    append(&STATE_MODULES(sd)->info_list, node);
}

// Running hooks: each call walks its list from the head.

SIM_RC hookreg_init(SIM_DESC sd) {
    assert_valid(sd);
    assert_registry_installed(sd);
    return run_until_failure(sd, STATE_MODULES(sd)->init_list);
}

SIM_RC hookreg_resume(SIM_DESC sd) {
    assert_valid(sd);
    assert_registry_installed(sd);
    return run_until_failure(sd, STATE_MODULES(sd)->resume_list);
}

SIM_RC hookreg_suspend(SIM_DESC sd) {
    assert_valid(sd);
    assert_registry_installed(sd);
    return run_until_failure(sd, STATE_MODULES(sd)->suspend_list);
}

void hookreg_info(SIM_DESC sd, int verbose) {
    assert_valid(sd);
    assert_registry_installed(sd);
    for (MODULE_INFO_LIST *node = STATE_MODULES(sd)->info_list; node != nullptr; node = node->next)
        node->fn(sd, verbose);
}

// The uninstall hooks run while every list and the descriptor's modules are
// still in place; only then is anything freed.
void hookreg_uninstall(SIM_DESC sd) {
    assert_valid(sd);
    assert_registry_installed(sd);
    module_list *lists = STATE_MODULES(sd);
    for (MODULE_UNINSTALL_LIST *node = lists->uninstall_list; node != nullptr; node = node->next)
        node->fn(sd);
    free_list(lists->init_list);
    free_list(lists->resume_list);
    free_list(lists->suspend_list);
    free_list(lists->uninstall_list);
    free_list(lists->info_list);
    free(lists);
    STATE_MODULES(sd) = nullptr;
}

// The lists exist before the first module is installed, so that modules can add
// hooks while they are installed. A failed install undoes all: the uninstall
// hooks added so far run, the failing module's own included.
SIM_RC hookreg_install(SIM_DESC sd) {
    assert_valid(sd);
    assert_registry_absent(sd);
    STATE_MODULES(sd) = static_cast<module_list *>(zalloc(sizeof(module_list)));
    for (MODULE_INSTALL_FN *const *install = modules; *install != nullptr; ++install) {
        if ((*install)(sd) != SIM_RC_OK) {
            hookreg_uninstall(sd);
            assert_registry_absent(sd);
            return SIM_RC_FAIL;
        }
    }
    return SIM_RC_OK;
}

// The processor names stay with the processor records whatever happens next;
// the framework frees them.
SIM_RC sim_pre_argv_init(SIM_DESC sd, const char *myname) {
    assert_valid(sd);
    assert_registry_absent(sd);
    STATE_MY_NAME(sd) = hookreg_detail::program_name(myname);
    for (int i = 0; i < MAX_NR_PROCESSORS; ++i) {
        char *name;
        if (asprintf(&name, "cpu%d", i) < 0)
            return SIM_RC_FAIL;
        CPU_NAME(STATE_CPU(sd, i)) = name;
    }
    sim_config_default(sd);
    return hookreg_install(sd) == SIM_RC_OK ? SIM_RC_OK : SIM_RC_FAIL;
}

SIM_RC sim_post_argv_init(SIM_DESC sd) {
    assert_valid(sd);
    assert_registry_installed(sd);
    for (int i = 0; i < MAX_NR_PROCESSORS; ++i) {
        sim_cpu *cpu = STATE_CPU(sd, i);
        CPU_STATE(cpu) = sd;
        CPU_INDEX(cpu) = i;
    }
    return hookreg_init(sd) == SIM_RC_OK ? SIM_RC_OK : SIM_RC_FAIL;
}

} // extern "C"
