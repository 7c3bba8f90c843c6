// SPDX-License-Identifier: Apache-2.0
// Runs the service's arithmetic on the inputs that the proof script
// (prove_arith.py) sends, one call a line: the function's name and its arguments
// as unsigned 32-bit words; answers with the result's words, one line each.
//   table                       the tick lengths of resolutions, the closing 0 included
//   earlier TS TU US UU         1 or 0
//   remaining NS NU ARMED ES EU
//   add AS AU BS BU | sub AS AU BS BU | advance TS TU USEC
//   in_range S U | raise S U | fit TARGET
//   catch_up NS NU ES EU IS IU
//   masks                       the fit masks' width and the number of slots
//   settod S U COUNT            settimeofday's result (0 or -1 as a word) and the clock
//   fit_target IS IU ES EU MAXTICK | longest BOARD_LONGEST (length and entries)
//   reselect SUPPORTED ARMED FIT0 FIT1 ... (one fit mask for each slot)
#include "fake_board.h"
#include "service_arith.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string name;
        in >> name;
        std::vector<uint32_t> w;
        for (unsigned long long v; in >> v;)
            w.push_back(static_cast<uint32_t>(v));
        auto t = [&](size_t i) { return arith_time{w.at(i), w.at(i + 1)}; };
        auto put = [](arith_time r) { std::printf("%u %u\n", r.sec, r.usec); };
        if (name == "table") {
            for (int entry = 0;; ++entry) {
                const uint32_t length = arith_resolution(entry);
                std::printf("%u%s", length, length == 0 ? "\n" : " ");
                if (length == 0)
                    break;
            }
        } else if (name == "earlier") {
            std::printf("%d\n", arith_earlier(t(0), t(2)));
        } else if (name == "remaining") {
            put(arith_remaining(t(0), static_cast<int>(w.at(2)), t(3)));
        } else if (name == "add") {
            put(arith_timevaladd(t(0), t(2)));
        } else if (name == "sub") {
            put(arith_timevalsub(t(0), t(2)));
        } else if (name == "advance") {
            put(arith_advance(t(0), w.at(2)));
        } else if (name == "in_range") {
            std::printf("%d\n", arith_in_range(t(0)));
        } else if (name == "raise") {
            put(arith_raise_to_shortest(t(0)));
        } else if (name == "fit") {
            std::printf("%u\n", arith_fitting_lengths(w.at(0)));
        } else if (name == "catch_up") {
            put(arith_catch_up(t(0), t(2), t(4)));
        } else if (name == "masks") {
            std::printf("%d %d\n", arith_fit_mask_bits(), arith_nslots());
        } else if (name == "settod") {
            fake::board().count = w.at(2);
            arith_time clock{};
            const int result = arith_settimeofday(t(0), &clock);
            std::printf("%u %u %u\n", static_cast<uint32_t>(result), clock.sec, clock.usec);
        } else if (name == "fit_target") {
            std::printf("%u\n", arith_fit_target(t(0), t(2), w.at(4)));
        } else if (name == "longest") {
            uint32_t entries = 0;
            const uint32_t length = arith_longest_supported_tick(w.at(0), &entries);
            std::printf("%u %u\n", length, entries);
        } else if (name == "reselect") {
            w.resize(2 + static_cast<size_t>(arith_nslots()));
            std::printf("%u\n", arith_reselect_tick(w.at(0), w.at(1), &w.at(2)));
        } else {
            std::fprintf(stderr, "arith_probe: unknown call '%s'\n", name.c_str());
            return 2;
        }
    }
    return 0;
}
