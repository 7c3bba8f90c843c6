// SPDX-License-Identifier: Apache-2.0
// Every operation checks the magic first and then the state of the registry that
// it needs; each check's report names the line of that check in the operation's
// source, found there at test time, and nothing of the operation happens after a
// failed check.
#include "registry_fixture.h"

#include <fstream>
#include <regex>

namespace {

constexpr const char magic_text[] = "STATE_MAGIC (sd) == SIM_MAGIC_NUMBER";
constexpr const char installed_text[] = "STATE_MODULES (sd) != NULL";
constexpr const char absent_text[] = "STATE_MODULES (sd) == NULL";

SIM_RC hook(SIM_DESC) {
    return SIM_RC_OK;
}
void uninstall_hook(SIM_DESC) {}
void info_hook(SIM_DESC, int) {}

struct Operation {
    const char *name;
    void (*call)(SIM_DESC);
    bool needs_installed; // otherwise it needs the registry absent
    bool allocates_first; // an add operation: its node precedes the checks
};

const Operation operations[] = {
    {"hookreg_add_init_fn", [](SIM_DESC sd) { hookreg_add_init_fn(sd, hook); }, true, true},
    {"hookreg_add_resume_fn", [](SIM_DESC sd) { hookreg_add_resume_fn(sd, hook); }, true, true},
    {"hookreg_add_suspend_fn", [](SIM_DESC sd) { hookreg_add_suspend_fn(sd, hook); }, true, true},
    {"hookreg_add_uninstall_fn", [](SIM_DESC sd) { hookreg_add_uninstall_fn(sd, uninstall_hook); },
     true, true},
    {"hookreg_add_info_fn", [](SIM_DESC sd) { hookreg_add_info_fn(sd, info_hook); }, true, true},
    {"hookreg_init", [](SIM_DESC sd) { hookreg_init(sd); }, true, false},
    {"hookreg_resume", [](SIM_DESC sd) { hookreg_resume(sd); }, true, false},
    {"hookreg_suspend", [](SIM_DESC sd) { hookreg_suspend(sd); }, true, false},
    {"hookreg_info", [](SIM_DESC sd) { hookreg_info(sd, 1); }, true, false},
    {"hookreg_uninstall", [](SIM_DESC sd) { hookreg_uninstall(sd); }, true, false},
    {"sim_post_argv_init", [](SIM_DESC sd) { sim_post_argv_init(sd); }, true, false},
    {"hookreg_install", [](SIM_DESC sd) { hookreg_install(sd); }, false, false},
    {"sim_pre_argv_init", [](SIM_DESC sd) { sim_pre_argv_init(sd, "/usr/bin/prog"); }, false,
     false},
};

// The lines of the registry's source that hold the definition of `function`, and
// the lines of its own two checks there: the magic's, and the first check of the
// registry's state after it, the call of `state_check`.
struct Body {
    int first = 0, last = 0;
    int magic_check = 0, state_check = 0;
};

Body body_of(const std::string &function, const std::string &state_check) {
    std::ifstream source(HOOKREG_SOURCE);
    const std::regex head("^[A-Za-z].*\\b" + function + "\\(SIM_DESC sd");
    const std::regex magic_call(R"(^\s*assert_valid\(sd\);$)");
    const std::regex state_call("^\\s*" + state_check + "\\(sd\\);$");
    Body body;
    std::string line;
    for (int number = 1; std::getline(source, line); ++number) {
        if (body.first == 0) {
            if (std::regex_search(line, head))
                body.first = number;
        } else if (line == "}") {
            body.last = number;
            break;
        } else if (body.magic_check == 0) {
            if (std::regex_match(line, magic_call))
                body.magic_check = number;
        } else if (body.state_check == 0 && std::regex_match(line, state_call)) {
            body.state_check = number;
        }
    }
    return body;
}

class Checks : public Registry, public ::testing::WithParamInterface<Operation> {
  protected:
    // A registry in the state that the operation refuses: absent after an
    // uninstallation, or installed.
    void refused_registry_state() {
        install();
        if (GetParam().needs_installed)
            hookreg_uninstall(sd);
        log().clear();
    }

    // Runs the operation, which must end in a report of `text` for this
    // descriptor, and returns the line reported.
    int reported_line(const char *text) {
        const std::size_t blocks_before = standin::blocks().size();
        const auto report = standin::report_of([&] { GetParam().call(sd); });
        if (!report) {
            ADD_FAILURE() << GetParam().name << " returned instead of reporting " << text;
            return 0;
        }
        EXPECT_EQ(report->sd, sd);
        std::smatch m;
        const std::regex form(R"(hookreg\.cpp:([0-9]+): assertion failed - (.*))");
        if (!std::regex_match(report->message, m, form)) {
            ADD_FAILURE() << "report reads " << report->message;
            return 0;
        }
        EXPECT_EQ(m[2], text);
        // Nothing of the operation but an add operation's node has happened.
        EXPECT_EQ(log(), Log{});
        EXPECT_EQ(standin::blocks().size() - blocks_before, GetParam().allocates_first ? 1u : 0u);
        EXPECT_EQ(STATE_MY_NAME(sd), nullptr);
        EXPECT_EQ(CPU_STATE(STATE_CPU(sd, 0)), nullptr);
        return std::stoi(m[1]);
    }
};

TEST_P(Checks, MagicFirstThenRegistryStateEachOnItsOwnLine) {
    refused_registry_state();
    STATE_MAGIC(sd) = 0x2424;
    const int magic_line = reported_line(magic_text);
    STATE_MAGIC(sd) = SIM_MAGIC_NUMBER;
    const int state_line = reported_line(GetParam().needs_installed ? installed_text : absent_text);

    const Body body =
        body_of(GetParam().name, GetParam().needs_installed ? "assert_registry_installed"
                                                            : "assert_registry_absent");
    ASSERT_NE(body.last, 0) << "no definition of " << GetParam().name << " in " << HOOKREG_SOURCE;
    EXPECT_GT(magic_line, body.first);
    EXPECT_GT(state_line, magic_line);
    EXPECT_LT(state_line, body.last);
    // Each report names the very line of its check, not a neighbour.
    ASSERT_NE(body.state_check, 0) << "no checks found in " << GetParam().name;
    EXPECT_EQ(magic_line, body.magic_check);
    EXPECT_EQ(state_line, body.state_check);
    if (GetParam().allocates_first)
        expected_lost_blocks = 2;
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, Checks, ::testing::ValuesIn(operations),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
