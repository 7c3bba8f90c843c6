// SPDX-License-Identifier: Apache-2.0
// The registry's two path scanners side by side, on the same paths: the file
// part that assertion reports name stops at the first ':', the program name does
// not. And the report as the framework receives it.
#include "hookreg-path-parts.h"
#include "registry_fixture.h"

#include <regex>

namespace {

struct PathCase {
    const char *path;
    int file_start;    // where the reported file name starts
    int program_start; // where the program name starts
};

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, ReportedFileNameStartsAfterLastSlashBeforeFirstColon) {
    const char *path = GetParam().path;
    EXPECT_EQ(hookreg_detail::reported_file_name(path), path + GetParam().file_start) << path;
}

TEST_P(PathParts, ProgramNameStartsAfterLastSlashOfWholePath) {
    const char *path = GetParam().path;
    EXPECT_EQ(hookreg_detail::program_name(path), path + GetParam().program_start) << path;
}

INSTANTIATE_TEST_SUITE_P(Paths, PathParts,
                         ::testing::Values(PathCase{"/w/src/unit", 7, 7}, PathCase{"unit", 0, 0},
                                           PathCase{"w/a:b/unit", 2, 6},
                                           PathCase{"d:/w/unit", 0, 5},
                                           PathCase{"sim/common/hookreg.cpp", 11, 11},
                                           PathCase{"dir/", 4, 4}, PathCase{"", 0, 0}));

// The registry's own report: the base name of its source, a line, the text.
TEST_F(Registry, ReportNamesSourceLineAndExpressionToFramework) {
    const auto report = standin::report_of([&] { hookreg_init(sd); });
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->sd, sd);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(report->message, m,
                                 std::regex(R"(hookreg\.cpp:([1-9][0-9]*): assertion failed - )"
                                            R"(STATE_MODULES \(sd\) != NULL)")))
        << report->message;
}

} // namespace
