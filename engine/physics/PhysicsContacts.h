#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/ScriptError.h"
#include "core/Value.h"
#include "engine/physics/ObjectsRequired.h"

namespace plindex {

/// The contacts scripts made alone with a contact class's static `create`, which are in no world,
/// each with what keeps it (its handles' ownership): what a script reads of one keeps it.
std::unordered_map<const physics::P2Contact*, std::weak_ptr<void>>& contactsMadeAlone();

/// Whether the contact at `p` is still the one a handle of `serial` was made for: the same life,
/// or, pooled since (or while pooled), until its next reset while its fixtures are still the
/// ones it had (a destroyed fixture's memory goes to a later fixture, perhaps of another shape).
bool sameContact(const void* p, std::uint64_t serial);

/// Refuses a contact its world links (its bodies' lists or the world's): reset would drop the
/// links while the lists still hold it.
void requireUnlinked(const physics::P2Contact& contact);

/// A contact's `reset` by name: the two fixtures are required, in a world (the reset reads their
/// bodies), and in the contact's own (its world's pool keeps it, and its fixtures keep nothing
/// else); a contact made alone takes none (it is in no world, and nothing would keep them).
template <class T>
void contactReset(T& contact, physics::P2Fixture* fixtureA, physics::P2Fixture* fixtureB) {
    if (contactsMadeAlone().count(&contact))
        throw core::ScriptError("A contact made alone belongs to no world and takes no fixtures");
    if (!fixtureA || !fixtureB) throw core::ScriptError("An object is required where null was passed");
    requireInWorld(*fixtureA);
    requireInWorld(*fixtureB);
    const physics::P2Fixture* named = contact.m_fixtureA ? contact.m_fixtureA : contact.m_fixtureB;
    const physics::P2World* world = named && named->m_body ? named->m_body->m_world : fixtureA->m_body->m_world;
    if (fixtureA->m_body->m_world != world || fixtureB->m_body->m_world != world)
        throw core::ScriptError("A contact takes fixtures of its own world");
    requireUnlinked(contact);
    contact.reset(fixtureA, fixtureB);  // the class's own reset
}

/// A contact class's static `create` (allocator) by name: a new contact of the class, not yet
/// reset, owned by the script's handle. No allocator exists here: the argument is not used.
template <class T>
std::shared_ptr<T> contactMadeAlone(const core::Value& /*allocator*/) {
    std::shared_ptr<T> contact(new T(), [](T* c) {
        contactsMadeAlone().erase(c);
        delete c;
    });
    contactsMadeAlone()[contact.get()] = contact;
    return contact;
}
/// A contact class's static `destroy` (contact, allocator): does nothing; a contact made alone
/// goes with its last handle.
inline void contactDestroyNothing(const core::Value& /*contact*/, const core::Value& /*allocator*/) {}

}  // namespace plindex
