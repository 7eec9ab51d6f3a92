#pragma once

#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

/// Circle against circle.
class P2CircleContact : public P2Contact {
public:
    void evaluate() override;
};

}  // namespace physics
