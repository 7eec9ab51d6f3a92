/*
 * Registers three stateless number helpers under one class name; none of them depends on another.
 */
#include "engine/utils/Mathematics.h"
#include "core/Registry.h"

namespace plindex {

int32_t Mathematics::round(double x) {
    // Adding the half with the sign of x before truncating turns 2.5 into 3 and -2.5 into -3; zero
    // and NaN fail both tests and go straight to the truncation.
    if (x > 0) return core::truncToInt(x + 0.5);
    if (x < 0) return core::truncToInt(x - 0.5);
    return core::truncToInt(x);
}

int32_t Mathematics::clamp(int32_t value, int32_t min, int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

double Mathematics::fclamp(double value, double min, double max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

VOSTRIK_REGISTER(Mathematics, "com.plindex.utils.Mathematics", "") {
    c.staticMethod<&Mathematics::round>("round")
        .staticMethod<&Mathematics::clamp>("clamp")
        .staticMethod<&Mathematics::fclamp>("fclamp");
}

}  // namespace plindex
