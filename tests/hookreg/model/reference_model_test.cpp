// SPDX-License-Identifier: Apache-2.0
// The model on cases worked out by hand from the registry's rules, so that a
// mistake in the model cannot pass for agreement with the registry.
#include "reference_model.h"

#include <gtest/gtest.h>

namespace {

using namespace hookreg_check;
using Log = std::vector<std::string>;

// Every step built here is for descriptor 0, which is why the expected texts below all speak of
// sd0.
Step add(List list, int id) {
    Step step = step_of(Kind::add, 0);
    step.hook = {list, id};
    return step;
}
Step op(Kind o) {
    return step_of(o, 0);
}
// Positions count from 1, so the default 0 names none of them and the install succeeds. A failing
// install needs both arguments, as in install(3, 2).
Step install(int failing_position = 0, int failing_result = 0) {
    Step step = op(Kind::install);
    step.plan.failing_position = failing_position;
    step.plan.failing_result = failing_result;
    return step;
}

TEST(RegistryModel, EndListsRunInOrderOfAddingFrontListsReversed) {
    ReferenceModel model(Pool{});
    model.apply(install());
    // The two lists take turns, so resume gets blocks 1, 3 and 5 and suspend gets 2, 4 and 6. Hook
    // 0 goes in twice because a list keeps duplicates.
    for (int id : {0, 1, 0}) {
        model.apply(add(List::resume, id));
        model.apply(add(List::suspend, id));
    }
    // The five counts stand for init, resume, suspend, info and uninstall. They stay the same
    // throughout because no hook in this pool adds another.
    const std::string sees = " sd0 sees lists 0/3/3/0/0, cpu null 0";
    EXPECT_EQ(model.apply(op(Kind::resume)).log,
              (Log{"resume#0" + sees, "resume#1" + sees, "resume#0" + sees}));
    const Observation suspended = model.apply(op(Kind::suspend));
    EXPECT_EQ(suspended.log, (Log{"suspend#0" + sees, "suspend#1" + sees, "suspend#0" + sees}));
    // Blocks: 0 the module_list, then resume and suspend nodes in turn.
    const auto &suspend_list = suspended.descriptors[0].lists[static_cast<int>(List::suspend)];
    // The log reads 0, 1, 0 in either direction, so only the block numbers prove the reversal: the
    // newest node, block 6, is at the head and the oldest, block 2, at the tail.
    ASSERT_EQ(suspend_list.size(), 3u);
    EXPECT_EQ(suspend_list[0].block, 6);
    EXPECT_EQ(suspend_list[2].block, 2);
}

TEST(RegistryModel, RunStopsAtFirstResultOtherThanOneAndStartsFromHeadAgain) {
    Pool pool;
    // 257 is 256 + 1, so its low byte is 1. A result narrowed to a byte would pass for success and
    // let the run go on to hook 2.
    pool.at({List::init, 1}).result = 257;
    ReferenceModel model(pool);
    model.apply(install());
    for (int id : {0, 1, 2})
        model.apply(add(List::init, id));
    // The second round expects the same log as the first, since a stopped run leaves no position
    // behind to resume from.
    for (int run = 0; run < 2; ++run) {
        const Observation o = model.apply(op(Kind::init));
        EXPECT_EQ(o.outcome, "returned 0");
        const std::string sees = " sd0 sees lists 3/0/0/0/0, cpu null 0";
        EXPECT_EQ(o.log, (Log{"init#0" + sees, "init#1" + sees}));
    }
}

TEST(RegistryModel, RunReachesHooksAddedBehindButNotThoseAddedInFront) {
    Pool pool;
    // Info nodes go on at the back and suspend nodes at the front, so the same kind of adding hook
    // is reached by the walk in one list and missed in the other.
    pool.at({List::info, 4}).adds = HookRef{List::info, 0};
    pool.at({List::suspend, 4}).adds = HookRef{List::suspend, 0};
    ReferenceModel model(pool);
    model.apply(install());
    model.apply(add(List::info, 4));
    model.apply(add(List::suspend, 4));
    Step info = op(Kind::info);
    info.value = -3;
    // Each sees the lists as they are when it is called, before it adds.
    EXPECT_EQ(model.apply(info).log,
              (Log{"info#4 sd0 verbose -3 sees lists 0/0/1/1/0, cpu null 0",
                   "info#0 sd0 verbose -3 sees lists 0/0/1/2/0, cpu null 0"}));
    EXPECT_EQ(model.apply(op(Kind::suspend)).log,
              (Log{"suspend#4 sd0 sees lists 0/0/1/2/0, cpu null 0"}));
    // The run before put suspend#0 at the head, so it now comes first. Both hooks see two suspend
    // nodes, because suspend#4 adds its next one only after its own line is logged.
    EXPECT_EQ(model.apply(op(Kind::suspend)).log,
              (Log{"suspend#0 sd0 sees lists 0/0/2/2/0, cpu null 0",
                   "suspend#4 sd0 sees lists 0/0/2/2/0, cpu null 0"}));
}

TEST(RegistryModel, FailedInstallUndoesInReverseThenFreesListByListThenTheLists) {
    ReferenceModel model(Pool{});
    // The third install function returns 2. Anything but 1 is a failure, and the caller gets 0,
    // not the 2.
    Step step = install(3, 2);
    // adds[0] belongs to position 1 and adds[2] to position 3, the one that fails. What a failing
    // function added before it returned is still undone, so uninstall#2 runs and its block is
    // freed.
    step.plan.adds[0] = {{List::uninstall, 0}, {List::init, 1}};
    step.plan.adds[2] = {{List::uninstall, 2}};
    const Observation o = model.apply(step);
    EXPECT_EQ(o.outcome, "returned 0");
    // Modules exist from the first install function on; the undo sees every list.
    EXPECT_EQ(o.log, (Log{"install 1", "module 1 on sd0 sees lists 0/0/0/0/0, cpu null 0",
                          "install 2", "module 2 on sd0 sees lists 1/0/0/0/1, cpu null 0",
                          "install 3", "module 3 on sd0 sees lists 1/0/0/0/1, cpu null 0",
                          "uninstall#2 sd0 sees lists 1/0/0/0/2, cpu null 0",
                          "uninstall#0 sd0 sees lists 1/0/0/0/2, cpu null 0"}));
    // Blocks 0 module_list, 1 uninstall#0, 2 init#1, 3 uninstall#2.
    EXPECT_EQ(o.freed, (std::vector<int>{2, 3, 1, 0}));
    // One letter stands for each block in order of allocation, in upper case once freed. The order
    // 2, 3, 1, 0 above is the init node, the uninstall nodes from newest to oldest, then the
    // module_list.
    EXPECT_EQ(o.blocks, "MNNN");
    EXPECT_EQ(o.descriptors[0].module_list, -1);
}

TEST(RegistryModel, BrokenMagicIsReportedBeforeTheRegistryStateAndAddLosesItsNode) {
    ReferenceModel model(Pool{});
    Step broken = op(Kind::break_magic);
    // The low 16 bits equal the valid 0x4242, so the check has to compare the whole integer to
    // notice the change.
    broken.value = 0x14242;
    model.apply(broken);
    const Observation o = model.apply(add(List::init, 0));
    // No registry is installed either, so this text also proves that the magic is checked first.
    EXPECT_EQ(o.outcome, "report to sd0: hookreg.cpp:@: assertion failed - STATE_MAGIC (sd) == "
                         "SIM_MAGIC_NUMBER");
    // The lower-case letter is a live node: it was allocated before the assertion failed and never
    // linked into a list.
    EXPECT_EQ(o.blocks, "n");
    model.apply(op(Kind::restore_magic));
    EXPECT_EQ(model.apply(op(Kind::post_argv)).outcome,
              "report to sd0: hookreg.cpp:@: assertion failed - STATE_MODULES (sd) != NULL");
    // No list holds the lost node, so it stays live through the later steps.
    EXPECT_EQ(model.live_blocks(), (std::vector<int>{0}));
}

struct NameCase {
    const char *myname;
    const char *my_name;
};

class ProgramName : public ::testing::TestWithParam<NameCase> {};

// In "/usr/bin/prog" the last slash is at index 8, so the name starts at 9. In "run/" it is at 3,
// and offset 4 is the terminating null, an empty name. Without a slash the offset is 0.
TEST_P(ProgramName, PointsAfterLastSlash) {
    ReferenceModel model(Pool{});
    Step step = op(Kind::pre_argv);
    step.myname = GetParam().myname;
    const Observation o = model.apply(step);
    EXPECT_EQ(o.outcome, "returned 1");
    EXPECT_EQ(o.descriptors[0].my_name, GetParam().my_name);
    EXPECT_EQ(o.descriptors[0].cpu_name, "cpu0 #1");
}

INSTANTIATE_TEST_SUITE_P(RegistryModel, ProgramName,
                         ::testing::Values(NameCase{"/usr/bin/prog", "name 0 + 9"},
                                           NameCase{"prog", "name 0 + 0"},
                                           NameCase{"run/", "name 0 + 4"},
                                           NameCase{"", "name 0 + 0"},
                                           NameCase{"d:/w/unit", "name 0 + 5"}));

TEST(RegistryModel, FailedAsprintfKeepsNameSetAndInstallsNothing) {
    ReferenceModel model(Pool{});
    Step step = op(Kind::pre_argv);
    step.myname = "/bin/sim";
    step.asprintf_fails = true;
    const Observation o = model.apply(step);
    EXPECT_EQ(o.outcome, "returned 0");
    EXPECT_EQ(o.log, Log{"asprintf cpu%d"});
    // The name is set before asprintf is tried, so it survives the failure. The empty block string
    // below shows that the install was never started.
    EXPECT_EQ(o.descriptors[0].my_name, "name 0 + 5");
    EXPECT_EQ(o.descriptors[0].cpu_name, "null");
    EXPECT_EQ(o.blocks, "");
}

TEST(RegistryModel, PostArgvBindsProcessorThenRunsInitHooks) {
    ReferenceModel model(Pool{});
    model.apply(install());
    Step scribble = op(Kind::set_cpu);
    // Puts the wrong descriptor and index into the processor first, so that the values expected
    // below can only come from post_argv.
    scribble.cpu_state = 1;
    scribble.value = 7;
    model.apply(scribble);
    model.apply(add(List::init, 3));
    const Observation o = model.apply(op(Kind::post_argv));
    EXPECT_EQ(o.outcome, "returned 1");
    // The hook already sees cpu sd0 0, which fixes the order: bind the processor, then run the
    // init hooks.
    EXPECT_EQ(o.log, Log{"init#3 sd0 sees lists 1/0/0/0/0, cpu sd0 0"});
    EXPECT_EQ(o.descriptors[0].cpu_state, "sd0");
    EXPECT_EQ(o.descriptors[0].cpu_index, 0);
}

} // namespace
