// SPDX-License-Identifier: Apache-2.0
// Start-up before and after the command line: program and processor names, the
// default configuration, the installation, the processor binding, the init hooks.
#include "registry_fixture.h"

namespace {

// The full log of a successful sim_pre_argv_init: ten entries, with the installs in table order.
Log asprintf_config_and_installs() {
    Log log{"asprintf cpu%d", "config"};
    for (int i = 1; i <= 8; ++i)
        log.push_back("install " + std::to_string(i));
    return log;
}

struct NameCase {
    const char *myname;
    int start; // where my_name starts in myname
};

// Registry already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ProgramName : public Registry, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ProgramName, PointsIntoCallersStringAfterLastSlash) {
    const char *myname = GetParam().myname;
    ASSERT_EQ(sim_pre_argv_init(sd, myname), SIM_RC_OK);
    // Compares addresses, not text: a copy of the name would fail even with the same letters.
    EXPECT_EQ(STATE_MY_NAME(sd), myname + GetParam().start);
}

// "run/" starts at 4, its terminating null, so the name is empty. "a:b/c" also gives 4, which
// shows that a colon does not end the search for the last slash.
INSTANTIATE_TEST_SUITE_P(Names, ProgramName,
                         ::testing::Values(NameCase{"/usr/bin/prog", 9}, NameCase{"prog", 0},
                                           NameCase{"run/", 4}, NameCase{"", 0},
                                           NameCase{"a:b/c", 4}));

TEST_F(Registry, PreArgvNamesProcessorThenConfiguresThenInstallsRunningNoHook) {
    // Module 2 registers an init hook during the installation. Had start-up run it, the log would
    // hold an entry beyond the expected ten.
    standin::install(2).during = [](SIM_DESC sd) { add_hook(List::init, sd, 'A'); };
    EXPECT_EQ(sim_pre_argv_init(sd, "./sim"), SIM_RC_OK);
    EXPECT_STREQ(CPU_NAME(STATE_CPU(sd, 0)), "cpu0");
    EXPECT_EQ(log(), asprintf_config_and_installs());
    EXPECT_NE(STATE_MODULES(sd), nullptr);
}

TEST_F(Registry, PreArgvWithoutProcessorNameStopsBeforeConfiguration) {
    standin::set_asprintf_fails(true);
    const char *myname = "/bin/sim";
    EXPECT_EQ(sim_pre_argv_init(sd, myname), SIM_RC_FAIL);
    // The program name is set before asprintf is called, so it survives the failure: 5 is the
    // index after the last slash.
    EXPECT_EQ(STATE_MY_NAME(sd), myname + 5);
    EXPECT_EQ(CPU_NAME(STATE_CPU(sd, 0)), nullptr) << "asprintf's out-argument was kept";
    EXPECT_EQ(log(), Log{"asprintf cpu%d"});
    EXPECT_EQ(STATE_MODULES(sd), nullptr);
}

TEST_F(Registry, PreArgvWithFailedInstallKeepsProcessorName) {
    standin::set_modules_add_uninstall_hooks(true);
    standin::install(2).result = SIM_RC_FAIL;
    EXPECT_EQ(sim_pre_argv_init(sd, "sim"), SIM_RC_FAIL);
    // Module 2 registered its uninstall hook before it failed, so both hooks run, the latest
    // first, and modules 3 to 8 are never called.
    EXPECT_EQ(log(), (Log{"asprintf cpu%d", "config", "install 1", "install 2", "uninstall 2",
                          "uninstall 1"}));
    EXPECT_EQ(STATE_MODULES(sd), nullptr);
    // The name outlives the failed installation; the fixture frees it in TearDown.
    EXPECT_STREQ(CPU_NAME(STATE_CPU(sd, 0)), "cpu0");
}

// What an init hook sees of processor 0 when it runs.
SIM_DESC cpu_state_at_init;
// Globals, because a hook receives only the descriptor and has nowhere else to leave what it saw.
int cpu_index_at_init;

SIM_RC binding_init_hook(SIM_DESC sd) {
    cpu_state_at_init = CPU_STATE(STATE_CPU(sd, 0));
    cpu_index_at_init = CPU_INDEX(STATE_CPU(sd, 0));
    return SIM_RC_OK;
}

TEST_F(Registry, PostArgvBindsProcessorThenRunsInitHooks) {
    standin::install(1).during = [](SIM_DESC sd) { hookreg_add_init_fn(sd, binding_init_hook); };
    ASSERT_EQ(sim_pre_argv_init(sd, "sim"), SIM_RC_OK);
    add_hook(List::init, sd, 'A');
    // A wrong index on purpose: the 0 that the hook sees must then have been written by
    // sim_post_argv_init before the hooks ran.
    CPU_INDEX(STATE_CPU(sd, 0)) = 5;
    // Values that a correct run cannot leave, so the checks below also fail if the hook was never
    // called.
    cpu_state_at_init = nullptr;
    cpu_index_at_init = -1;
    log().clear();

    EXPECT_EQ(sim_post_argv_init(sd), SIM_RC_OK);
    EXPECT_EQ(cpu_state_at_init, sd);
    EXPECT_EQ(cpu_index_at_init, 0);
    EXPECT_EQ(CPU_STATE(STATE_CPU(sd, 0)), sd);
    // binding_init_hook logs nothing, so the one entry is that of hook A.
    EXPECT_EQ(log(), (Log{"init A"}));
}

extern "C" {
// Declared with C linkage to match definitions in a C source.
extern int c_module_init_calls;
void c_module_install(SIM_DESC sd);
}

TEST_F(Registry, ModuleWrittenInCTakesPartInStartUp) {
    c_module_init_calls = 0;
    // Runs inside install function 5, where a module registers its hooks. The counter must stay 0
    // until sim_post_argv_init and then show exactly one call.
    standin::install(5).during = c_module_install;
    ASSERT_EQ(sim_pre_argv_init(sd, "sim"), SIM_RC_OK);
    EXPECT_EQ(c_module_init_calls, 0);
    EXPECT_EQ(sim_post_argv_init(sd), SIM_RC_OK);
    EXPECT_EQ(c_module_init_calls, 1);
}

TEST_F(Registry, PostArgvWithFailingInitHookLeavesRegistryInstalled) {
    ASSERT_EQ(sim_pre_argv_init(sd, "sim"), SIM_RC_OK);
    add_hook(List::init, sd, 'A');
    add_hook(List::init, sd, 'B');
    // 2 is neither success nor the value expected back: any result but SIM_RC_OK stops the run,
    // and the caller gets SIM_RC_FAIL.
    set_result('A', static_cast<SIM_RC>(2));
    log().clear();
    EXPECT_EQ(sim_post_argv_init(sd), SIM_RC_FAIL);
    // Hooks run in the order in which they were added, so A fails first and B is not reached.
    EXPECT_EQ(log(), (Log{"init A"}));
    EXPECT_NE(STATE_MODULES(sd), nullptr);
}

} // namespace
