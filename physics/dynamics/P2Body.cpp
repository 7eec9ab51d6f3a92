/*
 * Keeps a rigid body's transform, sweep, mass, velocities and fixture list consistent with one
 * another and with the world's broad phase and contacts. The sweep follows the centre of mass and
 * the transform follows the body's origin, so a change to one is carried over to the other through
 * the local centre. Changes to fixtures, type or fixed rotation go through resetMassData, which in
 * turn shifts the centre with moveCenterTo. Fixture changes, placement and merging are refused
 * while the world is locked. Where contact listeners may throw, the structural work is finished
 * first and the first error is rethrown at the end.
 */
#include "physics/dynamics/P2Body.h"

#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>

#include "physics/collision/IBroadPhase.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2MassData.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/collision/shapes/P2Shape.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2ContactManager.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/joints/P2Joint.h"

namespace physics {

// Builds the body at rest in its sweep: start and end of the sweep are equal, and with a zero
// local centre the centre of mass coincides with the position.
P2Body::P2Body(const P2BodyDef& bd, P2World* world) {
    m_flags = 0;
    if (bd.bullet) m_flags |= e_bulletFlag;
    if (bd.fixedRotation) m_flags |= e_fixedRotationFlag;
    if (bd.allowSleep) m_flags |= e_allowSleepFlag;
    if (bd.awake) m_flags |= e_awakeFlag;
    if (bd.active) m_flags |= e_activeFlag;
    if (bd.ignoreGravity) m_flags |= e_ignoreGravityFlag;
    m_world = world;
    m_xf.position = bd.getPosition();
    m_xf.R.set(bd.angle);
    // Must name the angle m_xf.R was computed from, since synchronizeTransform skips the rotation
    // when the sweep's angle equals it.
    m_xfAngle = bd.angle;
    m_sweep.localCenter.setZero();
    m_sweep.t0 = 1.0;
    m_sweep.a0 = m_sweep.a = bd.angle;
    m_sweep.c = P2Math::mulX(m_xf, m_sweep.localCenter);
    m_sweep.c0 = m_sweep.c;
    m_linearVelocity = bd.getLinearVelocity();
    m_angularVelocity = bd.angularVelocity;
    m_linearDamping = bd.linearDamping;
    m_angularDamping = bd.angularDamping;
    m_type = bd.type;
    // A dynamic body without fixtures still needs a finite mass to respond to forces. The other
    // types keep an inverse mass of 0, so impulses cannot move them.
    if (m_type == p2_dynamicBody) {
        m_mass = 1.0;
        m_invMass = 1.0;
    }
    m_inertiaScale = bd.inertiaScale;
    m_userData = bd.userData;
    groupID = bd.groupID;
}

// The fixtures are the world's (see P2World::newFixture).
P2Body::~P2Body() = default;

// Checks everything before asking the world for a fixture, so a refused definition leaves nothing
// to undo. A missing shape or a destroyed body gives null, while a shape of unknown type or an
// empty polygon throws.
P2Fixture* P2Body::createFixture(const P2FixtureDef& def) {
    if (m_world->isLocked()) {
        m_world->refuseLocked("createFixture");
        return nullptr;
    }
    if (def.shape == nullptr || m_destroyed) return nullptr;
    if (def.shape->m_type < 0 || def.shape->m_type >= P2Shape::e_shapeTypeCount)
        throw std::invalid_argument("a fixture's shape is a circle, a polygon or an edge");
    // The world's distance tests read a polygon's first vertex whatever its count.
    if (const auto* polygon = dynamic_cast<const P2PolygonShape*>(def.shape); polygon && polygon->m_vertexCount < 1)
        throw std::invalid_argument("a fixture's polygon has vertices");
    P2Fixture* fixture = m_world->newFixture();
    fixture->create(this, m_xf, def);
    // An inactive body's fixtures have no proxy; setActive makes them later.
    if (m_flags & e_activeFlag) fixture->createProxy(*m_world->m_contactManager.m_broadPhase, m_xf);
    fixture->m_next = m_fixtureList;
    m_fixtureList = fixture;
    ++m_fixtureCount;
    fixture->m_body = this;
    // A fixture of zero density adds no mass, so the current mass data, including values given
    // through setMassData, stays as it is.
    if (fixture->m_density > 0.0) resetMassData();
    m_world->m_flags |= P2World::e_newFixture;
    return fixture;
}

P2Fixture* P2Body::createFixture2(const P2Shape& shape, double density) {
    P2FixtureDef def;
    def.shape = &shape;
    def.density = density;
    return createFixture(def);
}

// Unlinks the fixture first, then ends its contacts, releases its proxy and retires it, and
// finally recomputes the mass. The contacts must end before the fixture is retired because they
// still refer to it.
void P2Body::DestroyFixture(P2Fixture* fixture) {
    if (m_world->isLocked()) {
        m_world->refuseLocked("DestroyFixture");
        return;
    }
    if (fixture == nullptr) return;
    bool found = false;
    // Walks the links rather than the fixtures, so removing the head and removing a later fixture
    // are the same assignment.
    P2Fixture** node = &m_fixtureList;
    while (*node) {
        if (*node == fixture) {
            *node = fixture->m_next;
            found = true;
            break;
        }
        node = &(*node)->m_next;
    }
    if (!found) return;  // not ours: nothing is torn down
    // A listener's error ends no contact half-way: the fixture still goes, then the error is
    // passed on.
    std::exception_ptr failure;
    endContactsOf(fixture, failure);
    // Whether there is a proxy to release is the fixture's to say: the body's flags may have
    // been written since its proxy was made.
    fixture->releaseProxy(*m_world->m_contactManager.m_broadPhase);
    --m_fixtureCount;
    m_world->retireFixture(fixture);
    // The mass goes with the fixture also when a listener failed.
    resetMassData();
    if (failure) std::rethrow_exception(failure);
}

void P2Body::endContactsOf(const P2Fixture* fixture, std::exception_ptr& failure) {
    P2ContactEdge* edge = m_contactList;
    while (edge) {
        P2Contact* c = edge->contact;
        // Read before the contact is destroyed, because that takes the edge out of this list.
        edge = edge->next;
        if (c->getFixtureA() == fixture || c->getFixtureB() == fixture) {
            try {
                m_world->m_contactManager.destroyContact(c);
            } catch (...) {
                // Only the first error is kept, including one the caller already holds; later ones
                // are dropped so that the loop reaches every contact.
                if (!failure) failure = std::current_exception();
            }
        }
    }
}

// The caller must already have unlinked the fixture and saved its m_next, which is overwritten
// here. Mass data is not touched: split and merge recompute it once, after all the fixtures have
// moved.
void P2Body::adoptFixture(P2Fixture* fixture) {
    fixture->m_next = m_fixtureList;
    m_fixtureList = fixture;
    ++m_fixtureCount;
    fixture->m_body = this;
    // Its old proxy was met only with the old body's neighbours, and an unmoved proxy is never
    // paired again.
    IBroadPhase& broadPhase = *m_world->m_contactManager.m_broadPhase;
    fixture->releaseProxy(broadPhase);
    if (m_flags & e_activeFlag) {
        fixture->createProxy(broadPhase, m_xf);
        m_world->m_flags |= P2World::e_newFixture;
    }
}

// Teleports the body: both ends of the sweep get the new place, so no motion between the old and
// new positions is seen. The rotation is set before the centre, which is computed through the
// transform.
void P2Body::setPositionAndAngle(const P2Vec2& position, double angle) {
    if (m_world->isLocked()) {
        m_world->refuseLocked("setPositionAndAngle");
        return;
    }
    m_xf.R.set(angle);
    m_xfAngle = angle;
    m_xf.position = position;
    m_sweep.c = P2Math::mulX(m_xf, m_sweep.localCenter);
    m_sweep.c0 = m_sweep.c;
    m_sweep.a0 = m_sweep.a = angle;
    IBroadPhase& broadPhase = *m_world->m_contactManager.m_broadPhase;
    // The same transform is passed as start and end, so each proxy covers just the new place and
    // not the path to it.
    for (P2Fixture* f = m_fixtureList; f; f = f->m_next) f->synchronizeProxy(broadPhase, m_xf, m_xf);
    m_world->m_contactManager.findNewContacts();
}

// Leaves the angle and the proxies as they were. The broad phase keeps the old place until the
// fixtures are next synchronized, and no new contacts are looked for here.
void P2Body::setPositionFast(const P2Vec2& position) {
    if (m_world->isLocked()) {
        m_world->refuseLocked("setPositionFast");
        return;
    }
    m_xf.position = position;
    m_sweep.c = P2Math::mulX(m_xf, m_sweep.localCenter);
    m_sweep.c0 = m_sweep.c;
}

void P2Body::setTransform(const P2Transform& xf) {
    setPositionAndAngle(xf.position, xf.getAngle());
}

void P2Body::setPosition(const P2Vec2& position) {
    setPositionAndAngle(position, getAngle());
}

void P2Body::setAngle(double angle) {
    const P2Vec2 p = m_xf.position;
    setPositionAndAngle(p, angle);
}

// Ignored for static bodies, which must stay at zero velocity. A sleeping body is not woken by
// this call, unlike with applyForce.
void P2Body::setLinearVelocity(const P2Vec2& v) {
    if (m_type == p2_staticBody) return;
    m_linearVelocity = v;
}

void P2Body::setAngularVelocity(double omega) {
    if (m_type == p2_staticBody) return;
    m_angularVelocity = omega;
}

// Reads the current state, with the position being the body's origin and not its centre of mass.
// split creates its second body from this, so both share one transform and moved fixtures keep
// their local coordinates.
P2BodyDef P2Body::getDefinition() const {
    P2BodyDef bd;
    bd.type = m_type;
    bd.allowSleep = isSleepingAllowed();
    bd.angle = getAngle();
    bd.angularDamping = m_angularDamping;
    bd.angularVelocity = m_angularVelocity;
    bd.fixedRotation = isFixedRotation();
    bd.bullet = isBullet();
    bd.awake = isAwake();
    bd.linearDamping = m_linearDamping;
    bd.linearVelocity = m_linearVelocity;
    bd.position = m_xf.position;
    bd.userData = m_userData;
    return bd;
}

// Adds to the pending force and torque without changing the velocity. The torque is the 2D cross
// product of the arm and the force: with the centre at (0, 0), a force (0, 3) at (2, 0) adds 2 * 3
// - 0 * 0 = 6.
void P2Body::applyForce(const P2Vec2& force, const P2Vec2& point) {
    if (m_type != p2_dynamicBody) return;
    if (!isAwake()) setAwake(true);
    m_force.add(force);
    m_torque += (point.x - m_sweep.c.x) * force.y - (point.y - m_sweep.c.y) * force.x;
}

void P2Body::applyTorque(double torque) {
    if (m_type != p2_dynamicBody) return;
    if (!isAwake()) setAwake(true);
    m_torque += torque;
}

// Changes the velocities at once instead of accumulating. With an inverse mass of 0.5, an impulse
// (4, 0) adds 2 to the x velocity; with fixed rotation m_invI is 0 and the spin stays unchanged.
void P2Body::applyImpulse(const P2Vec2& impulse, const P2Vec2& point) {
    if (m_type != p2_dynamicBody) return;
    if (!isAwake()) setAwake(true);
    m_linearVelocity.x += m_invMass * impulse.x;
    m_linearVelocity.y += m_invMass * impulse.y;
    m_angularVelocity += m_invI * ((point.x - m_sweep.c.x) * impulse.y - (point.y - m_sweep.c.y) * impulse.x);
}

P2Body* P2Body::split(P2FunctionRef<bool(P2Fixture*)> callback) {
    // Copied now because resetMassData shifts the linear velocity along with the centre of mass.
    const P2Vec2 linearVelocity = m_linearVelocity;
    const double angularVelocity = m_angularVelocity;
    const P2Vec2& center = getWorldCenter();
    // Has to come before the lock below, since a locked world creates no body.
    P2Body* body2 = m_world->createBody(getDefinition());
    if (body2 == nullptr) return nullptr;
    // A moved fixture's contacts end here: they are linked with this body, which no longer
    // holds it. A listener's error ends no other; it is passed on once the split is done. The
    // callback's error offers no further fixture; the fixtures moved so far stay moved, and it
    // too is passed on once both bodies are whole.
    std::exception_ptr failure;
    {
        // The callback and the listeners run with the world locked: what they do cannot take
        // away the fixture offered next.
        P2World::Lock lock(m_world);
        P2Fixture* prev = nullptr;
        P2Fixture* f = m_fixtureList;
        while (f) {
            // Saved before the fixture can move, because adoptFixture relinks m_next into the
            // other body's list.
            P2Fixture* next = f->m_next;
            bool moves = false;
            try {
                moves = callback(f);
            } catch (...) {
                if (!failure) failure = std::current_exception();
                break;
            }
            if (moves) {
                endContactsOf(f, failure);
                if (prev) {
                    prev->m_next = next;
                } else {
                    m_fixtureList = next;
                }
                --m_fixtureCount;
                body2->adoptFixture(f);
            } else {
                // Advances only past fixtures that stay, so prev is always the last one still in
                // this list.
                prev = f;
            }
            f = next;
        }
    }
    resetMassData();
    body2->resetMassData();
    const P2Vec2 center1 = getWorldCenter();
    const P2Vec2 center2 = body2->getWorldCenter();
    m_linearVelocity = linearVelocity + P2Math::crossFV(angularVelocity, center1 - center);
    body2->m_linearVelocity = linearVelocity + P2Math::crossFV(angularVelocity, center2 - center);
    m_angularVelocity = angularVelocity;
    body2->m_angularVelocity = angularVelocity;
    synchronizeFixtures();
    body2->synchronizeFixtures();
    if (failure) std::rethrow_exception(failure);
    return body2;
}

// Takes over all the other body's fixtures and leaves that body in the world without any. Null or
// the body itself is ignored, whereas a body of another world or a destroyed one throws, even
// while the world is locked.
void P2Body::merge(P2Body* other) {
    if (other == nullptr || other == this) return;
    if (other->m_world != m_world) throw std::invalid_argument("the body to merge is of another world");
    if (other->m_destroyed || m_destroyed) throw std::invalid_argument("a destroyed body cannot merge");
    if (m_world->isLocked()) {
        m_world->refuseLocked("merge");
        return;
    }
    // Every contact of the other body is one of its fixtures', linked with it: they end here
    // (a listener's error ends no other and is passed on once the merge is done).
    std::exception_ptr failure;
    try {
        m_world->m_contactManager.destroyContacts(*other);
    } catch (...) {
        failure = std::current_exception();
    }
    // Takes from one head and adds at the other, which reverses the moved fixtures: A, B joining a
    // list holding C gives B, A, C.
    while (other->m_fixtureList) {
        P2Fixture* f = other->m_fixtureList;
        other->m_fixtureList = f->m_next;
        --other->m_fixtureCount;
        adoptFixture(f);
    }
    other->resetMassData();
    resetMassData();
    synchronizeFixtures();
    if (failure) std::rethrow_exception(failure);
}

// The inertia given here is about the centre of mass, while setMassData expects it about the
// body's origin. The two differ by mass * |center|^2 unless the centre is zero.
void P2Body::getMassData(P2MassData& data) const {
    data.mass = m_mass;
    data.I = m_I;
    data.center = m_sweep.localCenter;
}

// Moves the centre of mass without moving the body. The linear velocity belongs to the centre, so
// it gains the spin's share at the new place: at 2 radians per second, a shift of (1, 0) adds 2 to
// the y velocity.
void P2Body::moveCenterTo(const P2Vec2& center) {
    const P2Vec2 oldCenter = m_sweep.c;
    m_sweep.localCenter = center;
    m_sweep.c0 = P2Math::mulX(m_xf, m_sweep.localCenter);
    m_sweep.c = m_sweep.c0;
    m_linearVelocity.x += m_angularVelocity * -(m_sweep.c.y - oldCenter.y);
    m_linearVelocity.y += m_angularVelocity * (m_sweep.c.x - oldCenter.x);
}

// Overrides the mass computed from the fixtures until the next resetMassData. Non-dynamic bodies
// ignore it, and a mass of zero or less becomes 1.
void P2Body::setMassData(const P2MassData& massData) {
    P2Settings::p2Assert(!m_world->isLocked());
    if (m_type != p2_dynamicBody) return;
    m_invMass = 0.0;
    m_I = 0.0;
    m_invI = 0.0;
    m_mass = massData.mass;
    if (m_mass <= 0.0) m_mass = 1.0;
    m_invMass = 1.0 / m_mass;
    if (massData.I > 0.0 && (m_flags & e_fixedRotationFlag) == 0) {
        m_I = massData.I -
              m_mass * (massData.center.x * massData.center.x + massData.center.y * massData.center.y);
        m_invI = 1.0 / m_I;
    }
    moveCenterTo(massData.center);
}

// Sums mass and inertia over the fixtures and weights their centres by mass. Masses 1 at (0, 0)
// and 3 at (4, 0) give a total of 4 and a centre of (3, 0).
void P2Body::resetMassData() {
    m_mass = 0.0;
    m_invMass = 0.0;
    m_I = 0.0;
    m_invI = 0.0;
    m_sweep.localCenter.setZero();
    if (m_type == p2_staticBody || m_type == p2_kinematicBody) return;
    P2Vec2 center;
    P2MassData massData;
    for (P2Fixture* f = m_fixtureList; f; f = f->m_next) {
        if (f->m_density == 0.0) continue;
        f->getMassData(massData);
        m_mass += massData.mass;
        center.x += massData.center.x * massData.mass;
        center.y += massData.center.y * massData.mass;
        m_I += massData.I;
    }
    // Without any mass from fixtures a dynamic body falls back to mass 1 around its origin, which
    // also avoids a division by zero.
    if (m_mass > 0.0) {
        m_invMass = 1.0 / m_mass;
        center.x *= m_invMass;
        center.y *= m_invMass;
    } else {
        m_mass = 1.0;
        m_invMass = 1.0;
    }
    if (m_I > 0.0 && (m_flags & e_fixedRotationFlag) == 0) {
        // The summed inertia is about the body's origin and is reduced to the centre of mass
        // before scaling: a sum of 50 with mass 4 and centre (3, 0) leaves 50 - 36 = 14.
        m_I -= m_mass * (center.x * center.x + center.y * center.y);
        m_I *= m_inertiaScale;
        P2Settings::p2Assert(m_I > 0.0);
        m_invI = 1.0 / m_I;
    } else {
        m_I = 0.0;
        m_invI = 0.0;
    }
    moveCenterTo(center);
}

P2Vec2 P2Body::getWorldPoint(const P2Vec2& localPoint) const {
    return P2Math::mulX(m_xf, localPoint);
}

P2Vec2 P2Body::getWorldVector(const P2Vec2& localVector) const {
    return P2Math::mulMV(m_xf.R, localVector);
}

// The result lives in a reused pool slot, so a caller that keeps it beyond the current step must
// copy it.
P2Vec2& P2Body::getLocalPoint(const P2Vec2& worldPoint) const {
    return P2Math::mulXT(m_xf, worldPoint);
}

P2Vec2 P2Body::getLocalVector(const P2Vec2& worldVector) const {
    return P2Math::mulTMV(m_xf.R, worldVector);
}

// Adds the spin's share to the centre's velocity. With velocity (1, 0) and 2 radians per second, a
// point 3 above the centre moves at 1 - 2 * 3 = -5 in x.
P2Vec2 P2Body::getLinearVelocityFromWorldPoint(const P2Vec2& p) const {
    return P2Vec2(m_linearVelocity.x - m_angularVelocity * (p.y - m_sweep.c.y),
                  m_linearVelocity.y + m_angularVelocity * (p.x - m_sweep.c.x));
}

P2Vec2 P2Body::getLinearVelocityFromLocalPoint(const P2Vec2& localPoint) const {
    return getLinearVelocityFromWorldPoint(getWorldPoint(localPoint));
}

void P2Body::setType(int type) {
    if (m_type == type) return;
    m_type = type;
    // Runs after the type is stored, because the type decides whether the body gets any mass.
    resetMassData();
    if (m_type == p2_staticBody) {
        m_linearVelocity.setZero();
        m_angularVelocity = 0.0;
    }
    setAwake(true);
    m_force.setZero();
    m_torque = 0.0;
    // Whether a pair may collide depends on both types (see collidesWith), so existing contacts
    // have to be filtered again.
    for (P2ContactEdge* ce = m_contactList; ce; ce = ce->next) ce->contact->flagForFiltering();
}

void P2Body::setSleepingAllowed(bool flag) {
    if (flag) {
        m_flags |= e_allowSleepFlag;
    } else {
        m_flags &= ~e_allowSleepFlag;
        // A body that may no longer sleep must not remain asleep.
        setAwake(true);
    }
}

// Either way the still time restarts, so waking an awake body postpones its sleep. Putting it to
// sleep also drops its velocities and any force or torque not yet applied.
void P2Body::setAwake(bool flag) {
    if (flag) {
        m_flags |= e_awakeFlag;
        m_sleepTime = 0.0;
    } else {
        m_flags &= ~e_awakeFlag;
        m_sleepTime = 0.0;
        m_linearVelocity.setZero();
        m_angularVelocity = 0.0;
        m_force.setZero();
        m_torque = 0.0;
    }
}

void P2Body::setFixedRotation(bool flag) {
    setFlag(e_fixedRotationFlag, flag);
    // The flag decides whether m_invI is 0, so the mass data has to be rebuilt.
    resetMassData();
}

void P2Body::setActive(bool flag) {
    // An unchanged state returns early, so neither proxies nor contacts are touched.
    if (flag == isActive()) return;
    IBroadPhase& broadPhase = *m_world->m_contactManager.m_broadPhase;
    if (flag) {
        m_flags |= e_activeFlag;
        // A fixture that kept its proxy (the flag was written while it had one) keeps that one.
        for (P2Fixture* f = m_fixtureList; f; f = f->m_next)
            if (f->m_proxy == nullptr) f->createProxy(broadPhase, m_xf);
    } else {
        m_flags &= ~e_activeFlag;
        for (P2Fixture* f = m_fixtureList; f; f = f->m_next) f->releaseProxy(broadPhase);
        m_world->m_contactManager.destroyContacts(*this);
    }
}

void P2Body::setFriction(double friction) {
    for (P2Fixture* f = m_fixtureList; f; f = f->m_next) f->m_friction = friction;
}

void P2Body::setBounciness(double bounciness) {
    for (P2Fixture* f = m_fixtureList; f; f = f->m_next) f->m_restitution = bounciness;
}

// A scratch value shared by all bodies; each synchronizeFixtures call overwrites it.
P2Transform P2Body::s_xf1;

// Gives each proxy the transforms at the start and the end of the sweep, so the broad phase can
// account for the motion between them.
void P2Body::synchronizeFixtures() {
    P2Transform& xf1 = s_xf1;
    // The remembered rotation is used only if it belongs to exactly this start angle; otherwise
    // sine and cosine are computed afresh.
    if (m_hasR0 && m_R0Angle == m_sweep.a0) {
        xf1.R = m_R0;
    } else {
        xf1.R.set(m_sweep.a0);
    }
    const P2Vec2& lc = m_sweep.localCenter;
    xf1.position.x = m_sweep.c0.x - (xf1.R.col1.x * lc.x + xf1.R.col2.x * lc.y);
    xf1.position.y = m_sweep.c0.y - (xf1.R.col1.y * lc.x + xf1.R.col2.y * lc.y);
    IBroadPhase& broadPhase = *m_world->m_contactManager.m_broadPhase;
    for (P2Fixture* f = m_fixtureList; f; f = f->m_next) f->synchronizeProxy(broadPhase, xf1, m_xf);
}

void P2Body::synchronizeTransform() {
    m_transformStale = false;
    // The rotation only depends on the angle: recomputing it for an unchanged angle would
    // give the same matrix, so the sine and cosine are skipped then.
    if (m_sweep.a != m_xfAngle) {
        m_xf.R.set(m_sweep.a);
        m_xfAngle = m_sweep.a;
    }
    const P2Mat22& tMat = m_xf.R;
    const P2Vec2& lc = m_sweep.localCenter;
    // Steps back from the centre of mass to the origin by the rotated local centre. With centre
    // (5, 5), local centre (1, 0) and a quarter turn, the offset is (0, 1) and the position (5,
    // 4).
    m_xf.position.x = m_sweep.c.x - (tMat.col1.x * lc.x + tMat.col2.x * lc.y);
    m_xf.position.y = m_sweep.c.y - (tMat.col1.y * lc.x + tMat.col2.y * lc.y);
}

bool P2Body::shouldCollide(const P2Body* other) const {
    if (other == nullptr) throw std::invalid_argument("an object is required where null was passed");
    return collidesWith(other);
}

// At least one body must be dynamic, and a single joint between the two with m_collideConnected
// off is enough to forbid contact. The other body is read without a null check; shouldCollide adds
// one.
bool P2Body::collidesWith(const P2Body* other) const {
    if (m_type != p2_dynamicBody && other->m_type != p2_dynamicBody) return false;
    for (P2JointEdge* jn = m_jointList; jn; jn = jn->next) {
        if (jn->other == other && !jn->joint->m_collideConnected) return false;
    }
    return true;
}

// Moves the start of the sweep to time t and ends the sweep there too, so the rest of the step's
// motion is discarded before the transform follows.
void P2Body::advance(double t) {
    m_sweep.advance(t);
    m_sweep.c = m_sweep.c0;
    m_sweep.a = m_sweep.a0;
    synchronizeTransform();
}

// Computes the corner where s1 ends and s2 begins and stores it in both edges. The returned angle
// is meant as angle1 for the next pair along the chain.
double P2Body::connectEdges(P2EdgeShape& s1, P2EdgeShape& s2, double angle1) {
    const P2Vec2& d1 = s1.getDirectionVector();
    const P2Vec2& d2 = s2.getDirectionVector();
    const P2Vec2& u = s2.getNormalVector();
    const double angle2 = std::atan2(d2.y, d2.x);
    // The tangent repeats every pi, so a jump of 2 pi between the two angles does no harm: 3.0 to
    // -3.0 gives tan(-3), about 0.143, as the true turn of 0.283 does.
    const double coreOffset = std::tan((angle2 - angle1) * 0.5);
    // The two edges share the core point and the corner direction of their common corner.
    auto core = std::make_shared<P2Vec2>(P2Settings::p2_toiSlop * (coreOffset * d2.x - u.x),
                                         P2Settings::p2_toiSlop * (coreOffset * d2.y - u.y));
    core->add(s2.getVertex1());
    auto cornerDir = std::make_shared<P2Vec2>(d1 + d2);
    cornerDir->normalize();
    // The corner is convex when s1 runs towards the side s2's normal points to: d1 (1, 0) with a
    // normal of (1, 0) gives 1, hence true.
    const bool convex = P2Math::dot(d1, u) > 0.0;
    s1.setNextEdge(&s2, core, cornerDir, convex);
    s2.setPrevEdge(&s1, std::move(core), std::move(cornerDir), convex);
    return angle2;
}

}  // namespace physics
