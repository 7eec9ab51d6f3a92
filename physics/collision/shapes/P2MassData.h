#pragma once

#include "physics/common/math/P2Vec2.h"

namespace physics {

/// Mass record a shape fills: mass, centre of mass (shape frame) and inertia about the origin.
class P2MassData {
public:
    double mass = 0.0;
    P2Vec2 center;
    double I = 0.0;
};

}  // namespace physics
