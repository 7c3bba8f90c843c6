// SPDX-License-Identifier: Apache-2.0
// A board program in C++ (no exceptions, no RTTI) through the kit alone: global
// and static objects built before main and destroyed at exit, virtual
// destructors, new and delete on the heap (and nothrow new's null past its
// end), and the C++ library built for the board: strings, growing containers,
// std::function, smart pointers, optional and variant, the algorithms, string
// streams and std::cout, and the clocks on the time service's. Its console must
// read as cxx_test.expected. With -DENDING=N it ends otherwise instead (see
// end_early).
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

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

std::int64_t usec_of(const timeval &tv) {
    return std::int64_t{tv.tv_sec} * 1000000 + tv.tv_usec;
}

std::int64_t service_usec() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return usec_of(tv);
}

template <typename Clock>
std::int64_t clock_usec() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

void check_containers() {
    std::vector<int> grown;
    for (int i = 0; i < 1000; ++i)
        grown.push_back(i);
    check(grown.size() == 1000 && grown.capacity() >= 1000, __LINE__);
    check(std::accumulate(grown.begin(), grown.end(), 0) == 499500, __LINE__);
    check(std::count_if(grown.begin(), grown.end(), [](int v) { return v % 7 == 0; }) == 143,
          __LINE__);

    std::string text = "board";
    for (int i = 0; i < 20; ++i)
        text += std::to_string(i); // past the string's own buffer: on the heap
    check(text.size() == 35 && text.substr(0, 6) == "board0", __LINE__);

    std::map<std::string, int> sorted{{"b", 2}, {"a", 1}, {"c", 3}};
    std::string keys;
    for (const auto &[key, value] : sorted)
        keys += key;
    check(keys == "abc" && sorted["b"] == 2, __LINE__);
    std::unordered_map<int, std::string> hashed;
    for (int i = 0; i < 100; ++i)
        hashed[i] = std::to_string(i * i);
    check(hashed.size() == 100 && hashed.at(12) == "144", __LINE__);
}

void check_values() {
    int calls = 0;
    std::function<int(int)> add = [&calls, offset = std::string(40, 'x')](int v) {
        ++calls;
        return v + static_cast<int>(offset.size());
    };
    check(add(2) == 42 && calls == 1, __LINE__);

    auto unique = std::make_unique<announced>("unique");
    std::shared_ptr<announced> shared = std::make_shared<announced>("shared");
    std::weak_ptr<announced> weak = shared;
    auto copy = shared;
    check(shared.use_count() == 2 && !weak.expired(), __LINE__);
    shared.reset();
    copy.reset();
    check(weak.expired(), __LINE__);
    unique.reset();

    std::optional<int> maybe;
    check(!maybe && maybe.value_or(5) == 5, __LINE__);
    maybe = 9;
    check(maybe && *maybe == 9, __LINE__);
    std::variant<int, std::string> either = std::string("variant");
    check(std::holds_alternative<std::string>(either), __LINE__);
    either = 4;
    check(std::visit([](const auto &v) { return sizeof v; }, either) == sizeof(int), __LINE__);
}

void check_streams() {
    std::ostringstream out;
    out << "pi " << 3.25 << ' ' << 42 << ' ' << std::hex << 255;
    check(out.str() == "pi 3.25 42 ff", __LINE__);
    std::istringstream in("17 2.5 word");
    int i = 0;
    double d = 0;
    std::string w;
    in >> i >> d >> w;
    check(i == 17 && d == 2.5 && w == "word", __LINE__);
    std::cout << "cout " << 12 << ' ' << 0.5 << std::endl;
}

// system_clock is the time service's clock to the microsecond: it reads between
// two readings of gettimeofday.
void check_system_clock() {
    const std::int64_t before = service_usec();
    const std::int64_t now = clock_usec<std::chrono::system_clock>();
    const std::int64_t after = service_usec();
    if (!(before <= now && now <= after))
        std::printf("system_clock at %lld, not within [%lld, %lld]\n", static_cast<long long>(now),
                    static_cast<long long>(before), static_cast<long long>(after));
    check(before <= now && now <= after, __LINE__);
}

