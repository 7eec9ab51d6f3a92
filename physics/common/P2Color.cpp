/*
 * Converts channel amounts in 0..1 to the integers 0..255 that the colour packs.
 */
#include "physics/common/P2Color.h"

#include "physics/common/math/P2Math.h"

namespace physics {

namespace {
int channel(double v) {
    // The clamp passes NaN through, and casting NaN to int is undefined.
    if (v != v) return 0;  // NaN: no amount of the channel
    // The cast truncates: 0.5 gives 127, not 128.
    return static_cast<int>(P2Math::clamp(v, 0.0, 1.0) * 255.0);
}
}  // namespace

void P2Color::set(double red, double green, double blue) {
    _r = channel(red);
    _g = channel(green);
    _b = channel(blue);
}

double P2Color::set_r(double value) {
    return _r = channel(value);
}
double P2Color::set_g(double value) {
    return _g = channel(value);
}
double P2Color::set_b(double value) {
    return _b = channel(value);
}

}  // namespace physics
