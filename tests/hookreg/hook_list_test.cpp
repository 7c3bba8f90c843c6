// SPDX-License-Identifier: Apache-2.0
// The five hook lists: the order in which each runs its hooks, the end of a run
// at the first failure, hooks added during a run, and what uninstallation frees.
#include "registry_fixture.h"

namespace {

constexpr List all_lists[] = {List::init, List::resume, List::suspend, List::info, List::uninstall};

std::string list_name(const ::testing::TestParamInfo<List> &info) {
    return name_of(info.param);
}

Log entries(List list, const std::string &letters) {
    Log log;
    for (char letter : letters)
        log.push_back(std::string(name_of(list)) + " " + letter);
    return log;
}

class EachList : public Registry, public ::testing::WithParamInterface<List> {
  protected:
    void SetUp() override {
        Registry::SetUp();
        install();
    }

    void add(const std::string &letters) {
        for (char letter : letters)
            add_hook(GetParam(), sd, letter);
    }

    // Adds the hooks so that a run calls them in the order of `letters`.
    void add_in_run_order(const std::string &letters) {
        add(runs_in_order_of_adding(GetParam()) ? letters
                                                : std::string(letters.rbegin(), letters.rend()));
    }
};

using ListOrder = EachList;

TEST_P(ListOrder, EndListsRunInOrderOfAddingFrontListsReversedTwiceAddedRunsTwice) {
    add("ABCA");
    ASSERT_EQ(run(GetParam(), sd), SIM_RC_OK);
    EXPECT_EQ(log(), entries(GetParam(), runs_in_order_of_adding(GetParam()) ? "ABCA" : "ACBA"));
}

TEST_P(ListOrder, EmptyListRunsNothing) {
    EXPECT_EQ(run(GetParam(), sd), SIM_RC_OK);
    EXPECT_EQ(log(), Log{});
}

INSTANTIATE_TEST_SUITE_P(Lists, ListOrder, ::testing::ValuesIn(all_lists), list_name);

// A hook that adds a hook to its own list during a run.
struct ExtendingCase {
    List list;
    const char *first_run;
    const char *second_run; // "" where the registry is gone after the first
};

class HookAddedDuringRun : public Registry, public ::testing::WithParamInterface<ExtendingCase> {};

TEST_P(HookAddedDuringRun, RunsInSameRunOnlyWhenAddedBehind) {
    const ExtendingCase c = GetParam();
    install();
    // X stands last in end lists and first in front lists: a run reaches the new
    // hook only if it reads X's successor after X returned.
    if (runs_in_order_of_adding(c.list)) {
        add_hook(c.list, sd, 'A');
        add_self_extending_hook(c.list, sd);
    } else {
        add_self_extending_hook(c.list, sd);
        add_hook(c.list, sd, 'A');
    }
    ASSERT_EQ(run(c.list, sd), SIM_RC_OK);
    EXPECT_EQ(log(), entries(c.list, c.first_run));
    if (*c.second_run != '\0') {
        log().clear();
        ASSERT_EQ(run(c.list, sd), SIM_RC_OK);
        EXPECT_EQ(log(), entries(c.list, c.second_run));
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, HookAddedDuringRun,
                         ::testing::Values(ExtendingCase{List::init, "AXD", "AXD"},
                                           ExtendingCase{List::resume, "AXD", "AXD"},
                                           ExtendingCase{List::info, "AXD", "AXD"},
                                           ExtendingCase{List::suspend, "AX", "DAX"},
                                           // Not run, and freed with the rest.
                                           ExtendingCase{List::uninstall, "AX", ""}),
                         [](const auto &info) { return std::string(name_of(info.param.list)); });

// The first failing hook ends the run; nothing before it is undone and the next
// run starts again from the head.
struct FailureCase {
    List list;
    int result; // any value but SIM_RC_OK fails
};

class RunFailure : public Registry, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RunFailure, EndsRunAtFailingHookEveryRunFromHead) {
    const FailureCase c = GetParam();
    install();
    const std::string order = "ABC";
    for (char letter : runs_in_order_of_adding(c.list) ? order : std::string("CBA"))
        add_hook(c.list, sd, letter);
    set_result('B', static_cast<SIM_RC>(c.result));
    EXPECT_EQ(run(c.list, sd), SIM_RC_FAIL);
    EXPECT_EQ(run(c.list, sd), SIM_RC_FAIL);
    EXPECT_EQ(log(), entries(c.list, "ABAB"));
}

INSTANTIATE_TEST_SUITE_P(
    Results, RunFailure,
    ::testing::Values(FailureCase{List::init, SIM_RC_FAIL}, FailureCase{List::init, 2},
                      FailureCase{List::init, -1}, FailureCase{List::resume, SIM_RC_FAIL},
                      FailureCase{List::resume, 2}, FailureCase{List::resume, -1},
                      FailureCase{List::suspend, SIM_RC_FAIL}, FailureCase{List::suspend, 2},
                      FailureCase{List::suspend, -1}),
    [](const auto &info) {
        const int r = info.param.result;
        return std::string(name_of(info.param.list)) + "_" +
               (r < 0 ? "minus" + std::to_string(-r) : std::to_string(r));
    });

TEST_F(Registry, InfoHooksGetVerboseUnchanged) {
    install();
    add_hook(List::info, sd, 'A');
    add_hook(List::info, sd, 'B');
    for (int verbose : {0, 1, 7, -3})
        hookreg_info(sd, verbose);
    EXPECT_EQ(verbose_seen(), (std::vector<int>{0, 0, 1, 1, 7, 7, -3, -3}));
}

// What the uninstall hooks find, and in which order everything is then freed.
struct Snapshot {
    bool installed;
    int init, resume, suspend, uninstall, info;
};
Snapshot seen_by_uninstall_hook;

template <typename Node>
int length(const Node *node) {
    int n = 0;
    for (; node != nullptr; node = node->next)
        ++n;
    return n;
}

template <typename Node>
void append_nodes(std::vector<void *> &order, Node *node) {
    for (; node != nullptr; node = node->next)
        order.push_back(node);
}

void inspecting_uninstall_hook(SIM_DESC sd) {
    const module_list *lists = STATE_MODULES(sd);
    if (lists == nullptr)
        return;
    seen_by_uninstall_hook = {true,
                              length(lists->init_list),
                              length(lists->resume_list),
                              length(lists->suspend_list),
                              length(lists->uninstall_list),
                              length(lists->info_list)};
}

TEST_F(Registry, UninstallRunsHooksOnIntactListsThenFreesListByList) {
    install();
    for (char letter : std::string("AB")) {
        add_hook(List::init, sd, letter);
        add_hook(List::suspend, sd, letter);
        add_hook(List::info, sd, letter);
    }
    add_hook(List::resume, sd, 'A');
    hookreg_add_uninstall_fn(sd, inspecting_uninstall_hook);
    add_hook(List::uninstall, sd, 'A');

    module_list *lists = STATE_MODULES(sd);
    std::vector<void *> expected;
    append_nodes(expected, lists->init_list);
    append_nodes(expected, lists->resume_list);
    append_nodes(expected, lists->suspend_list);
    append_nodes(expected, lists->uninstall_list);
    append_nodes(expected, lists->info_list);
    expected.push_back(lists);

    seen_by_uninstall_hook = {};
    hookreg_uninstall(sd);
    EXPECT_EQ(log(), entries(List::uninstall, "A")); // the other hook only looked
    EXPECT_TRUE(seen_by_uninstall_hook.installed);
    EXPECT_EQ(seen_by_uninstall_hook.init, 2);
    EXPECT_EQ(seen_by_uninstall_hook.resume, 1);
    EXPECT_EQ(seen_by_uninstall_hook.suspend, 2);
    EXPECT_EQ(seen_by_uninstall_hook.uninstall, 2);
    EXPECT_EQ(seen_by_uninstall_hook.info, 2);
    EXPECT_EQ(STATE_MODULES(sd), nullptr);
    EXPECT_EQ(standin::freed_in_order(), expected);
}

} // namespace
