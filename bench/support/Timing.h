#pragma once
// Wall-clock timing, peak memory and sample summaries shared by the benchmark programs.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

/// Milliseconds from a to b.
inline double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

/// Milliseconds since t0.
inline double msSince(Clock::time_point t0) {
    return ms(t0, Clock::now());
}

/// The process's peak resident memory so far, in KiB.
inline long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

/// The process's peak resident memory so far, in MiB.
inline double peakMiB() {
    return double(peakKb()) / 1024.0;
}

/// Order statistics of a non-empty set of samples (ms).
struct Summary {
    double median, min, p99, max, mean;
    std::size_t runs;
};

inline Summary summarize(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    return {v[v.size() / 2], v.front(), v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back(),
            sum / double(v.size()), v.size()};
}

}  // namespace benchsupport
