#include "physics/dynamics/contacts/P2ContactFactory.h"

#include <cstddef>
#include <new>

#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/contacts/P2CircleContact.h"
#include "physics/dynamics/contacts/P2EdgeAndCircleContact.h"
#include "physics/dynamics/contacts/P2PolyAndCircleContact.h"
#include "physics/dynamics/contacts/P2PolyAndEdgeContact.h"
#include "physics/dynamics/contacts/P2PolygonContact.h"

namespace physics {

namespace {
constexpr std::size_t kBlockSize = 64 * 1024;

template <typename T>
P2Contact* make(P2ContactFactory& factory) {
    return factory.adopt(new (factory.allocate(sizeof(T))) T());
}
}  // namespace

P2ContactFactory::P2ContactFactory() {
    initializeRegisters();
}

P2ContactFactory::~P2ContactFactory() {
    for (P2Contact* c : m_contacts) c->~P2Contact();
}

void* P2ContactFactory::allocate(std::size_t size) {
    constexpr std::size_t align = alignof(std::max_align_t);
    size = (size + align - 1) / align * align;
    if (m_blocks.empty() || m_blockUsed + size > kBlockSize) {
        m_blocks.push_back(std::make_unique<unsigned char[]>(kBlockSize));
        m_blockUsed = 0;
    }
    void* p = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += size;
    return p;
}

P2Contact* P2ContactFactory::adopt(P2Contact* contact) {
    m_contacts.push_back(contact);
    return contact;
}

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
        ++c->m_serial;
    } else {
        if (reg.createFcn == nullptr) return nullptr;
        c = reg.createFcn(*this);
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
    ++contact->m_serial;
    contact->m_next = reg.pool;
    reg.pool = contact;
}

}  // namespace physics
