#pragma once

#include <memory>

#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2AABB;
class P2Fixture;
class P2MassData;
class P2RayCastInput;
class P2RayCastOutput;
class P2Transform;

/// Base of the collision shapes: a type code, a skin radius and the geometric operations.
class P2Shape {
public:
    static constexpr int e_unknownShape = -1;
    static constexpr int e_circleShape = 0;
    static constexpr int e_polygonShape = 1;
    static constexpr int e_edgeShape = 2;
    static constexpr int e_shapeTypeCount = 3;

    int m_type = e_unknownShape;
    /// Skin radius (physics units); the real radius for circles.
    double m_radius;
    /// The fixture whose own shape this is (set by the fixture at `create`), else null. A copy
    /// of the shape belongs to no fixture, and an assignment leaves it as it was.
    struct FixtureLink {
        P2Fixture* fixture = nullptr;
        FixtureLink() = default;
        FixtureLink(const FixtureLink&) {}
        FixtureLink& operator=(const FixtureLink&) { return *this; }
    } m_fixture;

    P2Shape();
    virtual ~P2Shape() = default;

    /// A new shape equal to this one (null for a bare shape).
    virtual std::unique_ptr<P2Shape> copy() const { return nullptr; }
    /// Copies the radius of other (subclasses also copy their geometry from a shape of their type).
    virtual void set(const P2Shape& other) { m_radius = other.m_radius; }
    int getType() const { return m_type; }
    /// Whether world point p lies inside the shape placed by xf.
    virtual bool testPoint(const P2Transform& xf, const P2Vec2& p) const { return false; }
    virtual bool rayCast(P2RayCastOutput& output, const P2RayCastInput& input, const P2Transform& xf) const {
        return false;
    }
    virtual void computeAABB(P2AABB& aabb, const P2Transform& xf) const {}
    /// Fills massData for the given density (mass per square physics unit).
    virtual void computeMass(P2MassData& massData, double density) const {}
    /// Area of the shape on the side n.x < offset of a world plane; its centroid goes into c.
    virtual double computeSubmergedArea(const P2Vec2& n, double offset, const P2Transform& xf,
                                        P2Vec2& c) const {
        return 0.0;
    }

    /// Whether two placed shapes overlap, counting their radii (GJK distance below 1e-307).
    static bool testOverlap(const P2Shape& shape1, const P2Transform& transform1, const P2Shape& shape2,
                            const P2Transform& transform2);

protected:
    P2Shape(const P2Shape&) = default;
    P2Shape& operator=(const P2Shape&) = default;
};

}  // namespace physics
