#pragma once

#include "physics/collision/shapes/P2Shape.h"

namespace physics {

/// A solid circle; m_radius is its radius (physics units).
class P2CircleShape : public P2Shape {
public:
    /// Centre in the shape's local frame.
    P2Vec2 m_p;

    explicit P2CircleShape(double radius = 0.0);

    std::unique_ptr<P2Shape> copy() const override;
    void set(const P2Shape& other) override;
    bool testPoint(const P2Transform& xf, const P2Vec2& p) const override;
    bool rayCast(P2RayCastOutput& output, const P2RayCastInput& input, const P2Transform& xf) const override;
    void computeAABB(P2AABB& aabb, const P2Transform& xf) const override;
    void computeMass(P2MassData& massData, double density) const override;
    double computeSubmergedArea(const P2Vec2& n, double offset, const P2Transform& xf,
                                P2Vec2& c) const override;

    /// The live centre (changing it moves the circle within its body).
    P2Vec2& getLocalPosition() { return m_p; }
    void setLocalPosition(const P2Vec2& v) { m_p = v; }
    double getRadius() const { return m_radius; }
    void setRadius(double r) { m_radius = r; }
};

}  // namespace physics
