// SPDX-License-Identifier: Apache-2.0
// Installation of the eight modules in table order, and the undo of a failed one.
#include "registry_fixture.h"

namespace {

Log installs_then_uninstalls(int installed, int uninstalled_from) {
    Log log;
    for (int i = 1; i <= installed; ++i)
        log.push_back("install " + std::to_string(i));
    for (int i = uninstalled_from; i >= 1; --i)
        log.push_back("uninstall " + std::to_string(i));
    return log;
}

bool lists_existed_during_install;

void look_at_lists(SIM_DESC sd) {
    lists_existed_during_install = STATE_MODULES(sd) != nullptr;
}

TEST_F(Registry, InstallCallsAllEightInTableOrderAndRunsNoHook) {
    standin::set_modules_add_uninstall_hooks(true);
    lists_existed_during_install = false;
    // Module 1 adds the hooks while the installation is still going on. Had one of them run, its
    // line, such as "init A", would break the exact log comparison below.
    standin::install(1).during = [](SIM_DESC sd) {
        look_at_lists(sd);
        add_hook(List::init, sd, 'A');
        add_hook(List::resume, sd, 'A');
        add_hook(List::suspend, sd, 'A');
        add_hook(List::info, sd, 'A');
    };
    EXPECT_EQ(hookreg_install(sd), SIM_RC_OK);
    EXPECT_TRUE(lists_existed_during_install);
    EXPECT_EQ(log(), installs_then_uninstalls(8, 0));
    ASSERT_NE(STATE_MODULES(sd), nullptr);
    // Shows that the hook was really added, so its absence from the log means that it did not run.
    EXPECT_NE(STATE_MODULES(sd)->init_list, nullptr);
}

struct InstallFailure {
    int position;
    // An int, so that cases can hold values such as 2 and -1 that differ from the named results.
    int result;
};

class FailedInstall : public Registry, public ::testing::WithParamInterface<InstallFailure> {};

// Every module adds an uninstall hook before it returns, the failing one too.
TEST_P(FailedInstall, StopsThereAndUndoesEveryModuleInReverse) {
    const InstallFailure f = GetParam();
    standin::set_modules_add_uninstall_hooks(true);
    standin::install(f.position).result = static_cast<SIM_RC>(f.result);
    // The caller gets SIM_RC_FAIL even where the module returned 2 or -1.
    EXPECT_EQ(hookreg_install(sd), SIM_RC_FAIL);
    EXPECT_EQ(log(), installs_then_uninstalls(f.position, f.position));
    EXPECT_EQ(STATE_MODULES(sd), nullptr);
    EXPECT_EQ(standin::free_live_blocks(), 0) << "the undo left blocks behind";
}

INSTANTIATE_TEST_SUITE_P(
    Positions, FailedInstall,
    ::testing::Values(InstallFailure{1, SIM_RC_FAIL}, InstallFailure{2, SIM_RC_FAIL},
                      InstallFailure{3, SIM_RC_FAIL}, InstallFailure{4, SIM_RC_FAIL},
                      InstallFailure{5, SIM_RC_FAIL}, InstallFailure{6, SIM_RC_FAIL},
                      InstallFailure{7, SIM_RC_FAIL}, InstallFailure{8, SIM_RC_FAIL},
                      InstallFailure{4, 2}, InstallFailure{8, -1}),
    [](const auto &info) {
        // Test names may not contain a minus sign, so position 8 with -1 becomes
        // "at_8_result_minus1".
        const int r = info.param.result;
        return "at_" + std::to_string(info.param.position) + "_result_" +
               (r < 0 ? "minus" + std::to_string(-r) : std::to_string(r));
    });

TEST_F(Registry, InstallAfterFailedInstallStartsAfresh) {
    standin::install(3).result = SIM_RC_FAIL;
    ASSERT_EQ(hookreg_install(sd), SIM_RC_FAIL);
    standin::install(3).result = SIM_RC_OK;
    // Drops the lines of the failed attempt, so that the comparison covers the second one alone.
    log().clear();
    EXPECT_EQ(hookreg_install(sd), SIM_RC_OK);
    EXPECT_EQ(log(), installs_then_uninstalls(8, 0));
}

} // namespace
