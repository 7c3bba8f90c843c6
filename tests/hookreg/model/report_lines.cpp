// SPDX-License-Identifier: Apache-2.0
#include "report_lines.h"

#include <cctype>
#include <fstream>

namespace hookreg_check {

namespace {

// Compared with the reported text character by character, so it must keep the spacing of the
// registry's assertion.
constexpr const char magic_text[] = "STATE_MAGIC (sd) == SIM_MAGIC_NUMBER";

// Line numbers count from 1, so a `last` of 0 means that no complete body was found.
struct Body {
    int first = 0, last = 0;
};

// Each function of the registry's source that takes the descriptor first: the
// lines from the head of its definition (a line that starts with its type) to
// its closing brace at the start of a line.
std::map<std::string, Body> find_bodies() {
    std::ifstream source(HOOKREG_SOURCE);
    std::map<std::string, Body> bodies;
    Body *open = nullptr;
    std::string line;
    for (int number = 1; std::getline(source, line); ++number) {
        const std::size_t args = line.find("(SIM_DESC sd");
        if (open == nullptr && args != std::string::npos && !line.empty() &&
            std::isalpha(static_cast<unsigned char>(line[0]))) {
            // In "int hookreg_init(SIM_DESC sd)" the name is what lies between the last space and
            // the parenthesis. With no space, npos + 1 wraps to 0 and the name starts the line.
            const std::size_t name = line.rfind(' ', args) + 1;
            // The pointer stays good while more functions are inserted, since a std::map does not
            // move its elements.
            open = &bodies[line.substr(name, args - name)];
            open->first = number;
        } else if (open != nullptr && line == "}") {
            open->last = number;
            open = nullptr;
        }
    }
    return bodies;
}

const std::map<std::string, Body> &bodies() {
    static const std::map<std::string, Body> found = find_bodies();
    return found;
}

Body body_of(const std::string &function) {
    const auto found = bodies().find(function);
    return found == bodies().end() ? Body{} : found->second;
}

std::string where(const std::string &operation, const std::string &text) {
    return "the report of \"" + text + "\" from " + operation;
}

} // namespace

void ReportLines::read_source() {
    bodies();
}

std::optional<std::string> ReportLines::check(const std::string &operation, const std::string &text,
                                              int line) {
    const Body body = body_of(operation);
    if (body.last == 0)
        return "no definition of " + operation + " found in " + HOOKREG_SOURCE;
    if (line <= body.first || line >= body.last) {
        return where(operation, text) + " names line " + std::to_string(line) +
               ", outside the body, lines " + std::to_string(body.first) + " to " +
               std::to_string(body.last);
    }
    // Keeps the line of the first report and leaves it alone on later ones, so each repeat is held
    // against the same number.
    const auto [known, fresh] = seen_.try_emplace({operation, text}, line);
    if (!fresh && known->second != line) {
        return where(operation, text) + " names line " + std::to_string(line) + ", earlier line " +
               std::to_string(known->second);
    }
    for (const auto &[key, other_line] : seen_) {
        if (key.first != operation || key.second == text)
            continue;
        const bool magic_here = text == magic_text;
        if (magic_here ? line >= other_line : other_line >= line) {
            return where(operation, text) + " names line " + std::to_string(line) + ", and \"" +
                   key.second + "\" line " + std::to_string(other_line) +
                   ": the magic check must come first";
        }
    }
    return std::nullopt;
}

} // namespace hookreg_check
