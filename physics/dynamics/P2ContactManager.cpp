#include "physics/dynamics/P2ContactManager.h"

#include <exception>
#include <stdexcept>

#include "physics/collision/P2DynamicTreeBroadPhase.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2ContactFilter.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

namespace {
// Puts contact c's edge node at the head of body's contact list; other is the body across c.
void linkEdge(P2ContactEdge& node, P2Contact* c, P2Body* body, P2Body* other) {
    node.contact = c;
    node.other = other;
    node.prev = nullptr;
    node.next = body->m_contactList;
    if (body->m_contactList != nullptr) body->m_contactList->prev = &node;
    body->m_contactList = &node;
}

// Takes a contact's edge node out of body's contact list.
void unlinkEdge(P2ContactEdge& node, P2Body* body) {
    if (node.prev) node.prev->next = node.next;
    if (node.next) node.next->prev = node.prev;
    if (&node == body->m_contactList) body->m_contactList = node.next;
}
}  // namespace

P2ContactManager::P2ContactManager()
    : m_contactFilter(&P2ContactFilter::p2_defaultFilter),
      m_contactListener(&P2ContactListener::p2_defaultListener) {
    auto broadPhase = std::make_unique<P2DynamicTreeBroadPhase>();
    broadPhase->m_tree.m_holdsFixtures = true;
    broadPhase->m_tree.m_manager = this;
    m_broadPhases.push_back(std::move(broadPhase));
    m_broadPhase = m_broadPhases.back().get();
}

P2ContactManager::~P2ContactManager() {
    // A broad phase shared with another holder outlives the manager: it must not name it.
    for (const std::shared_ptr<IBroadPhase>& kept : m_broadPhases)
        if (auto* tree = dynamic_cast<P2DynamicTreeBroadPhase*>(kept.get());
            tree && tree->m_tree.m_manager == this && kept.use_count() > 1)
            tree->forgetManager();
}

void P2ContactManager::setBroadPhase(std::shared_ptr<IBroadPhase> broadPhase) {
    if (!broadPhase) throw std::invalid_argument("an object is required where null was passed");
    if (broadPhase->getProxyCount() != 0)
        throw std::invalid_argument("the broad phase already holds proxies");
    auto* tree = dynamic_cast<P2DynamicTreeBroadPhase*>(broadPhase.get());
    if (tree) {
        if (tree->m_tree.m_manager && tree->m_tree.m_manager != this)
            throw std::invalid_argument("the broad phase is another world's");
        if (tree->m_tree.m_root || !tree->m_moveBuffer.empty())
            throw std::invalid_argument("the broad phase already holds proxies");
        tree->m_tree.m_holdsFixtures = true;
        tree->m_tree.m_manager = this;
    }
    m_broadPhase = broadPhase.get();
    for (const auto& kept : m_broadPhases)
        if (kept.get() == m_broadPhase) return;
    m_broadPhases.push_back(std::move(broadPhase));
}

void P2ContactManager::addPair(void* proxyUserDataA, void* proxyUserDataB) {
    auto* fixtureA = static_cast<P2Fixture*>(proxyUserDataA);
    auto* fixtureB = static_cast<P2Fixture*>(proxyUserDataB);
    P2Body* bodyA = fixtureA->getBody();
    P2Body* bodyB = fixtureB->getBody();
    if (bodyA == bodyB) return;
    for (P2ContactEdge* edge = bodyB->getContactList(); edge; edge = edge->next) {
        if (edge->other == bodyA) {
            P2Fixture* fA = edge->contact->getFixtureA();
            P2Fixture* fB = edge->contact->getFixtureB();
            if (fA == fixtureA && fB == fixtureB) return;
            if (fA == fixtureB && fB == fixtureA) return;
        }
    }
    if (!bodyB->collidesWith(bodyA)) return;
    {
        // Asked with the world locked: the report of pairs holds the pairs still to come.
        P2World::Lock lock(m_world);
        if (!m_contactFilter->shouldCollide(fixtureA, fixtureB)) return;
    }
    // Pairs of shape types without a contact class (edge against edge) get no contact.
    P2Contact* c = m_contactFactory.create(fixtureA, fixtureB);
    if (c == nullptr) return;
    fixtureA = c->getFixtureA();
    fixtureB = c->getFixtureB();
    bodyA = fixtureA->m_body;
    bodyB = fixtureB->m_body;
    c->m_prev = nullptr;
    c->m_next = m_world->m_contactList;
    if (m_world->m_contactList != nullptr) m_world->m_contactList->m_prev = c;
    m_world->m_contactList = c;
    linkEdge(c->m_nodeA, c, bodyA, bodyB);
    linkEdge(c->m_nodeB, c, bodyB, bodyA);
    ++m_world->m_contactCount;
}

