// SPDX-License-Identifier: Apache-2.0
// Writes the choices of seeded sequences as fuzzer inputs: read back four bytes at a
// time, they give the same steps as the seed, so fuzzing starts from the sequences
// of the test run.
//
//   timer_model_fuzz_seeds DIR COUNT
#include "step_generator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR COUNT\n", argv[0]);
        return 2;
    }
    const unsigned long count = std::strtoul(argv[2], nullptr, 0);
    for (unsigned long seed = 1; seed <= count; ++seed) {
        timer_check::SeededChoices choices(seed);
        const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(seed);
        std::FILE *f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) {
            std::perror(path.c_str());
            return 1;
        }
        for (int i = 0; i < 2048; ++i) {
            const timer_check::uint32 v = choices.next();
            const unsigned char bytes[4] = {
                static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
            std::fwrite(bytes, 1, sizeof bytes, f);
        }
        std::fclose(f);
    }
    return 0;
}
