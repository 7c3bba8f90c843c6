// SPDX-License-Identifier: Apache-2.0
// The line that an assertion report names: it must lie in the body of the
// operation called, be the same each time the same check fails, and put the
// magic check before the check of the registry's state.
#ifndef TESTS_HOOKREG_MODEL_REPORT_LINES_H
#define TESTS_HOOKREG_MODEL_REPORT_LINES_H

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace hookreg_check {

class ReportLines {
  public:
    // Finds the operations' bodies in the source now, once for every process
    // forked from this one.
    static void read_source();

    // What is wrong with `line` as the report of `text` from `operation`.
    std::optional<std::string> check(const std::string &operation, const std::string &text,
                                     int line);

  private:
    std::map<std::pair<std::string, std::string>, int> seen_;
};

} // namespace hookreg_check

#endif
