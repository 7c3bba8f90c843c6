// SPDX-License-Identifier: Apache-2.0
// The nothrow forms of operator new (single, array, aligned, aligned array), in
// place of the C++ library's. Built without exceptions, the library's forms call
// the throwing ones and cannot catch their failure: with the heap exhausted they
// end the program with the report of std::bad_alloc where the program asked for
// a null pointer. These give null once the heap has no room and no new_handler is
// set, and call the handler while one is, as the throwing forms do. The
// library's delete frees their blocks (its aligned delete calls free, as
// memalign's blocks want). The kit's C++ library leaves its own forms out
// (cmake/libstdcxx.cmake), so that these are the ones a program links, whatever
// the order of the libraries. A program that replaces the throwing operator new
// gets these nothrow forms from malloc all the same: without exceptions they have
// no way to learn that the replacement failed.
#include <malloc.h>
#include <stddef.h>
#include <stdlib.h>

// The library's names used here, declared as <new> declares them (the board
// layer is built without the C++ library's headers).
namespace std {
struct nothrow_t;
enum class align_val_t : size_t;
using new_handler = void (*)();
new_handler get_new_handler() noexcept;
} // namespace std

namespace {

// malloc (0) may give null: as the library's forms do, a request of 0 bytes
// takes 1.
size_t at_least_one(size_t size) {
    return size != 0 ? size : 1;
}

// A block of size bytes at alignment (0: malloc's own), or null once it fails
// with no new_handler set; the handler runs after each failure.
void *allocate(size_t size, size_t alignment) {
    for (;;) {
        void *block = alignment == 0 ? malloc(size) : memalign(alignment, size);
        if (block != nullptr)
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            return nullptr;
        handler();
    }
}

} // namespace

void *operator new(size_t size, const std::nothrow_t &) noexcept {
    return allocate(at_least_one(size), 0);
}

void *operator new[](size_t size, const std::nothrow_t &nothrow) noexcept {
    return operator new(size, nothrow);
}

// An alignment that is not a power of two is refused, as the throwing form
// refuses it with std::bad_alloc.
void *operator new(size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept {
    const auto bytes = static_cast<size_t>(alignment);
    if (bytes == 0 || (bytes & (bytes - 1)) != 0)
        return nullptr;
    return allocate(at_least_one(size), bytes);
}

void *operator new[](size_t size, std::align_val_t alignment,
                     const std::nothrow_t &nothrow) noexcept {
    return operator new(size, alignment, nothrow);
}
