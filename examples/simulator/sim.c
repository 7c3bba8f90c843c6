// SPDX-License-Identifier: Apache-2.0
/* A minimal simulator front end on the module registry: it defines what the
 * registry asks of a framework (sim_io_error, zalloc, sim_config_default) and
 * the eight standard modules, some of which register hooks, and takes one
 * instance through its life: start-up before and after the command line,
 * resume, suspend, info, uninstallation.
 *
 *   i686-linux-gnu-gcc -static sim.c $(pkg-config --cflags --libs hookreg) -o sim */
#include "hookreg.h"
#include "sim-base.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

/* What the registry needs of the framework. */

void sim_io_error(SIM_DESC sd, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    fprintf(stderr, "%s: ", sd != NULL && STATE_MY_NAME(sd) ? STATE_MY_NAME(sd) : "sim");
    vfprintf(stderr, fmt, args);
    fputc('\n', stderr);
    va_end(args);
    exit(1);
}

void *zalloc(unsigned long size) {
    void *block = calloc(1, size != 0 ? size : 1);
    if (block == NULL) {
        fputs("sim: out of memory\n", stderr);
        exit(1);
    }
    return block;
}

void sim_config_default(SIM_DESC sd) {
    (void)sd;
    puts("config: defaults applied");
}

/* The modules' hooks. */

static SIM_RC events_init(SIM_DESC sd) {
    (void)sd;
    puts("hook: events init - event queue empty");
    return SIM_RC_OK;
}
static void events_uninstall(SIM_DESC sd) {
    (void)sd;
    puts("hook: events uninstall");
}
static SIM_RC engine_resume(SIM_DESC sd) {
    (void)sd;
    puts("hook: engine resume - running");
    return SIM_RC_OK;
}
static SIM_RC engine_suspend(SIM_DESC sd) {
    (void)sd;
    puts("hook: engine suspend - stopped");
    return SIM_RC_OK;
}
static void trace_info(SIM_DESC sd, int verbose) {
    (void)sd;
    printf("hook: trace info - tracing off%s\n", verbose ? " (verbose)" : "");
}
static SIM_RC core_init(SIM_DESC sd) {
    printf("hook: core init - memory for %s\n", CPU_NAME(STATE_CPU(sd, 0)));
    return SIM_RC_OK;
}
static void core_info(SIM_DESC sd, int verbose) {
    (void)sd;
    (void)verbose;
    puts("hook: core info - 1 MiB of memory");
}
static void core_uninstall(SIM_DESC sd) {
    (void)sd;
    puts("hook: core uninstall");
}

/* The eight standard modules, installed by the registry in this order. */

static SIM_RC installed(const char *module) {
    printf("install: %s\n", module);
    return SIM_RC_OK;
}

SIM_RC standard_install(SIM_DESC sd) {
    (void)sd;
    return installed("standard");
}
SIM_RC sim_events_install(SIM_DESC sd) {
    hookreg_add_init_fn(sd, events_init);
    hookreg_add_uninstall_fn(sd, events_uninstall);
    return installed("events (init, uninstall hooks)");
}
SIM_RC sim_engine_install(SIM_DESC sd) {
    hookreg_add_resume_fn(sd, engine_resume);
    hookreg_add_suspend_fn(sd, engine_suspend);
    return installed("engine (resume, suspend hooks)");
}
SIM_RC trace_install(SIM_DESC sd) {
    hookreg_add_info_fn(sd, trace_info);
    return installed("trace (info hook)");
}
SIM_RC profile_install(SIM_DESC sd) {
    (void)sd;
    return installed("profile");
}
SIM_RC sim_core_install(SIM_DESC sd) {
    hookreg_add_init_fn(sd, core_init);
    hookreg_add_info_fn(sd, core_info);
    hookreg_add_uninstall_fn(sd, core_uninstall);
    return installed("core (init, info, uninstall hooks)");
}
SIM_RC sim_memopt_install(SIM_DESC sd) {
    (void)sd;
    return installed("memopt");
}
SIM_RC sim_watchpoint_install(SIM_DESC sd) {
    (void)sd;
    return installed("watchpoint");
}

static int failed(const char *step) {
    printf("%s failed\n", step);
    return 1;
}

int main(int argc, char **argv) {
    (void)argc;
    SIM_DESC sd = zalloc(sizeof *sd);
    STATE_MAGIC(sd) = SIM_MAGIC_NUMBER;

    if (sim_pre_argv_init(sd, argv[0]) != SIM_RC_OK)
        return failed("start-up before the command line");
    printf("instance: %s with processor %s\n", STATE_MY_NAME(sd), CPU_NAME(STATE_CPU(sd, 0)));
    if (sim_post_argv_init(sd) != SIM_RC_OK)
        return failed("start-up after the command line");
    if (hookreg_resume(sd) != SIM_RC_OK)
        return failed("resume");
    if (hookreg_suspend(sd) != SIM_RC_OK)
        return failed("suspend");
    hookreg_info(sd, 1);
    hookreg_uninstall(sd);
    printf("instance: uninstalled, registry %s\n", STATE_MODULES(sd) == NULL ? "empty" : "left");

    free((void *)CPU_NAME(STATE_CPU(sd, 0))); /* the processor's name is the framework's to free */
    free(sd);
    return 0;
}
