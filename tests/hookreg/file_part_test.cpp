// The file part that assertion reports name, and the report as the framework
// receives it.
#include <regex>

#include "hookreg-file-part.h"
#include "registry_fixture.h"

namespace {

struct PathCase {
    const char *path;
    int start; // where the file part starts
};

class FilePart : public ::testing::TestWithParam<PathCase> {};

TEST_P(FilePart, StartsAfterLastSlashBeforeFirstColon) {
    const char *path = GetParam().path;
    EXPECT_EQ(hookreg_detail::file_part(path), path + GetParam().start) << path;
}

INSTANTIATE_TEST_SUITE_P(Paths, FilePart,
                         ::testing::Values(PathCase{"/w/src/unit", 7}, PathCase{"unit", 0},
                                           PathCase{"w/a:b/unit", 2}, PathCase{"d:/w/unit", 0},
                                           PathCase{"sim/common/hookreg.cpp", 11},
                                           PathCase{"dir/", 4}, PathCase{"", 0}));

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
