#pragma once

#include "physics/collision/P2ContactID.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

/// Clipping record of the polygon collider.
class ClipVertex {
public:
    P2Vec2 v;
    P2ContactID id;

    void set(const ClipVertex& other) {
        v = other.v;
        id.set(other.id);
    }
};

}  // namespace physics
