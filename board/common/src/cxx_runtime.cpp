// SPDX-License-Identifier: Apache-2.0
// The C++ run time that a program without exceptions or RTTI needs beyond the
// compiler's own code: the handle of the program for __cxa_atexit (newlib's),
// operator new and delete on newlib's heap, and the report of a call to a pure
// virtual function. Without exceptions an operator new that finds the heap
// exhausted cannot throw: it reports and aborts; the nothrow forms give nullptr.
#include <malloc.h>
#include <stddef.h>
#include <stdlib.h>
#include <unistd.h>

// The standard library's tags, declared as <new> declares them.
namespace std {
struct nothrow_t {
    explicit nothrow_t() = default;
};
enum class align_val_t : size_t {};
} // namespace std

namespace {

void report(const char *text) {
    size_t n = 0;
    while (text[n] != '\0')
        ++n;
    write(STDERR_FILENO, text, n);
}

void *allocate(size_t n) {
    void *const p = malloc(n != 0 ? n : 1);
    if (p == nullptr) {
        report("board: operator new: out of memory\n");
        abort();
    }
    return p;
}

void *allocate_aligned(size_t n, std::align_val_t alignment) {
    return memalign(static_cast<size_t>(alignment), n != 0 ? n : 1);
}

} // namespace

extern "C" {
__attribute__((visibility("hidden"))) void *__dso_handle = &__dso_handle;

void __cxa_pure_virtual() {
    report("board: pure virtual function called\n");
    abort();
}
}

void *operator new(size_t n) {
    return allocate(n);
}
void *operator new[](size_t n) {
    return allocate(n);
}
void *operator new(size_t n, const std::nothrow_t &) noexcept {
    return malloc(n != 0 ? n : 1);
}
void *operator new[](size_t n, const std::nothrow_t &) noexcept {
    return malloc(n != 0 ? n : 1);
}
void *operator new(size_t n, std::align_val_t a) {
    void *const p = allocate_aligned(n, a);
    if (p == nullptr) {
        report("board: operator new: out of memory\n");
        abort();
    }
    return p;
}
void *operator new[](size_t n, std::align_val_t a) {
    return operator new(n, a);
}

void operator delete(void *p) noexcept {
    free(p);
}
void operator delete[](void *p) noexcept {
    free(p);
}
void operator delete(void *p, size_t) noexcept {
    free(p);
}
void operator delete[](void *p, size_t) noexcept {
    free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
    free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
    free(p);
}
void operator delete(void *p, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void *p, std::align_val_t) noexcept {
    free(p);
}
void operator delete(void *p, size_t, std::align_val_t) noexcept {
    free(p);
}
void operator delete[](void *p, size_t, std::align_val_t) noexcept {
    free(p);
}
