#pragma once

#include <vector>

namespace physics {

/// Normal and tangent impulses of a contact's points, reported after solving: entry j is point
/// j's. Empty when made; a report writes the entries of its points, growing the lists as needed
/// (they never shrink, so entries past a contact's point count keep earlier values).
class P2ContactImpulse {
public:
    std::vector<double> normalImpulses;
    std::vector<double> tangentImpulses;
};

}  // namespace physics
