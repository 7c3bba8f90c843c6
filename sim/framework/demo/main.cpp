// SPDX-License-Identifier: Apache-2.0
// One simulator instance of the stand-in framework through its whole life, each
// step and each hook that runs printed as it happens.
//
//   hookreg-demo [--verbose] [--fail-install=MODULE] [--reinstall]
//
// --fail-install makes the install of MODULE (standard, events, engine, trace,
// profile, core, memopt or watchpoint) fail, to show how start-up undoes the
// modules installed before it. --reinstall installs the modules a second time
// after start-up, which the registry reports as a failed assertion.
#include "framework.h"

#include <stdio.h>
#include <string.h>

namespace {

struct demo_options {
    bool verbose;
    const char *refused_module;
    bool reinstall;
};

bool is_module(const char *name) {
    for (const char *const *module = sim_module_names; *module != nullptr; ++module)
        if (strcmp(*module, name) == 0)
            return true;
    return false;
}

// The demo reads its whole command line first: the module to refuse must be known
// before the installation, which pre-argv start-up does. The settings take effect
// in the argument step between the two start-ups.
bool parse(int argc, char **argv, demo_options *options) {
    constexpr const char fail_install[] = "--fail-install=";
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (strcmp(arg, "--verbose") == 0) {
            options->verbose = true;
        } else if (strcmp(arg, "--reinstall") == 0) {
            options->reinstall = true;
        } else if (strncmp(arg, fail_install, sizeof fail_install - 1) == 0 &&
                   is_module(arg + sizeof fail_install - 1)) {
            options->refused_module = arg + sizeof fail_install - 1;
        } else {
            fprintf(stderr,
                    "usage: %s [--verbose] [--fail-install=MODULE] [--reinstall]\n"
                    "  MODULE: standard, events, engine, trace, profile, core, memopt, "
                    "watchpoint\n",
                    argv[0]);
            return false;
        }
    }
    return true;
}

void step(const char *what) {
    printf("== %s\n", what);
}

template <typename Node>
int length(const Node *node) {
    int n = 0;
    for (; node != nullptr; node = node->next)
        ++n;
    return n;
}

void show_registry(SIM_DESC sd) {
    const module_list *lists = STATE_MODULES(sd);
    if (lists == nullptr) {
        printf("   registry: no module installed\n");
        return;
    }
    printf("   registry: %d init, %d resume, %d suspend, %d info, %d uninstall hooks\n",
           length(lists->init_list), length(lists->resume_list), length(lists->suspend_list),
           length(lists->info_list), length(lists->uninstall_list));
}

const char *result(SIM_RC rc) {
    return rc == SIM_RC_OK ? "ok" : "failed";
}

int end(SIM_DESC sd, int status) {
    step("end");
    sim_instance_close(sd);
    printf("   processor names freed, instance closed\n");
    return status;
}

} // namespace

int main(int argc, char **argv) {
    demo_options options{};
    if (!parse(argc, argv, &options))
        return 2;
    SIM_DESC sd = sim_instance_open(options.refused_module);

    step("pre-argv start-up");
    const SIM_RC started = sim_pre_argv_init(sd, argv[0]);
    printf("   program %s, processor 0 %s\n", STATE_MY_NAME(sd), CPU_NAME(STATE_CPU(sd, 0)));
    show_registry(sd);
    if (started != SIM_RC_OK) {
        printf("   start-up failed: the modules installed so far were undone\n");
        return end(sd, 1);
    }
    if (options.reinstall) {
        step("installing the modules a second time");
        hookreg_install(sd);
    }

    step("arguments");
    instance_of(sd)->config.verbose = options.verbose;
    printf("   verbose %s\n", options.verbose ? "on" : "off");

    step("post-argv start-up");
    if (sim_post_argv_init(sd) != SIM_RC_OK) {
        printf("   init failed\n");
        return end(sd, 1);
    }
    const sim_cpu *cpu = STATE_CPU(sd, 0);
    printf("   processor %d %s bound to %s\n", CPU_INDEX(cpu), CPU_NAME(cpu),
           CPU_STATE(cpu) == sd ? "this instance" : "another instance");

    step("resume");
    printf("   resume %s\n", result(hookreg_resume(sd)));
    step("suspend");
    printf("   suspend %s\n", result(hookreg_suspend(sd)));
    step(options.verbose ? "info, verbose" : "info");
    hookreg_info(sd, instance_of(sd)->config.verbose);
    step("uninstall");
    hookreg_uninstall(sd);
    show_registry(sd);
    return end(sd, 0);
}
