// SPDX-License-Identifier: Apache-2.0
// The C++ run time's allocation on the board (GCC's C++ library on newlib's
// malloc). With the heap exhausted, the nothrow forms of new, plain, array and
// aligned, return a null pointer and construct nothing; every form calls the
// new_handler while one is set, and succeeds once it has freed room. The aligned
// forms honour their alignment, and delete gives their memory back for reuse.
// Where operator new ends the program, and a pure virtual call, is
// cxx_endings.cpp.
#include "check.h"
#include "heap_fill.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <new>

namespace {

int constructed;

struct counted {
    counted() { ++constructed; }
    char bytes[48];
};

// Above the default alignment of new (8 bytes): the aligned forms.
struct alignas(64) line {
    line() { ++constructed; }
    unsigned char bytes[64];
};

struct alignas(4096) page {
    unsigned char bytes[4096];
};

bool aligned_to(const void *p, size_t alignment) {
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

void nothrow_when_exhausted() {
    heap_fill::filled full = heap_fill::fill();
    CHECK_EQ(malloc(1) == nullptr, true);
    constructed = 0;
    CHECK_EQ(new (std::nothrow) counted == nullptr, true);
    CHECK_EQ(new (std::nothrow) counted[4] == nullptr, true);
    CHECK_EQ(new (std::nothrow) line == nullptr, true);
    CHECK_EQ(new (std::nothrow) line[3] == nullptr, true);
    CHECK_EQ(constructed, 0);
    heap_fill::release(full);

    counted *c = new (std::nothrow) counted;
    line *l = new (std::nothrow) line;
    CHECK_EQ(c != nullptr && l != nullptr, true);
    CHECK_EQ(aligned_to(l, alignof(line)), true);
    CHECK_EQ(constructed, 2);
    delete c;
    delete l;
}

int handler_calls;

// Removes itself: the allocation that called it fails.
void give_up() {
    ++handler_calls;
    std::set_new_handler(nullptr);
}

void *reserve;

// Frees the reserve, which makes room for the allocation that called it.
void release_reserve() {
    ++handler_calls;
    free(reserve);
    reserve = nullptr;
    std::set_new_handler(nullptr);
}

struct handled_case {
    const char *what;
    void *(*allocate)();
};

void *nothrow_single() {
    return new (std::nothrow) counted;
}
void *nothrow_array() {
    return new (std::nothrow) counted[2];
}
void *nothrow_aligned() {
    return new (std::nothrow) line;
}

const handled_case nothrow_cases[] = {
    {"new (std::nothrow) T", nothrow_single},
    {"new (std::nothrow) T[]", nothrow_array},
    {"new (std::nothrow) aligned T", nothrow_aligned},
};

void new_handler_when_exhausted() {
    reserve = malloc(4096);
    heap_fill::filled full = heap_fill::fill();
    for (const handled_case &c : nothrow_cases) {
        handler_calls = 0;
        std::set_new_handler(give_up);
        const bool failed = c.allocate() == nullptr;
        if (!failed || handler_calls != 1)
            printf("%s with a handler that gives up: %s after %d call(s) of it\n", c.what,
                   failed ? "null" : "a block", handler_calls);
        CHECK_EQ(failed, true);
        CHECK_EQ(handler_calls, 1);
    }

    // The plain and the aligned form, each after a handler that frees room.
    handler_calls = 0;
    std::set_new_handler(release_reserve);
    counted *c = new counted;
    CHECK_EQ(handler_calls, 1);
    CHECK_EQ(reserve == nullptr, true);
    delete c; // its room back, and the reserve taken again
    reserve = malloc(4096);
    CHECK_EQ(reserve != nullptr, true);
    handler_calls = 0;
    std::set_new_handler(release_reserve);
    line *l = new line;
    CHECK_EQ(handler_calls, 1);
    CHECK_EQ(aligned_to(l, alignof(line)), true);
    delete l;
    CHECK_EQ(std::get_new_handler() == nullptr, true);
    heap_fill::release(full);
}

void aligned_forms() {
    const size_t alignments[] = {16, 64, 256, 4096, 65536};
    for (const size_t alignment : alignments) {
        void *p = operator new(100, std::align_val_t(alignment));
        CHECK_EQ(aligned_to(p, alignment), true);
        memset(p, 0xa5, 100);
        operator delete(p, std::align_val_t(alignment));
        p = operator new[](3 * alignment, std::align_val_t(alignment));
        CHECK_EQ(aligned_to(p, alignment), true);
        memset(p, 0x5a, 3 * alignment);
        operator delete[](p, std::align_val_t(alignment));
    }
    line *lines = new line[5];
    for (int i = 0; i < 5; ++i)
        CHECK_EQ(aligned_to(&lines[i], 64), true);
    delete[] lines;

    // Each delete frees what its new took: new and delete in turn a thousand
    // times leave the heap's top where the first round left it.
    void *top = nullptr;
    for (int i = 0; i < 1000; ++i) {
        page *p = new page;
        CHECK_EQ(aligned_to(p, 4096), true);
        p->bytes[4095] = static_cast<unsigned char>(i);
        delete p;
        page *ps = new page[2];
        ps[1].bytes[4095] = static_cast<unsigned char>(i);
        delete[] ps;
        if (i == 0)
            top = sbrk(0);
    }
    CHECK_EQ(sbrk(0) == top, true);
}

} // namespace

int main() {
    nothrow_when_exhausted();
    new_handler_when_exhausted();
    aligned_forms();
    return check::result();
}
