#pragma once

#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

class P2CircleShape;
class P2EdgeShape;
class P2Transform;

/// Edge (fixture A) against circle (fixture B); a vertex contact is left to the neighbouring
/// edge when the ghost vertex shows the centre lies in that edge's face region.
class P2EdgeAndCircleContact : public P2Contact {
public:
    void evaluate() override;
    static void p2CollideEdgeAndCircle(P2Manifold& manifold, const P2EdgeShape& edgeA, const P2Transform& xfA,
                                       const P2CircleShape& circleB, const P2Transform& xfB);
};

}  // namespace physics
