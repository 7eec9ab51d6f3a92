#pragma once

#include "physics/common/math/P2Mat22.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

/// Oriented bounding box: rotation, centre and half sizes.
class P2OBB {
public:
    P2Mat22 R;
    P2Vec2 center;
    P2Vec2 extents;
};

}  // namespace physics
