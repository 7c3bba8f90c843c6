// SPDX-License-Identifier: Apache-2.0
// A board program in C++ (no exceptions, no RTTI) through the kit alone: global
// and static objects built before main and destroyed at exit, virtual
// destructors, new and delete on the heap, and the parts of the C++ library that
// need no operating system. Its console must read as cxx_test.expected.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <type_traits>
#include <utility>

namespace {

int failures;

void check(bool ok, int line) {
    if (!ok) {
        std::printf("FAILED line %d\n", line);
        ++failures;
    }
}

struct announced {
    const char *name;
    explicit announced(const char *n) : name(n) { std::printf("construct %s\n", name); }
    ~announced() { std::printf("destroy %s\n", name); }
};

announced global_object("global");

announced &function_static() {
    static announced object("static");
    return object;
}

struct shape {
    virtual ~shape() { std::puts("~shape"); }
    virtual int sides() const = 0;
};

struct square final : shape {
    ~square() override { std::puts("~square"); }
    int sides() const override { return 4; }
};

static_assert(std::is_trivially_copyable_v<std::array<int, 3>>);
static_assert(std::is_same_v<std::int32_t, int>);

} // namespace

int main() {
    std::puts("main");
    function_static();

    shape *s = new square;
    check(s->sides() == 4, __LINE__);
    delete s;

    int *many = new int[1000]();
    check(many[999] == 0, __LINE__);
    delete[] many;

    std::array<int, 5> a{5, 1, 4, 2, 3};
    std::sort(a.begin(), a.end());
    check(a == std::array<int, 5>{1, 2, 3, 4, 5}, __LINE__);
    check(*std::max_element(a.begin(), a.end()) == 5, __LINE__);
    auto p = std::make_pair(1, 2.5);
    std::swap(p.first, a[0]);
    check(p.first == 1 && a[0] == 1, __LINE__);
    std::timespec now;
    check(std::timespec_get(&now, TIME_UTC) == TIME_UTC && now.tv_sec >= 1767225600, __LINE__);
    check(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(2)).count() ==
              2000,
          __LINE__);
    char text[8];
    std::strcpy(text, "board");
    check(std::strlen(text) == 5, __LINE__);
    std::printf("%s %.1f\n", text, p.second);
    std::printf("c++ checks: %d failed\n", failures);
    return failures;
}
