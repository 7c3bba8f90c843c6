// SPDX-License-Identifier: Apache-2.0
// The events module: the instance's queue of timed events and its clock.
#include "framework.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Install allocates the event queue and registers the hooks that use it and the clock: init clears
// both, resume reports the clock, suspend advances it, and uninstall frees the queue.
constexpr const char *module = "events";
constexpr unsigned long queue_slots = 16;

SIM_RC events_init(SIM_DESC sd) {
    auto &events = instance_of(sd)->events;
    // queue is a pointer, so the size has to be the slot count times the size of one event. The
    // sizeof does not read through the pointer.
    memset(events.queue, 0, queue_slots * sizeof *events.queue);
    events.now = 0;
    sim_hook_note(module, "init", "queue of %lu slots cleared, clock at 0", queue_slots);
    return SIM_RC_OK;
}

SIM_RC events_resume(SIM_DESC sd) {
    sim_hook_note(module, "resume", "clock runs from %lu", instance_of(sd)->events.now);
    return SIM_RC_OK;
}

// The demo's instance runs for a fixed 100 clock ticks between resume and suspend.
SIM_RC events_suspend(SIM_DESC sd) {
    auto &events = instance_of(sd)->events;
    events.now += 100;
    sim_hook_note(module, "suspend", "clock stopped at %lu", events.now);
    return SIM_RC_OK;
}

void events_uninstall(SIM_DESC sd) {
    auto &events = instance_of(sd)->events;
    free(events.queue);
    events.queue = nullptr;
    sim_hook_note(module, "uninstall", "queue freed");
}

} // namespace

SIM_RC sim_events_install(SIM_DESC sd) {
    // Allocated before the result of the install is known: if sim_install_done refuses the module,
    // events_uninstall is already registered, and the registry's undo frees the queue through it.
    instance_of(sd)->events.queue =
        static_cast<sim_event *>(zalloc(queue_slots * sizeof(sim_event)));
    hookreg_add_init_fn(sd, events_init);
    hookreg_add_resume_fn(sd, events_resume);
    hookreg_add_suspend_fn(sd, events_suspend);
    hookreg_add_uninstall_fn(sd, events_uninstall);
    return sim_install_done(sd, module,
                            "event queue allocated; init, resume, suspend and uninstall hooks");
}
