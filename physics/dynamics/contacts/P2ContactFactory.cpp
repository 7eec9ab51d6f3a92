/*
 * Makes contacts for fixture pairs and recycles them. Each unordered pair of shape types shares
 * one register, which holds the create and destroy functions, the type that goes first and a pool
 * of retired contacts. create takes from the pool before it calls a create function, then resets
 * the contact for the pair; destroy puts it back. Memory is carved from fixed blocks and stays put
 * until the factory goes, so a contact's serial, raised on each retirement and each reuse, tells
 * its lives apart.
 */
#include "physics/dynamics/contacts/P2ContactFactory.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <new>
#include <typeinfo>

#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2CircleContact.h"
#include "physics/dynamics/contacts/P2EdgeAndCircleContact.h"
#include "physics/dynamics/contacts/P2PolyAndCircleContact.h"
#include "physics/dynamics/contacts/P2PolyAndEdgeContact.h"
#include "physics/dynamics/contacts/P2PolygonContact.h"

namespace physics {

namespace {
constexpr std::size_t kBlockSize = 64 * 1024;
}  // namespace

template <typename T>
P2Contact* makeContact(P2ContactFactory& factory) {
    // Placement new builds the contact in block memory, which will not run its destructor; the
    // entry in m_contacts is what lets the factory do so later.
    P2Contact* c = new (factory.allocate(sizeof(T))) T();
    factory.m_contacts.push_back(c);
    return c;
}

P2ContactFactory::P2ContactFactory() {
    initializeRegisters();
}

P2ContactFactory::~P2ContactFactory() {
    // Pooled contacts are in this list too, so live and retired ones alike are destroyed once. The
    // blocks are members and are freed only after this body ends.
    for (P2Contact* c : m_contacts) c->~P2Contact();
}

void* P2ContactFactory::allocate(std::size_t size) {
    constexpr std::size_t align = alignof(std::max_align_t);
    // Rounds up to a multiple of the strictest alignment, so the next contact starts aligned as
    // well: with an alignment of 16, a size of 100 becomes 112.
    size = (size + align - 1) / align * align;
    // A request that does not fit the rest of the last block starts a new one, and the remainder
    // stays unused. Growing m_blocks moves only the owning pointers, so contacts keep their
    // addresses.
    if (m_blocks.empty() || m_blockUsed + size > kBlockSize) {
        m_blocks.push_back(std::make_unique<unsigned char[]>(kBlockSize));
        m_blockUsed = 0;
    }
    void* p = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += size;
    return p;
}

P2Contact* P2ContactFactory::adopt(P2Contact* contact) {
    if (contact == nullptr) throw std::invalid_argument("an object is required where null was passed");
    const auto* at = reinterpret_cast<const unsigned char*>(contact);
    // std::less gives a total order even for pointers into different arrays, where the plain
    // operators promise none.
    const bool inBlocks = std::any_of(m_blocks.begin(), m_blocks.end(), [at](const auto& block) {
        return std::less_equal<>()(block.get(), at) && std::less<>()(at, block.get() + kBlockSize);
    });
    if (!inBlocks) throw std::invalid_argument("the contact was not made in this factory's storage");
    if (std::find(m_contacts.begin(), m_contacts.end(), contact) != m_contacts.end())
        throw std::invalid_argument("the contact is already the factory's");
    m_contacts.push_back(contact);
    return contact;
}

// Serial 0 is a fresh contact, 1 the same one pooled, 2 its second life. The serial is read before
// the search, so the pointer must lead to a readable contact.
bool P2ContactFactory::holdsLive(const P2Contact* contact) const {
    // A retired contact's serial is odd until the factory hands it out again.
    return (contact->m_serial & 1u) == 0 && std::find(m_contacts.begin(), m_contacts.end(), contact) != m_contacts.end();
}

P2ContactRegister& P2ContactFactory::registerFor(int type1, int type2) {
    if (type1 < 0 || type2 < 0 || type1 >= P2Shape::e_shapeTypeCount || type2 >= P2Shape::e_shapeTypeCount)
        throw std::out_of_range("no register for shape types " + std::to_string(type1) + " and " + std::to_string(type2));
    return *m_registers[type1][type2];
}

void P2ContactFactory::addType(P2ContactRegister::CreateFcn createFcn, P2ContactRegister::DestroyFcn destroyFcn,
                               int type1, int type2) {
    P2ContactRegister& reg = registerFor(type1, type2);
    reg.createFcn = createFcn;
    reg.destroyFcn = destroyFcn;
    // create and destroy look at the custom functions first, so these must go for the built-in
    // ones to take effect.
    reg.customCreate.reset();
    reg.customDestroy.reset();
    reg.primary = type1;
}

void P2ContactFactory::addType(std::shared_ptr<P2ContactRegister::Custom> createFcn,
                               std::shared_ptr<P2ContactRegister::Custom> destroyFcn, int type1, int type2) {
    P2ContactRegister& reg = registerFor(type1, type2);
    reg.createFcn = nullptr;
    reg.destroyFcn = nullptr;
    reg.customCreate = std::move(createFcn);
    reg.customDestroy = std::move(destroyFcn);
    reg.primary = type1;
}

namespace {
struct ContactClass {
    const std::type_info& type;
    P2ContactRegister::CreateFcn create;
    const char* name;
};
// Ties class, create function and name together for the three lookups below; a class without a row
// here is unknown to them and to createLike.
const ContactClass kContactClasses[] = {
    {typeid(P2CircleContact), &makeContact<P2CircleContact>, "P2CircleContact"},
    {typeid(P2PolyAndCircleContact), &makeContact<P2PolyAndCircleContact>, "P2PolyAndCircleContact"},
    {typeid(P2PolygonContact), &makeContact<P2PolygonContact>, "P2PolygonContact"},
    {typeid(P2EdgeAndCircleContact), &makeContact<P2EdgeAndCircleContact>, "P2EdgeAndCircleContact"},
    {typeid(P2PolyAndEdgeContact), &makeContact<P2PolyAndEdgeContact>, "P2PolyAndEdgeContact"},
};
}  // namespace

// typeid gives the object's dynamic class and the match is exact, so a class derived from a listed
// one yields null.
P2ContactRegister::CreateFcn P2ContactFactory::createFcnOf(const P2Contact& like) {
    for (const ContactClass& k : kContactClasses)
        if (typeid(like) == k.type) return k.create;
    return nullptr;
}

const char* P2ContactFactory::classMadeBy(P2ContactRegister::CreateFcn createFcn) {
    for (const ContactClass& k : kContactClasses)
        if (createFcn == k.create) return k.name;
    return nullptr;
}

P2ContactRegister::CreateFcn P2ContactFactory::createFcnNamed(std::string_view className) {
    for (const ContactClass& k : kContactClasses)
        if (className == k.name) return k.create;
    return nullptr;
}

P2Contact* P2ContactFactory::createLike(const P2Contact& like) {
    P2ContactRegister::CreateFcn create = createFcnOf(like);
    if (!create) throw std::invalid_argument("the factory makes no contact of that class");
    // The contact comes back without a reset, so it has no fixtures yet.
    return create(*this);
}

void P2ContactFactory::initializeRegisters() {
    int next = 0;
    for (int i = 0; i < P2Shape::e_shapeTypeCount; ++i) {
        for (int j = 0; j < P2Shape::e_shapeTypeCount; ++j) {
            // Both orders of a pair point at one register, so (j, i) is already filled when the
            // loop reaches it. Three types use 3 + 2 + 1 = 6 registers, the size of m_storage.
            if (m_registers[i][j] == nullptr) {
                m_registers[i][j] = &m_storage[next++];
                m_registers[j][i] = m_registers[i][j];
            }
        }
    }
    addType(&makeContact<P2CircleContact>, &destroyNothing, P2Shape::e_circleShape, P2Shape::e_circleShape);
    addType(&makeContact<P2PolyAndCircleContact>, &destroyNothing, P2Shape::e_polygonShape, P2Shape::e_circleShape);
    addType(&makeContact<P2PolygonContact>, &destroyNothing, P2Shape::e_polygonShape, P2Shape::e_polygonShape);
    addType(&makeContact<P2EdgeAndCircleContact>, &destroyNothing, P2Shape::e_edgeShape, P2Shape::e_circleShape);
    addType(&makeContact<P2PolyAndEdgeContact>, &destroyNothing, P2Shape::e_polygonShape, P2Shape::e_edgeShape);
}

P2Contact* P2ContactFactory::create(P2Fixture* fixtureA, P2Fixture* fixtureB) {
    const int type1 = fixtureA->getType();
    const int type2 = fixtureB->getType();
    // Unlike registerFor, an unknown type here gives null instead of an exception.
    if (type1 < 0 || type2 < 0 || type1 >= P2Shape::e_shapeTypeCount || type2 >= P2Shape::e_shapeTypeCount) {
        return nullptr;
    }
    P2ContactRegister& reg = *m_registers[type1][type2];
    P2Contact* c = nullptr;
    if (reg.pool != nullptr) {
        c = reg.pool;
        reg.pool = c->m_next;
        --reg.poolCount;
        // Makes the serial even again, which marks the contact as live.
        ++c->m_serial;
    } else if (reg.customCreate) {
        {
            P2World::Lock locked(m_world);
            c = reg.customCreate->create(*this);
        }
        if (c == nullptr) return nullptr;
    } else {
        if (reg.createFcn == nullptr) return nullptr;
        c = reg.createFcn(*this);
    }
    // Puts the fixtures in the order the class expects. The polygon and circle register has
    // polygon as primary, so a circle passed first is swapped to become fixture B.
    if (type1 == reg.primary) {
        c->reset(fixtureA, fixtureB);
    } else {
        c->reset(fixtureB, fixtureA);
    }
    return c;
}

void P2ContactFactory::destroy(P2Contact* contact) {
    // Bodies that rested on this contact must wake, or they would sleep on without their support.
    if (contact->m_manifold->m_pointCount > 0) {
        contact->m_fixtureA->m_body->setAwake(true);
        contact->m_fixtureB->m_body->setAwake(true);
    }
    // A retired contact touches nothing: the key it may still hold (its end was never heard) goes.
    if (contact->heldKey >= 0) P2ContactListener::releaseKey(contact);
    // The contact may hold its fixtures in swapped order, but the table is symmetric, so this is
    // the register that create used.
    P2ContactRegister& reg = *m_registers[contact->m_fixtureA->getType()][contact->m_fixtureB->getType()];
    ++reg.poolCount;
    ++contact->m_serial;
    contact->m_next = reg.pool;
    reg.pool = contact;
    if (reg.customDestroy) {
        P2World::Lock locked(m_world);
        reg.customDestroy->destroy(contact, *this);
    } else if (reg.destroyFcn == nullptr) {
        throw std::logic_error("Null Function Pointer");
    } else if (reg.destroyFcn != &destroyNothing) {
        reg.destroyFcn(contact);
    }
}

}  // namespace physics