void P2ContactManager::findNewContacts() {
    m_broadPhase->updatePairs([this](void* a, void* b) { addPair(a, b); });
}

void P2ContactManager::addPair(P2Fixture* fixtureA, P2Fixture* fixtureB) {
    for (const P2Fixture* f : {fixtureA, fixtureB}) {
        if (f == nullptr) throw std::invalid_argument("an object is required where null was passed");
        if (m_world == nullptr || f->m_body == nullptr || f->m_body->m_world != m_world || f->m_body->isDestroyed())
            throw std::invalid_argument("the fixtures must be on bodies of the manager's world");
        if (f->m_proxy == nullptr || f->proxyOwner() != m_broadPhase)
            throw std::invalid_argument("the fixtures must have proxies in the manager's broad phase");
    }
    addPair(static_cast<void*>(fixtureA), static_cast<void*>(fixtureB));
}

void P2ContactManager::destroy(P2Contact* c) {
    if (c == nullptr) throw std::invalid_argument("an object is required where null was passed");
    const P2Contact* own = m_world ? m_world->m_contactList : nullptr;
    while (own && own != c) own = own->m_next;
    if (own == nullptr) throw std::invalid_argument("the contact is not one of the world's");
    destroyContact(c);
}

void P2ContactManager::destroyContact(P2Contact* c) {
    P2Body* bodyA = c->getFixtureA()->getBody();
    P2Body* bodyB = c->getFixtureB()->getBody();
    if (c->isTouching()) {
        // A listener that fails still leaves no contact behind: its fixtures may be losing
        // their proxies, and the next collide would test them.
        try {
            // Told with the world locked: the walks that end contacts (a fixture's, a body's, the
            // step's) hold the next one.
            P2World::Lock lock(m_world);
            m_contactListener->endContact(c);
        } catch (...) {
            retire(c, bodyA, bodyB);
            throw;
        }
    }
    retire(c, bodyA, bodyB);
}

void P2ContactManager::retire(P2Contact* c, P2Body* bodyA, P2Body* bodyB) {
    if (c->m_prev) c->m_prev->m_next = c->m_next;
    if (c->m_next) c->m_next->m_prev = c->m_prev;
    if (c == m_world->m_contactList) m_world->m_contactList = c->m_next;
    unlinkEdge(c->m_nodeA, bodyA);
    unlinkEdge(c->m_nodeB, bodyB);
    // Counted out first: the factory's destroy function may fail once the contact is pooled.
    --m_world->m_contactCount;
    m_contactFactory.destroy(c);
}

void P2ContactManager::destroyContacts(P2Body& body) {
    std::exception_ptr failure;
    P2ContactEdge* ce = body.m_contactList;
    while (ce) {
        P2ContactEdge* next = ce->next;
        try {
            destroyContact(ce->contact);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        ce = next;
    }
    body.m_contactList = nullptr;
    if (failure) std::rethrow_exception(failure);
}

void P2ContactManager::collide() {
    // The filter and the listener are asked with the world locked, also outside a step: the walk
    // holds the next contact.
    P2World::Lock lock(m_world);
    P2Contact* c = m_world->m_contactList;
    while (c) {
        // The island search of the coming solve starts from clear island flags; clearing them
        // here saves the solve a second walk over every contact.
        c->m_flags &= ~P2Contact::e_islandFlag;
        P2Fixture* fixtureA = c->getFixtureA();
        P2Fixture* fixtureB = c->getFixtureB();
        P2Body* bodyA = fixtureA->getBody();
        P2Body* bodyB = fixtureB->getBody();
        if (!bodyA->isAwake() && !bodyB->isAwake()) {
            c = c->getNext();
            continue;
        }
        if (c->m_flags & P2Contact::e_filterFlag) {
            if (!bodyB->collidesWith(bodyA) || !m_contactFilter->shouldCollide(fixtureA, fixtureB)) {
                P2Contact* cNuke = c;
                c = cNuke->getNext();
                destroyContact(cNuke);
                continue;
            }
            c->m_flags &= ~P2Contact::e_filterFlag;
        }
        if (!m_broadPhase->testOverlap(fixtureA->m_proxy, fixtureB->m_proxy)) {
            P2Contact* cNuke = c;
            c = cNuke->getNext();
            destroyContact(cNuke);
            continue;
        }
        c->update(*m_contactListener);
        c = c->getNext();
    }
}

}  // namespace physics
