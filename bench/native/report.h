// What every native benchmark shares: a best-of timer and the result rows that bench/run.py
// collects into its one table. A row is one JSON object on one line of standard output.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ns_since(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Nanoseconds per call of op, the best of `repeats` runs of n calls each.
template <typename Op>
double best_ns_per_call(long n, int repeats, Op&& op) {
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        for (long i = 0; i < n; ++i) op();
        best = std::min(best, ns_since(start) / static_cast<double>(n));
    }
    return best;
}

// Nanoseconds per call of a and of b, the best of `repeats` runs of n calls each, the runs of
// the two taking turns so that a drifting machine treats both alike.
template <typename A, typename B>
std::pair<double, double> best_ns_per_call_of_both(long n, int repeats, A&& a, B&& b) {
    double bestA = 1e300;
    double bestB = 1e300;
    for (int r = 0; r < repeats; ++r) {
        bestA = std::min(bestA, best_ns_per_call(n, 1, a));
        bestB = std::min(bestB, best_ns_per_call(n, 1, b));
    }
    return {bestA, bestB};
}

// One row of the table: the system's figure, the alternative's and the ratio system /
// alternative, the goal in words and whether it was met. unit names both figures ("ns",
// "allocations"). A row without an alternative, or without a goal, gives nulls there.
inline void row(const char* name, double system, const char* unit, const char* alternative_name,
                double alternative, const char* goal, bool met) {
    std::printf("{\"name\": \"%s\", \"system\": %.4f, \"unit\": \"%s\", ", name, system, unit);
    if (alternative_name) {
        std::printf("\"alternative_name\": \"%s\", \"alternative\": %.4f, \"ratio\": %.6f, ",
                    alternative_name, alternative, system / alternative);
    } else {
        std::printf("\"alternative_name\": null, \"alternative\": null, \"ratio\": null, ");
    }
    if (goal) {
        std::printf("\"goal\": \"%s\", \"met\": %s}\n", goal, met ? "true" : "false");
    } else {
        std::printf("\"goal\": null, \"met\": null}\n");
    }
    std::fflush(stdout);
}

}  // namespace bench
