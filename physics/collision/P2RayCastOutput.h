#pragma once

#include "physics/common/math/P2Vec2.h"

namespace physics {

/// Result of a ray cast: unit world normal at the hit and the hit fraction.
class P2RayCastOutput {
public:
    P2Vec2 normal;
    double fraction = 0.0;
};

}  // namespace physics
