#pragma once
#include <cstdint>

#include "core/Value.h"

/// Conversions between float colour channels (1.0 = full intensity) and 8-bit channel values,
/// shared by `RGB` and `ARGB`.
namespace plindex::channels {

/// 1/255 rounded to a double; bytes are multiplied by it, not divided by 255.
inline constexpr double K = 0.00392156862745098;

/// x * 255 rounded half away from zero; no clamping; NaN gives 0.
inline int32_t to8(double x) {
    double v = x * 255;
    if (v > 0) return core::truncToInt(v + 0.5);
    if (v < 0) return core::truncToInt(v - 0.5);
    return 0;
}

/// x limited to [0, 1] (NaN passes and gives 0), then `to8`.
inline int32_t clamp8(double x) {
    if (x < 0)
        x = 0;
    else if (x > 1)
        x = 1;
    return to8(x);
}

/// The low byte of v as a fraction.
inline double from8(int32_t v) {
    return double(v & 0xFF) * K;
}

/// Bit operations on packed colours, done on unsigned words so that no shift overflows.
inline int32_t bits(uint32_t u) {
    return static_cast<int32_t>(u);
}
inline uint32_t u(int32_t v) {
    return static_cast<uint32_t>(v);
}

}  // namespace plindex::channels
