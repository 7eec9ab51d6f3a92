#pragma once

#include <memory>
#include <vector>

#include "physics/dynamics/contacts/P2ContactFactory.h"

namespace physics {

class IBroadPhase;
class P2Body;
class P2Contact;
class P2ContactFilter;
class P2ContactListener;
class P2Fixture;
class P2World;

/// Turns broad-phase pairs into contacts, updates them every step and destroys them.
class P2ContactManager {
public:
    P2World* m_world = nullptr;
    IBroadPhase* m_broadPhase = nullptr;
    P2ContactFilter* m_contactFilter;
    P2ContactListener* m_contactListener;
    P2ContactFactory m_contactFactory;

    P2ContactManager();
    ~P2ContactManager();
    P2ContactManager(const P2ContactManager&) = delete;
    P2ContactManager& operator=(const P2ContactManager&) = delete;

    /// The broad phase's pair callback: both values are fixtures.
    void addPair(void* proxyUserDataA, void* proxyUserDataB);
    /// A pair handed in by name: refuses fixtures that are not in this manager's world with a
    /// proxy in its broad phase.
    void addPair(P2Fixture* fixtureA, P2Fixture* fixtureB);
    void findNewContacts();
    /// Destroys one of the world's contacts; refuses any other.
    void destroy(P2Contact* c);
    /// destroy for the world and its bodies, whose contacts are their own. The contact is
    /// unlinked and retired even when the listener's endContact throws (which is passed on).
    void destroyContact(P2Contact* c);
    /// Destroys every contact of a body's list (next taken first) and empties the list; a
    /// listener's error is passed on once all are gone.
    void destroyContacts(P2Body& body);
    /// Updates every contact with an awake body once.
    void collide();
    /// Installs another broad phase, kept alive with the old ones until the world goes (one the
    /// manager had before is installed again without a second hold). Refuses null, a broad
    /// phase that holds proxies (its leaves would be taken for fixtures) and one of another
    /// world.
    void setBroadPhase(std::shared_ptr<IBroadPhase> broadPhase);

private:
    void retire(P2Contact* c, P2Body* bodyA, P2Body* bodyB);
    std::vector<std::shared_ptr<IBroadPhase>> m_broadPhases;
};

}  // namespace physics
