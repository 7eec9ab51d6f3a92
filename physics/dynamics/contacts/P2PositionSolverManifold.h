#pragma once

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2ContactConstraint;

/// World normal, points and separations of one constraint at the bodies' current transforms.
class P2PositionSolverManifold {
public:
    P2Vec2 m_normal;
    P2Vec2 m_points[P2Settings::p2_maxManifoldPoints];
    double m_separations[P2Settings::p2_maxManifoldPoints] = {0.0, 0.0};

    void initialize(const P2ContactConstraint& cc);
};

}  // namespace physics
