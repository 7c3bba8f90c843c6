// SPDX-License-Identifier: Apache-2.0
// The stand-in simulator framework: instances that wrap the registry's
// descriptor, their configuration and the state of the eight standard modules,
// and the notes that modules and hooks print as they run.
#ifndef SIM_FRAMEWORK_FRAMEWORK_H
#define SIM_FRAMEWORK_FRAMEWORK_H

#include "sim-base.h"

struct sim_config {
    const char *byte_order;
    unsigned long memory_bytes;
    int verbose;
};

struct sim_event {
    unsigned long due;
    int kind;
};

// One instance. The descriptor comes first, so that a SIM_DESC points at the
// whole instance.
struct sim_instance {
    sim_state state;
    const char *refused_module; // the module whose install is made to fail, or null
    sim_config config;
    struct {
        sim_event *queue;
        unsigned long now;
    } events;
    struct {
        unsigned long steps;
        bool running;
    } engine;
    struct {
        bool insn, memory, events;
    } trace;
    struct {
        unsigned long steps_at_init;
    } profile;
    struct {
        int regions;
    } core;
    struct {
        unsigned char *memory;
        unsigned long bytes;
    } memopt;
    struct {
        int count;
        bool armed;
    } watchpoint;
};

inline sim_instance *instance_of(SIM_DESC sd) {
    return reinterpret_cast<sim_instance *>(sd);
}

// A new instance with a valid, empty descriptor. The install of the module named
// `refused_module` (e.g. "trace") fails, to show the undo of an installation.
SIM_DESC sim_instance_open(const char *refused_module);
// Ends an instance: uninstalls its modules if they are still installed and frees
// the processor names and the instance.
void sim_instance_close(SIM_DESC sd);

// The names of the standard modules in the order of installation, ended by null.
extern const char *const sim_module_names[];

// "   hook MODULE.HOOK: message", one line on standard output.
void sim_hook_note(const char *module, const char *hook, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));
// Ends an install function: notes what the module set up and returns SIM_RC_OK,
// or SIM_RC_FAIL when the instance refuses this module.
SIM_RC sim_install_done(SIM_DESC sd, const char *module, const char *what);

#endif
