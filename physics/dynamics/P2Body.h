#pragma once

#include <exception>

#include "physics/common/P2FunctionRef.h"
#include "physics/common/math/P2Sweep.h"
#include "physics/common/math/P2Transform.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2BodyDef;
class P2ContactEdge;
class P2ControllerEdge;
class P2EdgeShape;
class P2Fixture;
class P2FixtureDef;
class P2JointEdge;
class P2MassData;
class P2Shape;
class P2UserData;
class P2World;

/// Rigid body (physics units, radians, seconds). Made and destroyed only through its world.
class P2Body {
public:
    static constexpr int e_islandFlag = 1;
    static constexpr int e_awakeFlag = 2;
    static constexpr int e_allowSleepFlag = 4;
    static constexpr int e_bulletFlag = 8;
    static constexpr int e_fixedRotationFlag = 16;
    static constexpr int e_activeFlag = 32;
    static constexpr int e_ignoreGravityFlag = 128;
    static constexpr int e_alwaysActiveFlag = 256;
    static constexpr int e_pausedFlag = 512;
    static constexpr int p2_staticBody = 0;
    static constexpr int p2_kinematicBody = 1;
    static constexpr int p2_dynamicBody = 2;

    int m_flags = 0;
    int m_type = p2_staticBody;
    int m_islandIndex = 0;
    // What the solver passes read for every constraint comes first and together (velocities
    // and inverse masses, then sweep and transform), so that a body is few cache lines to them.
    /// Velocity of the centre of mass (physics units per second).
    P2Vec2 m_linearVelocity;
    /// Radians per second.
    double m_angularVelocity = 0.0;
    double m_invMass = 0.0;
    double m_invI = 0.0;
    double m_mass = 0.0;
    P2Sweep m_sweep;
    P2Transform m_xf;

private:
    // Angle m_xf.R was last computed from (see synchronizeTransform).
    double m_xfAngle = 0.0;
    bool m_transformStale = false;

public:
    P2Vec2 m_force;
    double m_torque = 0.0;
    P2World* m_world = nullptr;
    P2Body* m_prev = nullptr;
    P2Body* m_next = nullptr;
    P2Fixture* m_fixtureList = nullptr;
    int m_fixtureCount = 0;
    P2ControllerEdge* m_controllerList = nullptr;
    int m_controllerCount = 0;
    P2JointEdge* m_jointList = nullptr;
    P2ContactEdge* m_contactList = nullptr;
    /// Rotational inertia about the centre of mass.
    double m_I = 0.0;
    double m_inertiaScale = 1.0;
    double m_linearDamping = 0.0;
    double m_angularDamping = 0.0;
    /// Seconds the body has been still.
    double m_sleepTime = 0.0;
    P2UserData* m_userData = nullptr;
    /// Collision group, used for fixtures whose own group is -1000.
    int groupID = 3;
    /// Offset from the position to the top-left corner of the owner's box (physics units).
    P2Vec2 origin;
    /// Width and height of the owner's box (physics units).
    P2Vec2 size;

    P2Body(const P2BodyDef& bd, P2World* world);
    ~P2Body();
    P2Body(const P2Body&) = delete;
    P2Body& operator=(const P2Body&) = delete;

