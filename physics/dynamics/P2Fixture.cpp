/*
 * Ties a private copy of a shape to a body and keeps the box that stands for it in a broad phase
 * in step with the body's motion. A fixture is filled by create, entered by createProxy and then
 * swept once per move by synchronizeProxy, which reads the shape, so the proxy has to go before
 * destroy drops that shape. The entry points destroyProxy and synchronize check that they got the
 * right broad phase; releaseProxy and synchronizeProxy do the same work unchecked. Changes to
 * sensor or filter settings are passed on to the contacts already in the body's list.
 */
#include "physics/dynamics/P2Fixture.h"

#include <cstring>
#include <stdexcept>

#include "physics/collision/IBroadPhase.h"
#include "physics/collision/shapes/P2MassData.h"
#include "physics/collision/shapes/P2Shape.h"
#include "physics/common/P2StorageLife.h"
#include "physics/common/math/P2Transform.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

P2Fixture::P2Fixture() : m_shapeLife(newStorageLife()) {}
P2Fixture::~P2Fixture() = default;

int P2Fixture::getType() const {
    return m_shape->getType();
}

// The body's contact list covers all its fixtures, so contacts of its other fixtures are passed
// over. A contact counts as a sensor if either side is one: turning this side off leaves it a
// sensor while the other side still is.
void P2Fixture::setSensor(bool sensor) {
    if (m_isSensor == sensor) return;
    m_isSensor = sensor;
    if (m_body == nullptr) return;
    for (P2ContactEdge* edge = m_body->getContactList(); edge; edge = edge->next) {
        P2Contact* c = edge->contact;
        P2Fixture* a = c->getFixtureA();
        P2Fixture* b = c->getFixtureB();
        if (a == this || b == this) c->setSensor(a->isSensor() || b->isSensor());
    }
}

void P2Fixture::setFilterData(const P2FilterData& filter) {
    m_filter = filter;
    if (m_body == nullptr) return;
    for (P2ContactEdge* edge = m_body->getContactList(); edge; edge = edge->next) {
        P2Contact* c = edge->contact;
        if (c->getFixtureA() == this || c->getFixtureB() == this) c->flagForFiltering();
    }
}

bool P2Fixture::testPoint(const P2Vec2& p) const {
    return m_shape->testPoint(m_body->getTransform(), p);
}

bool P2Fixture::rayCast(P2RayCastOutput& output, const P2RayCastInput& input) const {
    return m_shape->rayCast(output, input, m_body->getTransform());
}

P2MassData& P2Fixture::getMassData(P2MassData& massData) const {
    m_shape->computeMass(massData, m_density);
    return massData;
}

P2MassData P2Fixture::getMassData() const {
    P2MassData massData;
    getMassData(massData);
    return massData;
}

// Ignores the transform and makes no proxy; createProxy does that later with a transform of its
// own. The caller links the fixture into the body's list, as m_next starts out null.
void P2Fixture::create(P2Body* body, const P2Transform&, const P2FixtureDef& def) {
    m_userData = def.userData;
    m_friction = def.friction;
    m_restitution = def.restitution;
    m_body = body;
    m_next = nullptr;
    m_filter = def.filter;
    m_isSensor = def.isSensor;
    m_shape = def.shape ? def.shape->copy() : nullptr;
    if (m_shape) m_shape->m_fixture.fixture = this;
    m_shapeLife = newStorageLife();
    m_density = def.density;
    groupID = def.groupID;
}

void P2Fixture::destroy() {
    if (m_shape) m_shape->m_fixture.fixture = nullptr;
    m_shape.reset();
    m_shapeLife = newStorageLife();
}

void P2Fixture::createProxy(IBroadPhase& broadPhase, const P2Transform& xf) {
    // The check applies just when the fixture has a body with a world; a loose fixture may enter
    // any broad phase.
    if (m_body && m_body->m_world && &broadPhase != m_body->m_world->m_contactManager.m_broadPhase)
        throw std::invalid_argument("the broad phase is not the one of the fixture's world");
    m_shape->computeAABB(m_aabb, xf);
    m_proxy = broadPhase.createProxy(m_aabb, this);
    m_proxyOwner = &broadPhase;
}

void P2Fixture::requireProxyOf(const IBroadPhase& broadPhase) const {
    if (m_proxy && &broadPhase != m_proxyOwner)
        throw std::invalid_argument("the broad phase is not the one that holds the fixture's proxy");
}

void P2Fixture::destroyProxy(IBroadPhase& broadPhase) {
    requireProxyOf(broadPhase);
    if (m_proxy && m_body)
        for (const P2ContactEdge* e = m_body->m_contactList; e; e = e->next)
            if (e->contact->m_fixtureA == this || e->contact->m_fixtureB == this)
                throw std::logic_error("the fixture still has contacts");
    releaseProxy(broadPhase);
}

P2AABB P2Fixture::tempAABB1;
P2AABB P2Fixture::tempAABB2;

void P2Fixture::releaseProxy(IBroadPhase& broadPhase) {
    if (m_proxy == nullptr) return;
    broadPhase.destroyProxy(m_proxy);
    m_proxy = nullptr;
    m_proxyOwner = nullptr;
}

void P2Fixture::synchronize(IBroadPhase& broadPhase, const P2Transform& transform1, const P2Transform& transform2) {
    requireProxyOf(broadPhase);
    synchronizeProxy(broadPhase, transform1, transform2);
}

// The box handed on covers both ends of the move. A shape spanning x 0 to 1 that moves by 3 gives
// end boxes 0 to 1 and 3 to 4, a combined box 0 to 4 and a displacement of 3. Without a proxy
// nothing happens, and the stored end box stays as it was.
void P2Fixture::synchronizeProxy(IBroadPhase& broadPhase, const P2Transform& transform1,
                                 const P2Transform& transform2) {
    if (m_proxy == nullptr) return;
    // Compared bit for bit: only the very same transform is sure to give the very same box.
    if (m_hasEndBox && std::memcmp(&transform1, &m_endTransform, sizeof(P2Transform)) == 0) {
        tempAABB1 = m_endBox;
    } else {
        m_shape->computeAABB(tempAABB1, transform1);
    }
    m_shape->computeAABB(tempAABB2, transform2);
    m_endBox = tempAABB2;
    m_endTransform = transform2;
    m_hasEndBox = true;
    m_aabb.combine(tempAABB1, tempAABB2);
    const P2Vec2 displacement = transform2.position - transform1.position;
    broadPhase.moveProxy(m_proxy, m_aabb, displacement);
}

}  // namespace physics
