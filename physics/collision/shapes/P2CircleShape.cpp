/*
 * Answers the geometric queries for a circle: containment, ray hits, bounds, mass and submerged
 * area. The world-space queries first move the local centre through the given transform and then
 * work with centre and radius alone, so rotation matters only when the centre is off the body's
 * origin. Mass data stays in the local frame.
 */
#include "physics/collision/shapes/P2CircleShape.h"

#include <cmath>

#include "physics/collision/P2AABB.h"
#include "physics/collision/P2RayCastInput.h"
#include "physics/collision/P2RayCastOutput.h"
#include "physics/collision/shapes/P2MassData.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"

namespace physics {

P2CircleShape::P2CircleShape(double radius) {
    m_radius = radius;
    m_type = e_circleShape;
}

std::unique_ptr<P2Shape> P2CircleShape::copy() const {
    auto s = std::make_unique<P2CircleShape>(0.0);
    s->set(*this);
    return s;
}

void P2CircleShape::set(const P2Shape& other) {
    P2Shape::set(other);
    // The type check makes the cast valid; another kind of shape leaves the centre as it was.
    if (other.m_type == e_circleShape) m_p = static_cast<const P2CircleShape&>(other).m_p;
}

bool P2CircleShape::testPoint(const P2Transform& xf, const P2Vec2& p) const {
    const P2Vec2 c = P2Math::mulX(xf, m_p);
    const double dX = p.x - c.x, dY = p.y - c.y;
    return m_radius * m_radius >= dX * dX + dY * dY;
}

bool P2CircleShape::rayCast(P2RayCastOutput& output, const P2RayCastInput& input,
                            const P2Transform& xf) const {
    const P2Vec2 position = P2Math::mulX(xf, m_p);
    const double sX = input.p1.x - position.x, sY = input.p1.y - position.y;
    const double b = (sX * sX + sY * sY) - m_radius * m_radius;
    const double rX = input.p2.x - input.p1.x, rY = input.p2.y - input.p1.y;
    const double c = sX * rX + sY * rY;
    const double rr = rX * rX + rY * rY;
    // Discriminant of the ray-circle quadratic. For a ray from (-3, 0) to (1, 0) and a unit circle
    // at the origin, b = 8, c = -12, rr = 16 and sigma = 16, so a = 8 and the fraction is 0.5.
    const double sigma = c * c - rr * b;
    if (sigma < 0.0 || rr < P2Math::MIN_VALUE) return false;
    double a = -(c + std::sqrt(sigma));
    // Here a is still scaled by rr, hence the scaled limit. A ray starting inside the circle gives
    // a negative a and counts as a miss.
    if (0.0 <= a && a <= input.maxFraction * rr) {
        a /= rr;
        output.fraction = a;
        output.normal.x = sX + a * rX;
        output.normal.y = sY + a * rY;
        output.normal.normalize();
        return true;
    }
    return false;
}

void P2CircleShape::computeAABB(P2AABB& aabb, const P2Transform& xf) const {
    const P2Vec2 p = P2Math::mulX(xf, m_p);
    aabb.lowerBound.set(p.x - m_radius, p.y - m_radius);
    aabb.upperBound.set(p.x + m_radius, p.y + m_radius);
}

void P2CircleShape::computeMass(P2MassData& massData, double density) const {
    massData.mass = m_radius * (P2Settings::p2_pi * density * m_radius);
    massData.center = m_p;
    // Inertia about the body's origin, not the centre: radius 2 at (3, 0) gives (9 + 2) times the
    // mass.
    massData.I = (m_p.x * m_p.x + m_p.y * m_p.y + m_radius * (0.5 * m_radius)) * massData.mass;
}

double P2CircleShape::computeSubmergedArea(const P2Vec2& n, double offset, const P2Transform& xf,
                                           P2Vec2& c) const {
    const P2Vec2 p = P2Math::mulX(xf, m_p);
    // Depth of the centre below the surface, with n pointing out of the fluid.
    const double l = -(P2Math::dot(n, p) - offset);
    // Returns without writing c, and keeps the division by area below away from zero.
    if (l < -m_radius + P2Math::MIN_VALUE) return 0.0;
    if (l > m_radius) {
        c = p;
        return P2Settings::p2_pi * m_radius * m_radius;
    }
    const double r2 = m_radius * m_radius;
    const double l2 = l * l;
    const double area = r2 * (std::asin(l / m_radius) + P2Settings::p2_pi / 2.0) + l * std::sqrt(r2 - l2);
    // Centroid of the submerged segment, measured from the centre against n: at l = 0 and radius 1
    // it is about -0.424.
    const double com = -2.0 / 3.0 * std::pow(r2 - l2, 1.5) / area;
    c.x = p.x + n.x * com;
    c.y = p.y + n.y * com;
    return area;
}

}  // namespace physics
