#pragma once

namespace physics {

/// Normal and tangent impulses of a contact's points, reported after solving.
class P2ContactImpulse {
public:
    double normalImpulses[2] = {0.0, 0.0};
    double tangentImpulses[2] = {0.0, 0.0};
};

}  // namespace physics
