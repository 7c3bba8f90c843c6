// SPDX-License-Identifier: Apache-2.0
// Hooks for the registry's tests, named by a letter: each logs "<list> <letter>"
// when it runs. The lists are addressed by kind so that one test covers all five.
#ifndef TESTS_HOOKREG_HOOKS_H
#define TESTS_HOOKREG_HOOKS_H

#include "sim-base.h"

#include <string>
#include <vector>

enum class List { init, resume, suspend, info, uninstall };

const char *name_of(List list);
// Whether the list's hooks run in the order of adding (init, resume, info).
bool runs_in_order_of_adding(List list);

// Adds the hook named `letter` ('A' to 'D') to the list.
void add_hook(List list, SIM_DESC sd, char letter);
// Adds the hook 'X', which when it first runs adds hook 'D' to its own list.
void add_self_extending_hook(List list, SIM_DESC sd);
// Runs the list: init, resume and suspend return their result; info (with
// `verbose`) and uninstall return SIM_RC_OK.
SIM_RC run(List list, SIM_DESC sd, int verbose = 0);

// The result of the hook `letter` from now on; SIM_RC_OK unless set. Letters
// outside 'A' to 'D' are refused.
void set_result(char letter, SIM_RC result);
// The verbose argument of each info hook call 'A' to 'D', in order.
std::vector<int> &verbose_seen();
// Forgets results, verbose arguments and whether 'X' has run.
void reset_hooks();

#endif
