#pragma once

#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

/// Polygon (fixture A) against circle (fixture B).
class P2PolyAndCircleContact : public P2Contact {
public:
    void reset(P2Fixture* fixtureA, P2Fixture* fixtureB) override;
    void evaluate() override;
};

}  // namespace physics
