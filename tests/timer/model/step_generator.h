// SPDX-License-Identifier: Apache-2.0
// Random sequences of steps. The choices come from a seeded generator for the
// randomized tests, or from the fuzzer's bytes; each step is drawn in view of the
// reference model's state, so that timers expire, the clock jumps near expiries and
// ticks land exactly on them, while every step stays admissible.
#ifndef TESTS_TIMER_MODEL_STEP_GENERATOR_H
#define TESTS_TIMER_MODEL_STEP_GENERATOR_H

#include "steps.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace timer_check {

class Choices {
  public:
    virtual ~Choices() = default;
    virtual bool exhausted() const = 0;
    virtual uint32 next() = 0;

    uint32 below(uint32 n) { return n == 0 ? 0 : next() % n; }
    bool percent(uint32 p) { return below(100) < p; }
    long long between(long long lo, long long hi);
    template <typename T, std::size_t N>
    T pick(const T (&options)[N]) {
        return options[below(N)];
    }
};

// splitmix64: the same sequence on every target.
class SeededChoices : public Choices {
  public:
    explicit SeededChoices(std::uint64_t seed) : state(seed) {}
    bool exhausted() const override { return false; }
    uint32 next() override;

  private:
    std::uint64_t state;
};

// Four bytes a choice; zeros once the bytes run out.
class ByteChoices : public Choices {
  public:
    ByteChoices(const std::uint8_t *data, std::size_t size) : data(data), size(size) {}
    bool exhausted() const override { return pos >= size; }
    uint32 next() override;

  private:
    const std::uint8_t *data;
    std::size_t size;
    std::size_t pos = 0;
};

// Up to max_steps steps, fewer when the choices run out or a step ends the program.
std::vector<Step> generate(Choices &choices, std::size_t max_steps);

} // namespace timer_check

#endif
