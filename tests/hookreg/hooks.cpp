// SPDX-License-Identifier: Apache-2.0
#include "hooks.h"

#include "standin/standin.h"

#include <stdexcept>

namespace {

// Supplies the hooks that the registry's tests add, one template instance per list and letter,
// because a plain function pointer has no room to carry the letter it should log. The add
// functions choose an instance and hand it to the registry's add call for that list, and `run`
// starts the list. Hooks write to the shared log and read the state below, which outlives a test,
// so `reset_hooks` has to come between tests; it leaves the log alone.
SIM_RC results[4];
bool extended;

// Maps 'A' to 0 and 'D' to 3. 'X' throws as well, so its result cannot be set.
int slot(char letter) {
    if (letter < 'A' || letter > 'D')
        throw std::invalid_argument("hook letters are A to D");
    return letter - 'A';
}

void note(List list, char letter) {
    standin::log().push_back(std::string(name_of(list)) + " " + letter);
}

template <List L, char Letter>
SIM_RC run_hook(SIM_DESC) {
    note(L, Letter);
    // Read when the hook runs, so `set_result` also affects hooks already added, and in init,
    // resume and suspend alike.
    return results[slot(Letter)];
}

template <char Letter>
void uninstall_hook(SIM_DESC) {
    note(List::uninstall, Letter);
}

template <char Letter>
void info_hook(SIM_DESC, int verbose) {
    note(List::info, Letter);
    verbose_seen().push_back(verbose);
}

template <List L>
SIM_RC extending_run_hook(SIM_DESC sd) {
    note(L, 'X');
    // One flag serves all five lists: 'X' adds a single 'D' until the next reset. A second suspend
    // run therefore logs D, A, X and not a further D.
    if (!extended) {
        extended = true;
        add_hook(L, sd, 'D');
    }
    return SIM_RC_OK;
}

void extending_uninstall_hook(SIM_DESC sd) {
    extending_run_hook<List::uninstall>(sd);
}
// Leaves `verbose_seen` untouched, unlike the lettered info hooks.
void extending_info_hook(SIM_DESC sd, int) {
    extending_run_hook<List::info>(sd);
}

template <char Letter>
void add_letter(List list, SIM_DESC sd) {
    switch (list) {
    case List::init:
        return hookreg_add_init_fn(sd, run_hook<List::init, Letter>);
    case List::resume:
        return hookreg_add_resume_fn(sd, run_hook<List::resume, Letter>);
    case List::suspend:
        return hookreg_add_suspend_fn(sd, run_hook<List::suspend, Letter>);
    case List::info:
        return hookreg_add_info_fn(sd, info_hook<Letter>);
    case List::uninstall:
        return hookreg_add_uninstall_fn(sd, uninstall_hook<Letter>);
    }
}

} // namespace

const char *name_of(List list) {
    constexpr const char *names[] = {"init", "resume", "suspend", "info", "uninstall"};
    // The names stand in the order of the enumerators; a change to `List` must be repeated there.
    return names[static_cast<int>(list)];
}

bool runs_in_order_of_adding(List list) {
    return list == List::init || list == List::resume || list == List::info;
}

void add_hook(List list, SIM_DESC sd, char letter) {
    // Turns the run-time letter into a template argument. `slot` throws for other letters, so the
    // default case means 'D' alone.
    switch (slot(letter)) {
    case 0:
        return add_letter<'A'>(list, sd);
    case 1:
        return add_letter<'B'>(list, sd);
    case 2:
        return add_letter<'C'>(list, sd);
    default:
        return add_letter<'D'>(list, sd);
    }
}

void add_self_extending_hook(List list, SIM_DESC sd) {
    switch (list) {
    case List::init:
        return hookreg_add_init_fn(sd, extending_run_hook<List::init>);
    case List::resume:
        return hookreg_add_resume_fn(sd, extending_run_hook<List::resume>);
    case List::suspend:
        return hookreg_add_suspend_fn(sd, extending_run_hook<List::suspend>);
    case List::info:
        return hookreg_add_info_fn(sd, extending_info_hook);
    case List::uninstall:
        return hookreg_add_uninstall_fn(sd, extending_uninstall_hook);
    }
}

SIM_RC run(List list, SIM_DESC sd, int verbose) {
    switch (list) {
    case List::init:
        return hookreg_init(sd);
    case List::resume:
        return hookreg_resume(sd);
    case List::suspend:
        return hookreg_suspend(sd);
    case List::info:
        hookreg_info(sd, verbose);
        return SIM_RC_OK;
    case List::uninstall:
        hookreg_uninstall(sd);
        return SIM_RC_OK;
    }
    // Reached only with a value that is no enumerator of `List`.
    return SIM_RC_FAIL;
}

void set_result(char letter, SIM_RC result) {
    results[slot(letter)] = result;
}

std::vector<int> &verbose_seen() {
    static std::vector<int> seen;
    return seen;
}

void reset_hooks() {
    verbose_seen().clear();
    // Assigned by name, since static storage starts as zero whatever value SIM_RC_OK has.
    for (auto &r : results)
        r = SIM_RC_OK;
    extended = false;
}
