/*
 * Recovers the angle, within -pi..pi, from the rotation's first column.
 */
#include "physics/common/math/P2Transform.h"

#include <cmath>

namespace physics {

double P2Transform::getAngle() const {
    return std::atan2(R.col1.y, R.col1.x);
}

}  // namespace physics
