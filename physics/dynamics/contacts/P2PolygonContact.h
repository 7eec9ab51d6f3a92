#pragma once

#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

/// Polygon against polygon.
class P2PolygonContact : public P2Contact {
public:
    void evaluate() override;
};

}  // namespace physics
