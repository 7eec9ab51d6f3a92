#include "physics/dynamics/P2ContactListener.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include "physics/dynamics/P2ContactActor.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

int P2ContactListener::KEY_LOCK = 0;
P2ContactListener P2ContactListener::p2_defaultListener;

namespace {
// How many touching contacts hold each key (more than one only once every key is held).
std::array<std::uint32_t, P2ContactListener::kMaxKey + 1> s_keyHolders{};
int s_heldKeys = 0;

bool held(int key) {
    return key >= 0 && key <= P2ContactListener::kMaxKey && s_keyHolders[std::size_t(key)] > 0;
}
// The counter's step: KEY_LOCK past the last key starts again at 0.
int counterKey(int lock) {
    return lock > P2ContactListener::kMaxKey ? 0 : lock;
}
P2ContactActor* actorOf(const P2Fixture* fixture) {
    P2UserData* data = fixture->getUserData();
    if (data == nullptr) return nullptr;
    auto* actor = dynamic_cast<P2ContactActor*>(data);
    if (actor == nullptr) throw P2InvalidCast();
    return actor;
}

bool isRegion(const P2ContactActor* a) {
    return a && a->contactKind() == P2ContactActor::Kind::Region;
}
bool isPlain(const P2ContactActor* a) {
    return a && a->contactKind() == P2ContactActor::Kind::Actor;
}

// Whether actor still touches region through one of its remaining region contacts.
bool stillTouches(const P2ContactActor* actor, const P2ContactActor* region) {
    if (!actor->hasRegionContacts()) return false;
    bool found = false;
    actor->forEachRegionContact([&](P2Contact* c) {
        P2UserData* a = c->getFixtureA()->getUserData();
        P2UserData* b = c->getFixtureB()->getUserData();
        if ((a && dynamic_cast<P2ContactActor*>(a) == region && isRegion(region)) ||
            (b && dynamic_cast<P2ContactActor*>(b) == region && isRegion(region))) {
            found = true;
            return false;
        }
        return true;
    });
    return found;
}

void leaveRegion(P2ContactActor* region, P2ContactActor* actor, P2Contact* contact) {
    actor->removeRegionContact(contact);
    if (!stillTouches(actor, region) || actor->isRecycled()) region->removeActor(actor);
}
}  // namespace

// Two touching contacts sharing a key would file their records under one key in the actors'
// tables: ending one would drop the other's. Keys still held are passed over for that reason.
void P2ContactListener::assignKey(P2Contact* contact) {
    releaseKey(contact);  // also refuses null
    int key = counterKey(KEY_LOCK);
    KEY_LOCK = key + 1;
    for (int tries = 0; held(key) && tries <= kMaxKey; ++tries) {
        key = counterKey(KEY_LOCK);
        KEY_LOCK = key + 1;
    }
    contact->key = key;
    if (key >= 0 && key <= kMaxKey) {
        ++s_keyHolders[std::size_t(key)];
        ++s_heldKeys;
        contact->heldKey = key;
    }
}

void P2ContactListener::releaseKey(P2Contact* contact) {
    if (contact == nullptr) throw std::invalid_argument("an object is required where null was passed");
    const int key = contact->heldKey;
    if (key < 0) return;
    contact->heldKey = -1;
    if (s_keyHolders[std::size_t(key)] > 0) {
        --s_keyHolders[std::size_t(key)];
        --s_heldKeys;
    }
}

int P2ContactListener::nextKey() {
    int lock = KEY_LOCK;
    int key = counterKey(lock);
    for (int tries = 0; held(key) && tries <= kMaxKey; ++tries) key = counterKey(lock = key + 1);
    return key;
}

int P2ContactListener::heldKeyCount() {
    return s_heldKeys;
}

void P2ContactListener::resetKeys() {
    KEY_LOCK = 0;
    s_keyHolders.fill(0);
    s_heldKeys = 0;
}

void P2ContactListener::beginContact(P2Contact* contact) {
    assignKey(contact);
    P2ContactActor* actorA = actorOf(contact->getFixtureA());
    P2ContactActor* actorB = actorOf(contact->getFixtureB());
    // A pair without owners has nobody to tell.
    if (actorA == nullptr || actorB == nullptr) return;
    if (isRegion(actorA) && isPlain(actorB)) {
        actorA->addActor(actorB);
        actorB->addRegionContact(contact);
        return;
    }
    if (isRegion(actorB) && isPlain(actorA)) {
        actorB->addActor(actorA);
        actorA->addRegionContact(contact);
        return;
    }
    actorA->addContact(contact);
    actorB->addContact(contact);
}

void P2ContactListener::endContact(P2Contact* contact) {
    // The key goes back only after the owners have let go of what they filed under it.
    struct Release {
        P2Contact* c;
        ~Release() { releaseKey(c); }
    } release{contact};
    P2ContactActor* actorA = actorOf(contact->getFixtureA());
    P2ContactActor* actorB = actorOf(contact->getFixtureB());
    if (actorA == nullptr || actorB == nullptr) return;
    if (isRegion(actorA) && isPlain(actorB)) {
        leaveRegion(actorA, actorB, contact);
        return;
    }
    if (isRegion(actorB) && isPlain(actorA)) {
        leaveRegion(actorB, actorA, contact);
        return;
    }
    actorA->removeContact(contact);
    actorB->removeContact(contact);
}

}  // namespace physics
