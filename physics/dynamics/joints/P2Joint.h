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
/// Lengths in physics units, angles in radians, impulses in mass x physics units / s.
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

    static constexpr int e_inactiveLimit = 0;
    static constexpr int e_atLowerLimit = 1;
    static constexpr int e_atUpperLimit = 2;
    static constexpr int e_equalLimits = 3;

    int m_type = e_unknownJoint;
    P2Body* m_bodyA = nullptr;
    P2Body* m_bodyB = nullptr;
    P2Joint* m_prev = nullptr;
    P2Joint* m_next = nullptr;
    P2JointEdge m_edgeA;
    P2JointEdge m_edgeB;
    bool m_islandFlag = false;
    bool m_collideConnected = false;
    P2UserData* m_userData = nullptr;
    /// Per-step copies of the bodies' local centres, inverse masses and inverse rotational
    /// inertias, kept by the joints that solve from them (prismatic and line); (0, 0) and 0 until then.
    P2Vec2 m_localCenterA;
    P2Vec2 m_localCenterB;
    double m_invMassA = 0.0;
    double m_invMassB = 0.0;
    double m_invIA = 0.0;
    double m_invIB = 0.0;
    /// The engine's key for the joint; 0 until the engine sets it.
    int ID = 0;

    /// Fails p2Assert when the definition's two bodies are the same body.
    explicit P2Joint(const P2JointDef& def);
    virtual ~P2Joint() = default;
    P2Joint(const P2Joint&) = delete;
    P2Joint& operator=(const P2Joint&) = delete;

    /// Makes the joint of def's type; null for a type outside the nine. Throws
    /// std::invalid_argument when def is not of the definition class its type names or names
    /// only one body, and P2AssertionError when its two bodies are the same (or both missing).
    static std::unique_ptr<P2Joint> create(const P2JointDef& def);
    /// Makes the joint of class `type` from def, taken as that class's definition (whatever
    /// def.type says), with the same checks; null for a type outside the nine.
    static std::unique_ptr<P2Joint> create(const P2JointDef& def, int type);
    static void destroy(P2Joint*) {}

    virtual void initVelocityConstraints(const P2TimeStep& step) {}
    virtual void solveVelocityConstraints(const P2TimeStep& step) {}
    virtual void finalizeVelocityConstraints() {}
    /// One position pass; true when the joint's error is within the tolerances.
    virtual bool solvePositionConstraints(double baumgarte) { return false; }
    /// Anchors in world coordinates (physics units); the base answers the bodies' positions.
    virtual P2Vec2 getAnchorA() const;
    virtual P2Vec2 getAnchorB() const;
    /// Reaction of the last step given its inverse time step (1/s): a force, and a torque.
    virtual P2Vec2 getReactionForce(double inv_dt) const { return P2Vec2(); }
    virtual double getReactionTorque(double inv_dt) const { return 0.0; }
    /// Fixed ground anchors (world coordinates) of a pulley; other joints answer their anchors.
    virtual P2Vec2 getGroundAnchorA() const { return getAnchorA(); }
    virtual P2Vec2 getGroundAnchorB() const { return getAnchorB(); }
    P2Body* getBodyA() const { return m_bodyA; }
    P2Body* getBodyB() const { return m_bodyB; }
    int getType() const { return m_type; }
    P2Joint* getNext() const { return m_next; }
    P2UserData* getUserData() const { return m_userData; }
    void setUserData(P2UserData* data) { m_userData = data; }
    /// True when both bodies are active.
    bool isActive() const;
    /// True once the world has destroyed the joint (the object stays valid but inert).
    bool isDestroyed() const { return m_destroyed; }

private:
    bool m_destroyed = false;
    friend class P2World;
};

}  // namespace physics
