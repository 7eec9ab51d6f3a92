#pragma once

#include "physics/common/P2FunctionRef.h"
#include "physics/common/P2UserData.h"

namespace physics {

class P2Contact;

/// What the engine's contact bookkeeping needs of the owner of a fixture; the engine's actors,
/// regions and terrain implement it and are attached as fixture user data.
class P2ContactActor : public P2UserData {
public:
    enum class Kind { Actor, Region, Terrain };

    /// Plain actor, region or terrain.
    virtual Kind contactKind() const { return Kind::Actor; }
    /// Files the contact under its key (and drops a stale collision record under that key).
    virtual void addContact(P2Contact* contact) = 0;
    /// Drops the collision record and the contact filed under the contact's key.
    virtual void removeContact(P2Contact* contact) = 0;
    virtual void addRegionContact(P2Contact* contact) = 0;
    virtual void removeRegionContact(P2Contact* contact) = 0;
    /// False when the actor has no region-contact table (e.g. after it was destroyed).
    virtual bool hasRegionContacts() const = 0;
    /// Calls visit for each contact in the region-contact table until it answers false.
    virtual void forEachRegionContact(P2FunctionRef<bool(P2Contact*)> visit) const = 0;
    /// Whether the actor was recycled.
    virtual bool isRecycled() const = 0;
    /// Region side: takes an actor in, or lets it out.
    virtual void addActor(P2ContactActor* actor) {}
    virtual void removeActor(P2ContactActor* actor) {}
};

}  // namespace physics
