#pragma once

#include "physics/collision/shapes/P2Shape.h"
#include "physics/common/P2UserData.h"
#include "physics/dynamics/P2Fixture.h"

namespace physics {

/// The fixture's shape taken as the class of the given type; throws P2InvalidCast otherwise.
template <typename T>
T& p2ShapeAs(const P2Fixture* f, int type) {
    P2Shape* s = f->getShape();
    if (s == nullptr || s->getType() != type) throw P2InvalidCast();
    return static_cast<T&>(*s);
}

}  // namespace physics
