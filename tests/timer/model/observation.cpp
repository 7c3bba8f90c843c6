// SPDX-License-Identifier: Apache-2.0
#include "observation.h"

#include "fake_board.h"

#include <sstream>

namespace timer_check {
namespace {

// A number that matches no operation gives "?" instead of ending the report.
const char *op_name(int op) {
    switch (static_cast<fake::Op>(op)) {
    case fake::Op::gettod:
        return "_sbd_gettod";
    case fake::Op::settod:
        return "_sbd_settod";
    case fake::Op::inittimer:
        return "_sbd_inittimer";
    case fake::Op::settimer:
        return "_sbd_settimer";
    case fake::Op::gettimer:
        return "_sbd_gettimer";
    case fake::Op::sig_raise:
        return "_sig_raise";
    }
    return "?";
}

// Serves both Memory and Record, as it needs just size() and indexing. The values 1 and 2 print as
// {1, 2}.
template <typename Words>
std::string words(const Words &w) {
    std::ostringstream os;
    os << '{';
    for (std::size_t i = 0; i < w.size(); ++i)
        os << (i ? ", " : "") << w[i];
    os << '}';
    return os.str();
}

std::string events(const std::vector<Event> &list) {
    std::ostringstream os;
    for (const Event &e : list)
        os << "\n      " << describe(e);
    // An explicit line for an empty list, so that a side which did nothing stands out from the
    // other.
    if (list.empty())
        os << "\n      (none)";
    return os.str();
}

} // namespace

// The kind decides what the shared members mean: what is an operation, a handler or a slot, and
// arg is an argument or a result. A new kind needs its own case here, or it prints as nothing.
std::string describe(const Event &e) {
    std::ostringstream os;
    switch (e.kind) {
    case EventKind::board_call:
        os << op_name(e.what) << '(';
        // Only _sig_raise carries a code and a ctx; the other operations print their single
        // argument.
        if (static_cast<fake::Op>(e.what) == fake::Op::sig_raise)
            os << e.code << ", " << e.arg << ", ctx " << e.ctx;
        else
            os << e.arg;
        os << ") at level " << e.level << (e.in_interrupt ? " in interrupt" : "");
        break;
    case EventKind::handler_call:
        os << "handler " << e.what << "(lateness {" << e.lateness.sec << ", " << e.lateness.usec
           << "}, ctx " << e.ctx << ") at level " << e.level;
        break;
    case EventKind::handler_report:
        // The extra indent sets what a notification did itself apart from the calls made by the
        // service.
        os << "  handler's getitimer(" << e.what << ") = " << e.arg << ", errno " << e.err
           << ", report " << words(e.report) << ", then level " << e.level;
        break;
    case EventKind::handler_clock_set:
        os << "  handler's settimeofday = " << e.arg << ", errno " << e.err << ", then level "
           << e.level;
        break;
    case EventKind::notification_rearm:
        os << "  notification's setitimer(" << e.what << ") = " << e.arg << ", errno " << e.err
           << ", then level " << e.level;
        break;
    }
    return os.str();
}

// Goes through the same six fields as Observation's operator==. A field added there needs a line
// here, or a mismatch in it would be reported without any text.
std::string differences(const Observation &m, const Observation &s) {
    std::ostringstream os;
    if (m.result != s.result)
        os << "    result: model " << m.result << ", service " << s.result << '\n';
    if (m.err != s.err)
        os << "    errno: model " << m.err << ", service " << s.err << '\n';
    if (m.memory != s.memory)
        os << "    caller's records: model " << words(m.memory) << ", service " << words(s.memory)
           << '\n';
    if (m.level != s.level)
        os << "    level on return: model " << m.level << ", service " << s.level << '\n';
    if (m.assertion != s.assertion)
        os << "    assertion: model '" << m.assertion << "', service '" << s.assertion << "'\n";
    // Compares every member of each event, including those that describe leaves out for its kind,
    // so both sides must leave unused members at their defaults.
    if (m.events != s.events)
        os << "    events, model:" << events(m.events)
           << "\n    events, service:" << events(s.events) << '\n';
    return os.str();
}

} // namespace timer_check
