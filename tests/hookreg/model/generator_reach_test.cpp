// SPDX-License-Identifier: Apache-2.0
// The seeds of the test run bring the model into every situation that the
// registry's rules single out; a generator that lost one would leave it
// untested without any test failing.
#include "step_generator.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace hookreg_check;

// Measures what the generated sequences cover. The names that `situations_of` gives for each
// seed's sequence are merged into one set, and every name built by `wanted_situations` must be in
// it. The names are compared as whole strings, so a change of wording on either side shows up as a
// situation never reached. A second test checks that a sequence depends on its seed and can be
// repeated.
constexpr const char magic_text[] = "STATE_MAGIC (sd) == SIM_MAGIC_NUMBER";

std::set<std::string> wanted_situations() {
    std::set<std::string> wanted = {
        "a failed add loses its node",
        "init run reaches a hook added during the run",
        "resume run reaches a hook added during the run",
        "info run reaches a hook added during the run",
        "suspend run passes over hooks added at its front",
        "uninstall run passes over hooks added at its front",
        "uninstall frees hooks added by uninstall hooks",
        "install fails with a result 0",
        "install fails with a result other than 0 and 1",
        "failed install runs uninstall hooks",
        "both descriptors installed",
        "my_name is all of myname",
        "my_name is empty after a trailing '/'",
        "my_name follows the last '/'",
        "asprintf fails",
        "post-argv start-up fails in an init hook",
    };
    for (int p = 1; p <= install_positions; ++p)
        wanted.insert("install fails at module " + std::to_string(p));
    // Two results for each of three lists, six names in all. Info and uninstall hooks return
    // nothing, so they cannot stop a run.
    for (List list : {List::init, List::resume, List::suspend}) {
        for (const char *result : {"0", "other than 0 and 1"}) {
            wanted.insert(std::string(list_name(list)) + " run stops at a hook returning " +
                          result);
        }
    }
    for (List list : all_lists) {
        wanted.insert(std::string(list_name(list)) + " hook adds to " + list_name(list) +
                      " while it runs");
    }
    // These operations need an installed registry, so their state report is the "!= NULL" one.
    // Each adds three names to the set.
    const char *needing_installed[] = {
        "hookreg_add_init_fn", "hookreg_add_resume_fn",    "hookreg_add_suspend_fn",
        "hookreg_add_info_fn", "hookreg_add_uninstall_fn", "hookreg_init",
        "hookreg_resume",      "hookreg_suspend",          "hookreg_info",
        "hookreg_uninstall",   "sim_post_argv_init"};
    for (const char *op : needing_installed) {
        wanted.insert(std::string(op) + " reports STATE_MODULES (sd) != NULL");
        wanted.insert(std::string(op) + " reports " + magic_text);
        // Both conditions are broken here and the report still names the magic, which is checked
        // first.
        wanted.insert(std::string(op) + " reports " + magic_text +
                      " with the registry state wrong too");
    }
    // These two need the registry absent, hence the opposite state text.
    for (const char *op : {"hookreg_install", "sim_pre_argv_init"}) {
        wanted.insert(std::string(op) + " reports STATE_MODULES (sd) == NULL");
        wanted.insert(std::string(op) + " reports " + magic_text);
        wanted.insert(std::string(op) + " reports " + magic_text +
                      " with the registry state wrong too");
    }
    return wanted;
}

TEST(GeneratedSequences, ReachEverySituation) {
    std::set<std::string> reached;
    // Seeds count from 1 up to and including the configured number, so lowering that number or the
    // steps can leave situations unreached.
    for (int seed = 1; seed <= HOOKREG_MODEL_SEQUENCES; ++seed)
        reached.merge(situations_of(generate(seed, HOOKREG_MODEL_STEPS)));
    // EXPECT rather than ASSERT lets one run list all the missing situations. Names reached but
    // not wanted are ignored.
    for (const std::string &situation : wanted_situations())
        EXPECT_TRUE(reached.count(situation)) << "never reached: " << situation;
}

TEST(GeneratedSequences, SameSeedSameSequence) {
    const Sequence a = generate(77, HOOKREG_MODEL_STEPS);
    const Sequence b = generate(77, HOOKREG_MODEL_STEPS);
    EXPECT_EQ(describe(a), describe(b));
    // Without this, a generator that ignored its seed would pass the comparison above.
    EXPECT_NE(describe(a), describe(generate(78, HOOKREG_MODEL_STEPS)));
}

} // namespace
