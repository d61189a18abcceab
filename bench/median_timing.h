#pragma once
// How the benchmarks time what they measure: the median of several runs,
// since the machine is shared and a neighbour's burst hits single runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The value that `share` of the runs stay at or below (0.95: the 95th
// percentile), the nearest run, no interpolation.
inline double Percentile(std::vector<double> v, double share) {
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(std::ceil(share * static_cast<double>(v.size())));
    return v[std::min(v.size(), std::max<std::size_t>(at, 1)) - 1];
}

inline double MsSince(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

template <class Action>
double MedianMs(int runs, Action action) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        action();
        ms.push_back(MsSince(t0));
    }
    return Median(ms);
}

// The least of several runs: on a machine that others load heavily, what
// the code itself costs when nothing takes the processor away.
template <class Action>
double LeastMs(int runs, Action action) {
    double least = 0;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        action();
        const double ms = MsSince(t0);
        if (i == 0 || ms < least) least = ms;
    }
    return least;
}

}  // namespace bench