    /// Null while the world is locked.
    P2Fixture* createFixture(const P2FixtureDef& def);
    /// A fixture of the shape with the given density and the other defaults.
    P2Fixture* createFixture2(const P2Shape& shape, double density = 0.0);
    /// Nothing while the world is locked.
    void DestroyFixture(P2Fixture* fixture);
    /// Places the body (radians) and updates its proxies and contacts; nothing while locked.
    void setPositionAndAngle(const P2Vec2& position, double angle);
    /// Moves the body without touching the broad phase; nothing while locked.
    void setPositionFast(const P2Vec2& position);
    void setTransform(const P2Transform& xf);
    const P2Transform& getTransform() const { return m_xf; }
    const P2Vec2& getPosition() const { return m_xf.position; }
    void setPosition(const P2Vec2& position);
    double getAngle() const { return m_sweep.a; }
    void setAngle(double angle);
    const P2Vec2& getWorldCenter() const { return m_sweep.c; }
    const P2Vec2& getLocalCenter() const { return m_sweep.localCenter; }
    void setLinearVelocity(const P2Vec2& v);
    const P2Vec2& getLinearVelocity() const { return m_linearVelocity; }
    void setAngularVelocity(double omega);
    double getAngularVelocity() const { return m_angularVelocity; }
    P2BodyDef getDefinition() const;
    /// Force and point in world coordinates.
    void applyForce(const P2Vec2& force, const P2Vec2& point);
    void applyTorque(double torque);
    void applyImpulse(const P2Vec2& impulse, const P2Vec2& point);
    /// Moves the fixtures the callback accepts to a new body; null while the world is locked.
    /// The callback runs with the world locked (see P2World::Lock).
    P2Body* split(P2FunctionRef<bool(P2Fixture*)> callback);
    void merge(P2Body* other);
    double getMass() const { return m_mass; }
    double getInertia() const { return m_I; }
    void getMassData(P2MassData& data) const;
    /// Fails p2Assert while the world is locked.
    void setMassData(const P2MassData& massData);
    void resetMassData();
    P2Vec2 getWorldPoint(const P2Vec2& localPoint) const;
    P2Vec2 getWorldVector(const P2Vec2& localVector) const;
    /// In a slot of the vector pool.
    P2Vec2& getLocalPoint(const P2Vec2& worldPoint) const;
    P2Vec2 getLocalVector(const P2Vec2& worldVector) const;
    P2Vec2 getLinearVelocityFromWorldPoint(const P2Vec2& worldPoint) const;
    P2Vec2 getLinearVelocityFromLocalPoint(const P2Vec2& localPoint) const;
    double getLinearDamping() const { return m_linearDamping; }
    void setLinearDamping(double d) { m_linearDamping = d; }
    double getAngularDamping() const { return m_angularDamping; }
    void setAngularDamping(double d) { m_angularDamping = d; }
    void setType(int type);
    int getType() const { return m_type; }
    void setBullet(bool flag) { setFlag(e_bulletFlag, flag); }
    bool isBullet() const { return has(e_bulletFlag); }
    void setSleepingAllowed(bool flag);
    void setAwake(bool flag);
    bool isAwake() const { return has(e_awakeFlag); }
    void setFixedRotation(bool flag);
    bool isFixedRotation() const { return has(e_fixedRotationFlag); }
    void setActive(bool flag);
    bool isActive() const { return has(e_activeFlag); }
    bool isSleepingAllowed() const { return has(e_allowSleepFlag); }
    P2Fixture* getFixtureList() const { return m_fixtureList; }
    P2JointEdge* getJointList() const { return m_jointList; }
    P2ControllerEdge* getControllerList() const { return m_controllerList; }
    P2ContactEdge* getContactList() const { return m_contactList; }
    P2Body* getNext() const { return m_next; }
    P2UserData* getUserData() const { return m_userData; }
    void setUserData(P2UserData* data) { m_userData = data; }
    P2World* getWorld() const { return m_world; }
    /// Sets the friction of every fixture.
    void setFriction(double friction);
    /// Sets the restitution of every fixture.
    void setBounciness(double bounciness);
    void setPaused(bool paused) { setFlag(e_pausedFlag, paused); }
    bool isPaused() const { return has(e_pausedFlag); }
    void setIgnoreGravity(bool ignore) { setFlag(e_ignoreGravityFlag, ignore); }
    bool isIgnoringGravity() const { return has(e_ignoreGravityFlag); }
    void setAlwaysActive(bool flag) { setFlag(e_alwaysActiveFlag, flag); }
    bool isAlwaysActive() const { return has(e_alwaysActiveFlag); }
    void synchronizeFixtures();
    /// Keeps the current rotation as that of the sweep's start angle (saves recomputing it).
    void rememberStartRotation() {
        if (m_xfAngle == m_sweep.a0) {
            m_R0 = m_xf.R;
            m_R0Angle = m_sweep.a0;
            m_hasR0 = true;
        }
    }
    void synchronizeTransform();
    /// The sweep changed and m_xf is to follow before it is next read (see the contact solver).
    void markTransformStale() { m_transformStale = true; }
    void synchronizeTransformIfStale() {
        if (m_transformStale) synchronizeTransform();
    }
    /// Whether the pair may collide; refuses null.
    bool shouldCollide(const P2Body* other) const;
    /// shouldCollide for the contact manager, whose bodies are never null.
    bool collidesWith(const P2Body* other) const;
    void advance(double t);
    /// True once the world has destroyed the body (the object stays valid but inert).
    bool isDestroyed() const { return m_destroyed; }
    /// Links two consecutive chain edges; returns the direction angle of s2 (radians).
    static double connectEdges(P2EdgeShape& s1, P2EdgeShape& s2, double angle1);
    /// Where `synchronizeFixtures` places the body at the start of the step (reused by every call).
    static P2Transform s_xf1;

private:
    bool has(int flag) const { return (m_flags & flag) == flag; }
    void setFlag(int flag, bool on) {
        if (on) {
            m_flags |= flag;
        } else {
            m_flags &= ~flag;
        }
    }
    void moveCenterTo(const P2Vec2& center);
    /// Ends the contacts of `fixture` listed with this body; a listener's error ends no other and
    /// the first is kept in `failure`.
    void endContactsOf(const P2Fixture* fixture, std::exception_ptr& failure);
    /// Takes `fixture`, which another body held until now, at the head of this body's list, with
    /// a new proxy (or none while this body is inactive) that the next pair update meets anew.
    void adoptFixture(P2Fixture* fixture);
    // Rotation of the angle m_R0Angle, kept for synchronizeFixtures.
    P2Mat22 m_R0;
    double m_R0Angle = 0.0;
    bool m_hasR0 = false;
    bool m_destroyed = false;
    friend class P2World;
};

}  // namespace physics
