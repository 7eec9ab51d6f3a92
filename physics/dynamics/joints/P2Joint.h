#pragma once

#include <memory>

#include "physics/common/math/P2Vec2.h"
#include "physics/dynamics/joints/P2JointEdge.h"

namespace physics {

class P2Body;
class P2JointDef;
class P2TimeStep;
class P2UserData;

/// Base of the joints: the links the world, islands and bodies use, and the solver hooks.
class P2Joint {
public:
    static constexpr int e_unknownJoint = 0;
    static constexpr int e_revoluteJoint = 1;
    static constexpr int e_prismaticJoint = 2;
    static constexpr int e_distanceJoint = 3;
    static constexpr int e_pulleyJoint = 4;
    static constexpr int e_mouseJoint = 5;
    static constexpr int e_gearJoint = 6;
    static constexpr int e_lineJoint = 7;
    static constexpr int e_weldJoint = 8;
    static constexpr int e_frictionJoint = 9;

    using Factory = std::unique_ptr<P2Joint> (*)(const P2JointDef& def);

    int m_type = e_unknownJoint;
    P2Joint* m_prev = nullptr;
    P2Joint* m_next = nullptr;
    P2JointEdge m_edgeA;
    P2JointEdge m_edgeB;
    P2Body* m_bodyA = nullptr;
    P2Body* m_bodyB = nullptr;
    bool m_islandFlag = false;
    bool m_collideConnected = false;
    P2UserData* m_userData = nullptr;

    explicit P2Joint(const P2JointDef& def);
    virtual ~P2Joint() = default;

    /// Makes a joint of def's type through the registered factory; null for an unknown type.
    /// A definition whose two bodies are the same fails p2Assert.
    static std::unique_ptr<P2Joint> create(const P2JointDef& def);
    /// Registers the factory of one joint type (joint classes call this once).
    static void registerType(int type, Factory factory);
    static void destroy(P2Joint*) {}

    virtual void initVelocityConstraints(const P2TimeStep& step) {}
    virtual void solveVelocityConstraints(const P2TimeStep& step) {}
    virtual void finalizeVelocityConstraints() {}
    /// One position pass; true when the joint counts as solved.
    virtual bool solvePositionConstraints(double baumgarte) { return true; }
    P2Body* getBodyA() const { return m_bodyA; }
    P2Body* getBodyB() const { return m_bodyB; }
    /// Anchors in world coordinates (physics units).
    virtual P2Vec2 getAnchorA() const;
    virtual P2Vec2 getAnchorB() const;
    /// Fixed ground anchors (world coordinates) of a pulley; other joints answer their anchors.
    virtual P2Vec2 getGroundAnchorA() const { return getAnchorA(); }
    virtual P2Vec2 getGroundAnchorB() const { return getAnchorB(); }
    int getType() const { return m_type; }
    P2Joint* getNext() const { return m_next; }
};

}  // namespace physics
