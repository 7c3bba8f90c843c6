// SPDX-License-Identifier: Apache-2.0
// A descriptor of one processor on the test stand-in of the framework. Each test
// ends with the registry uninstalled, the processor names freed and every block
// from zalloc freed, but those that the test expects to be lost.
#ifndef TESTS_HOOKREG_REGISTRY_FIXTURE_H
#define TESTS_HOOKREG_REGISTRY_FIXTURE_H

#include "hooks.h"
#include "standin/standin.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Log = std::vector<std::string>;

class Registry : public ::testing::Test {
  protected:
    sim_state state{};
    SIM_DESC sd = &state;
    // Blocks that a test loses on purpose: the node that an add operation had
    // allocated when its assertion failed.
    int expected_lost_blocks = 0;

    void SetUp() override {
        standin::reset();
        reset_hooks();
        STATE_MAGIC(sd) = SIM_MAGIC_NUMBER;
    }

    void TearDown() override {
        STATE_MAGIC(sd) = SIM_MAGIC_NUMBER;
        if (STATE_MODULES(sd) != nullptr)
            hookreg_uninstall(sd);
        for (sim_cpu &cpu : state.cpu)
            if (CPU_NAME(&cpu) != standin::poison())
                std::free(const_cast<char *>(CPU_NAME(&cpu)));
        EXPECT_EQ(standin::free_live_blocks(), expected_lost_blocks)
            << "blocks from zalloc left unfreed at the end";
    }

    void install() {
        ASSERT_EQ(hookreg_install(sd), SIM_RC_OK);
        standin::log().clear();
    }

    static Log &log() { return standin::log(); }
};

#endif
