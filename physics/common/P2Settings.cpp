/*
 * Mixes friction as a geometric mean and raises the exception behind p2Assert.
 */
#include "physics/common/P2Settings.h"

#include <cmath>

namespace physics {

double P2Settings::p2MixFriction(double friction1, double friction2) {
    return std::sqrt(friction1 * friction2);
}

void P2Settings::fail() {
    throw P2AssertionError();
}

}  // namespace physics
