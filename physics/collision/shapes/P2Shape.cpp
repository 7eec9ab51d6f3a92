/*
 * Gives every shape its starting radius and tests two placed shapes for overlap by measuring the
 * distance between their proxies.
 */
#include "physics/collision/shapes/P2Shape.h"

#include "physics/collision/P2Distance.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"

namespace physics {

P2Shape::P2Shape() : m_radius(P2Settings::p2_linearSlop) {}

bool P2Shape::testOverlap(const P2Shape& shape1, const P2Transform& transform1, const P2Shape& shape2,
                          const P2Transform& transform2) {
    P2DistanceProxy proxyA;
    P2DistanceProxy proxyB;
    proxyA.set(shape1);
    proxyB.set(shape2);
    P2DistanceInput input;
    input.proxyA = &proxyA;
    input.proxyB = &proxyB;
    input.transformA = &transform1;
    input.transformB = &transform2;
    input.useRadii = true;
    P2SimplexCache cache;
    cache.count = 0;
    P2DistanceOutput output;
    P2Distance::distance(output, cache, input);
    // The small tolerance replaces a test against exact zero, so a rounding remainder between
    // touching shapes still counts as overlap.
    return output.distance < 10.0 * P2Math::MIN_VALUE;
}

}  // namespace physics
