#include "physics/dynamics/P2ContactListener.h"

#include <stdexcept>

#include "physics/dynamics/P2ContactActor.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

int P2ContactListener::KEY_LOCK = 0;
std::vector<int> P2ContactListener::freeKeys;
P2ContactListener P2ContactListener::p2_defaultListener;

namespace {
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

// Keys are never shared by two live contacts: the actors file contacts and their collision
// records under the key, so a shared key would drop one contact's record and skew the counts.
void P2ContactListener::assignKey(P2Contact* contact) {
    releaseKey(contact);  // also refuses null
    if (freeKeys.empty()) {
        contact->key = KEY_LOCK++;
    } else {
        contact->key = freeKeys.back();
        freeKeys.pop_back();
    }
    contact->keyHeld = true;
}

void P2ContactListener::releaseKey(P2Contact* contact) {
    if (contact == nullptr) throw std::invalid_argument("an object is required where null was passed");
    if (!contact->keyHeld) return;
    contact->keyHeld = false;
    freeKeys.push_back(contact->key);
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