// A 30 ms wait on the time service's clock measures 30 ms on either clock.
template <typename Clock>
void check_wait(int line) {
    const auto start = Clock::now();
    const std::int64_t end = service_usec() + 30000;
    while (service_usec() < end) {
    }
    const auto waited =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    if (waited < 29000 || waited > 31000)
        std::printf("a 30 ms wait measured %lld us\n", static_cast<long long>(waited));
    check(waited >= 29000 && waited <= 31000, line);
}

// steady_clock is the board's monotonic clock (clock_gettime's CLOCK_MONOTONIC):
// it never goes back when the time of day is set back, as system_clock does; and
// a 30 ms sleep (nanosleep) measures 30 ms on it.
void check_steady_clock() {
    using std::chrono::steady_clock, std::chrono::system_clock;
    const auto steady_before = steady_clock::now();
    const auto system_before = system_clock::now();
    timeval now{};
    gettimeofday(&now, nullptr);
    timeval back = now;
    back.tv_sec -= 3600;
    settimeofday(&back, nullptr);
    check(steady_clock::now() >= steady_before, __LINE__);
    check(system_clock::now() < system_before, __LINE__);
    gettimeofday(&now, nullptr);
    now.tv_sec += 3600;
    settimeofday(&now, nullptr);
    const auto start = steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto slept =
        std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now() - start).count();
    if (slept < 30000 || slept > 31000)
        std::printf("a 30 ms sleep measured %lld us\n", static_cast<long long>(slept));
    check(slept >= 30000 && slept <= 31000, __LINE__);
}

#if __cplusplus >= 202002L
// C++20's calendar on system_clock: the board's time of day starts at 2026-01-01.
void check_calendar() {
    using namespace std::chrono;
    check(sys_seconds{sys_days{2026y / January / 1}}.time_since_epoch() == seconds(1767225600),
          __LINE__);
    const year_month_day today{floor<days>(system_clock::now())};
    check(today == 2026y / January / 1, __LINE__);
}
#endif

} // namespace

// A virtual call of a pure virtual function from the destructor, through a
// pointer that the compiler cannot see through (and of classes that another
// unit could derive from, so that it must call through the table).
struct polygon {
    virtual ~polygon();
    virtual int corners() const = 0;
};

polygon *volatile being_destroyed;

polygon::~polygon() {
    being_destroyed = this;
    std::printf("%d corners\n", being_destroyed->corners());
}

struct triangle final : polygon {
    int corners() const override { return 3; }
};

namespace {

#ifdef ENDING
// The library's errors without exceptions, each ending the program with the
// board's report (1: std::vector::at out of range, 2: std::bad_alloc as new
// exhausts the heap); 3: main's own status, EXIT_CODE, after the destructors;
// 4: a pure virtual call, the board's report.
int end_early() {
    std::vector<int> three(3);
    std::vector<std::unique_ptr<char[]>> held;
    switch (ENDING) {
    case 1:
        return three.at(3);
    case 2:
        for (;;)
            held.push_back(std::make_unique<char[]>(1 << 20));
    case 4: {
        triangle t;
        return t.corners();
    }
    default:
        return EXIT_CODE;
    }
}
#endif

} // namespace

int main() {
    std::puts("main");
#ifdef ENDING
    return end_early();
#endif
    function_static();
    check_containers();
    check_values();
    check_streams();
    check_system_clock();
    check_wait<std::chrono::system_clock>(__LINE__);
    check_wait<std::chrono::steady_clock>(__LINE__);
    check_steady_clock();
#if __cplusplus >= 202002L
    check_calendar();
#endif

    shape *s = new square;
    check(s->sides() == 4, __LINE__);
    delete s;

    int *many = new int[1000]();
    check(many[999] == 0, __LINE__);
    delete[] many;
    // More than the heap holds: the nothrow form gives null, and the program goes on.
    check(new (std::nothrow) char[256 << 20] == nullptr, __LINE__);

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
