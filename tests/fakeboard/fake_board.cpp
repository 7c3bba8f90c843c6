// SPDX-License-Identifier: Apache-2.0
#include "fake_board.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace fake {
namespace {

// Plays the board and runtime for the time service, so that a test can drive it on the host. The
// extern "C" functions answer from the settings and log calls in the variables here, which the
// fake:: functions let a test read or change. Control also runs the other way: tick() calls the
// handler that _sbd_inittimer stored, as a timer interrupt would. All this state lasts for the
// whole process, and clear_calls() empties only the call and raise logs.
Settings settings;
std::vector<Call> call_log;
std::vector<Raise> raise_log;
std::vector<std::string> breaches;
int current_level = level_none;
bool interrupt_context = false;
target::sbd_tick_fn callback = nullptr;
target::uint32 board_tick = 0;
int errno_cell = 0;
AssertReport assertion;
// Null unless ends_in_assertion() is running; it then points into that function's stack frame.
std::jmp_buf *assertion_catcher = nullptr;
std::function<void(int, void *)> signal_action;

const char *name(Op op) {
    switch (op) {
    case Op::gettod:
        return "_sbd_gettod";
    case Op::settod:
        return "_sbd_settod";
    case Op::inittimer:
        return "_sbd_inittimer";
    case Op::settimer:
        return "_sbd_settimer";
    case Op::gettimer:
        return "_sbd_gettimer";
    case Op::sig_raise:
        return "_sig_raise";
    }
    return "?";
}

} // namespace

void detail::record(Op op, long long arg) {
    call_log.push_back({op, arg, current_level, interrupt_context});
    // Ops other than these two must run at level_all. A _sbd_gettimer call at another level is
    // noted as a breach but still gets its answer.
    const bool board_call = op != Op::settod && op != Op::sig_raise;
    if (board_call && current_level != level_all)
        breaches.push_back(std::string(name(op)) + " called at interrupt level " +
                           std::to_string(current_level));
}

// The reference is mutable: a changed field takes effect at the next board call that reads it.
Settings &board() {
    return settings;
}
const std::vector<Call> &calls() {
    return call_log;
}
const std::vector<Raise> &raises() {
    return raise_log;
}

// Returns a copy in call order, which outlives clear_calls(), unlike the live log behind calls().
std::vector<Call> calls_of(Op op) {
    std::vector<Call> out;
    for (const Call &c : call_log)
        if (c.op == op)
            out.push_back(c);
    return out;
}

void clear_calls() {
    call_log.clear();
    raise_log.clear();
}

int level() {
    return current_level;
}
void set_level(int level) {
    current_level = level;
}
const std::vector<std::string> &violations() {
    return breaches;
}
bool timer_registered() {
    return callback != nullptr;
}
target::uint32 running_tick() {
    return board_tick;
}
void on_signal(std::function<void(int, void *)> action) {
    signal_action = std::move(action);
}
int errno_value() {
    return errno_cell;
}
void set_errno(int value) {
    errno_cell = value;
}

target::uint32 tick(target::uint32 ticks, void *ctx) {
    if (callback == nullptr) {
        std::fprintf(stderr, "fake board: tick before the timer was initialised\n");
        std::abort();
    }
    // The handler runs with everything masked, so its board calls are logged as interrupt calls
    // and cause no level breach. The old level comes back afterwards, even if the handler changed
    // it.
    const int saved = current_level;
    current_level = level_all;
    interrupt_context = true;
    // The handler's return value becomes the tick length, replacing one it set through
    // _sbd_settimer: returning 10000 makes running_tick() 10000.
    board_tick = callback(ticks, ctx);
    interrupt_context = false;
    current_level = saved;
    return board_tick;
}

bool ends_in_assertion(const std::function<void()> &f) {
    std::jmp_buf catcher;
    // Keeping the outer catcher lets these calls nest; both exits put it back.
    std::jmp_buf *outer = assertion_catcher;
    assertion_catcher = &catcher;
    // setjmp gives 0 at first and 1 when __assert_func jumps back. The jump runs no destructors,
    // so f must not hold objects that need them when it asserts.
    if (setjmp(catcher) != 0) {
        assertion_catcher = outer;
        return true;
    }
    f();
    assertion_catcher = outer;
    return false;
}

const AssertReport &last_assertion() {
    return assertion;
}

} // namespace fake

using fake::Op;

// The platform, as the time service links against it.
extern "C" {

int _sbd_gettod(void) {
    fake::detail::record(Op::gettod, 0);
    return fake::settings.tod;
}

target::uint32 _sbd_inittimer(target::sbd_tick_fn handler) {
    fake::detail::record(Op::inittimer, 0);
    // A longest tick of 0 stands for a board without a timer: no handler is kept, any earlier one
    // is dropped, and tick() would abort.
    fake::callback = fake::settings.longest_tick != 0 ? handler : nullptr;
    return fake::settings.longest_tick;
}

void _sbd_settimer(target::uint32 usec) {
    fake::detail::record(Op::settimer, usec);
    if (usec == 0)
        fake::breaches.push_back("_sbd_settimer called with 0");
    fake::board_tick = usec;
}

target::uint32 _sbd_gettimer(void) {
    fake::detail::record(Op::gettimer, 0);
    return fake::settings.count;
}

// The mask is simply the previous level, so passing the result to splx restores it. Level changes
// are not logged.
int spln(int level) {
    const int previous = fake::current_level;
    fake::current_level = level;
    return previous;
}

int splx(int mask) {
    const int previous = fake::current_level;
    fake::current_level = mask;
    return previous;
}

int _sig_raise(int code, int signal, void *ctx) {
    fake::detail::record(Op::sig_raise, signal);
    // Logged before the action runs, so the action already finds this raise in raises().
    fake::raise_log.push_back({code, signal, ctx, fake::current_level});
    if (fake::signal_action)
        fake::signal_action(signal, ctx);
    return 0;
}

int *__errno(void) {
    return &fake::errno_cell;
}

void __assert_func(const char *file, int line, const char *function, const char *expression) {
    // Stored before the jump, so last_assertion() can be read once ends_in_assertion() has
    // returned true.
    fake::assertion = {file, line, function, expression};
    if (fake::assertion_catcher == nullptr) {
        std::fprintf(stderr, "%s:%d: %s: assertion \"%s\" failed\n", file, line, function,
                     expression);
        std::abort();
    }
    std::longjmp(*fake::assertion_catcher, 1);
}

} // extern "C"
