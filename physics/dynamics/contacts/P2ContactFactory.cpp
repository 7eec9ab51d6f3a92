#include "physics/dynamics/contacts/P2ContactFactory.h"

#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/contacts/P2CircleContact.h"
#include "physics/dynamics/contacts/P2EdgeAndCircleContact.h"
#include "physics/dynamics/contacts/P2PolyAndCircleContact.h"
#include "physics/dynamics/contacts/P2PolyAndEdgeContact.h"
#include "physics/dynamics/contacts/P2PolygonContact.h"

namespace physics {

namespace {
template <typename T>
std::unique_ptr<P2Contact> make() {
    return std::make_unique<T>();
}
}  // namespace

P2ContactFactory::P2ContactFactory() { initializeRegisters(); }
P2ContactFactory::~P2ContactFactory() = default;

void P2ContactFactory::addType(P2ContactRegister::CreateFcn createFcn, int type1, int type2) {
    P2ContactRegister& reg = *m_registers[type1][type2];
    reg.createFcn = createFcn;
    reg.primary = type1;
}

void P2ContactFactory::initializeRegisters() {
    int next = 0;
    for (int i = 0; i < P2Shape::e_shapeTypeCount; ++i) {
        for (int j = 0; j < P2Shape::e_shapeTypeCount; ++j) {
            if (m_registers[i][j] == nullptr) {
                m_registers[i][j] = &m_storage[next++];
                m_registers[j][i] = m_registers[i][j];
            }
        }
    }
    addType(&make<P2CircleContact>, P2Shape::e_circleShape, P2Shape::e_circleShape);
    addType(&make<P2PolyAndCircleContact>, P2Shape::e_polygonShape, P2Shape::e_circleShape);
    addType(&make<P2PolygonContact>, P2Shape::e_polygonShape, P2Shape::e_polygonShape);
    addType(&make<P2EdgeAndCircleContact>, P2Shape::e_edgeShape, P2Shape::e_circleShape);
    addType(&make<P2PolyAndEdgeContact>, P2Shape::e_polygonShape, P2Shape::e_edgeShape);
}

P2Contact* P2ContactFactory::create(P2Fixture* fixtureA, P2Fixture* fixtureB) {
    const int type1 = fixtureA->getType();
    const int type2 = fixtureB->getType();
    if (type1 < 0 || type2 < 0 || type1 >= P2Shape::e_shapeTypeCount || type2 >= P2Shape::e_shapeTypeCount) {
        return nullptr;
    }
    P2ContactRegister& reg = *m_registers[type1][type2];
    P2Contact* c = nullptr;
    if (reg.pool != nullptr) {
        c = reg.pool;
        reg.pool = c->m_next;
        --reg.poolCount;
    } else {
        if (reg.createFcn == nullptr) return nullptr;
        m_contacts.push_back(reg.createFcn());
        c = m_contacts.back().get();
    }
    if (type1 == reg.primary) {
        c->reset(fixtureA, fixtureB);
    } else {
        c->reset(fixtureB, fixtureA);
    }
    return c;
}

void P2ContactFactory::destroy(P2Contact* contact) {
    if (contact->m_manifold->m_pointCount > 0) {
        contact->m_fixtureA->m_body->setAwake(true);
        contact->m_fixtureB->m_body->setAwake(true);
    }
    P2ContactRegister& reg = *m_registers[contact->m_fixtureA->getType()][contact->m_fixtureB->getType()];
    ++reg.poolCount;
    contact->m_next = reg.pool;
    reg.pool = contact;
}

}  // namespace physics
