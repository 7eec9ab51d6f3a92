#pragma once
#include <cstdint>

#include "core/Class.h"

namespace plindex {

/// Static number helpers beside `Utils`: rounding and the two lower-bound-first clamps.
class Mathematics : public core::Object {
    VOSTRIK_CLASS(Mathematics)

    /// x rounded half away from zero, then truncated to a 32-bit int.
    static int32_t round(double x);
    /// min when value < min, else max when value > max, else value (lower bound tested first,
    /// so reversed bounds give min or max, unlike `Utils::clamp`).
    static int32_t clamp(int32_t value, int32_t min, int32_t max);
    /// The float form of `clamp`, with the same test order.
    static double fclamp(double value, double min, double max);

private:
    Mathematics() = default;
};

}  // namespace plindex
