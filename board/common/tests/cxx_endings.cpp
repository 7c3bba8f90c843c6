// SPDX-License-Identifier: Apache-2.0
// Programs that the C++ run time ends; run.sh checks their exit code and report.
// ENDING selects the way:
//   1 operator new with the heap exhausted and no new_handler: the library's
//     std::bad_alloc, reported by the board,
//   2 the same once the new_handler has given up (it removes itself),
//   3 the aligned operator new with the heap exhausted,
//   4 a call of a pure virtual function: the board's report, then SIGABRT's
//     default action.
#include "heap_fill.h"

#include <stdio.h>

#include <new>

namespace {

struct alignas(64) line {
    unsigned char bytes[64];
};

void give_up() {
    puts("new_handler: giving up");
    std::set_new_handler(nullptr);
}

// What operator new gave, kept where the compiler cannot drop the allocation.
void *volatile allocated;

} // namespace

// Within its destructor an object is of the class being destroyed, and a
// virtual call of its pure virtual function reaches __cxa_pure_virtual (the
// standard leaves the call undefined; this is what the board does when a program
// makes it). The classes have external linkage and the call goes through a
// pointer the compiler cannot see through, so that it cannot know every class
// derived from shape and must call through the table.
struct shape {
    virtual ~shape();
    virtual const char *name() const = 0;
    static void describe_through(shape *s);
};

struct square final : shape {
    const char *name() const override { return "square"; }
};

shape *volatile current;

shape::~shape() {
    describe_through(this);
}

void shape::describe_through(shape *s) {
    current = s;
    puts(current->name());
}

int main() {
    if (ENDING == 4) {
        square s;
        shape::describe_through(&s);
        return 0; // its destructor makes the call
    }
    heap_fill::filled full = heap_fill::fill();
    if (ENDING == 2)
        std::set_new_handler(give_up);
    if (ENDING == 3)
        allocated = new line;
    else
        allocated = new char[64];
    heap_fill::release(full);
    puts("operator new returned");
    return 0;
}
