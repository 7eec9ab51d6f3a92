// Registry entries of the physics contacts and their manifolds (see PhysicsRegistry.cpp).
#include <stdexcept>
#include <unordered_map>

#include "core/Registry.h"
#include "engine/physics/ObjectsRequired.h"
#include "engine/physics/PhysicsCallbacks.h"
#include "engine/physics/PhysicsContacts.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/P2Manifold.h"
#include "physics/collision/P2TOIInput.h"
#include "physics/collision/P2WorldManifold.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"

using namespace physics;

namespace plindex {

std::shared_ptr<void> physicsOwner(const P2Body* b);
std::shared_ptr<void> physicsOwner(const P2World* w);

// A contact lives in its world's pool until the world goes; the pool hands a destroyed one to a
// later pair, and it stays the same contact: a handle reads as destroyed only while a fixture it
// names is gone. Even a retired fixture points at its last body. A contact made alone is kept by
// its own handles.
std::shared_ptr<void> physicsOwner(const P2Contact* c) {
    if (!c) return nullptr;
    if (auto alone = contactsMadeAlone().find(c); alone != contactsMadeAlone().end()) return alone->second.lock();
    return core::keepWhileSame(
        physicsOwner(c->m_fixtureA ? c->m_fixtureA->m_body : nullptr), c,
        sameContact, c->m_serial, &core::nativeClassInfo<P2Contact>());
}
bool sameContact(const void* p, std::uint64_t) {
    // Pooled and handed out again, it is the same contact: destroyed only while a fixture it
    // names is gone.
    const auto* c = static_cast<const P2Contact*>(p);
    return c->m_fixtureA && c->m_fixtureB && c->m_fixtureA->m_serial == c->m_fixtureSerials[0] &&
           c->m_fixtureB->m_serial == c->m_fixtureSerials[1] && c->m_fixtureSerials[0] % 2 == 0 &&
           c->m_fixtureSerials[1] % 2 == 0;
}
// A contact edge is part of its contact.
std::shared_ptr<void> physicsOwner(const P2ContactEdge* e) {
    return e && e->contact ? physicsOwner(e->contact) : nullptr;
}
// A manifold does not know its contact: the engine's world is the one that can own it.
std::shared_ptr<void> physicsOwner(const P2Manifold*) {
    return physicsOwner(static_cast<const P2World*>(nullptr));
}

// Contacts a script made alone (a contact class's static `create`): each belongs to its handle
// and to no world, so it takes no fixtures (nothing would keep them) and its members that work
// on fixtures refuse.
std::unordered_map<const P2Contact*, std::weak_ptr<void>>& contactsMadeAlone() {
    static std::unordered_map<const P2Contact*, std::weak_ptr<void>> alone;
    return alone;
}

void requireUnlinked(const P2Contact& c) {
    for (const P2Fixture* f : {c.m_fixtureA, c.m_fixtureB}) {
        const P2Body* body = f ? f->m_body : nullptr;
        if (!body) continue;
        bool linked = body->m_world && body->m_world->m_contactList == &c;
        for (const P2ContactEdge* e = body->m_contactList; e && !linked; e = e->next) linked = e->contact == &c;
        if (linked) throw std::invalid_argument("the contact is its world's: its contact manager resets it");
    }
    if (c.m_prev || c.m_next) throw std::invalid_argument("the contact is its world's: its contact manager resets it");
}

namespace {
/// One of a contact's two manifolds, which go with the contact.
core::Value manifoldOfContact(const P2Contact& c, P2Manifold* m) {
    return m ? core::box(std::shared_ptr<P2Manifold>(physicsOwner(&c), m)) : core::Value();
}
core::Value currentManifoldOfContact(P2Contact& c) {
    return manifoldOfContact(c, c.m_manifold);
}
/// A contact's manifold pointers by name take one of its own two (the contact swaps them), never
/// a manifold that might go before the contact.
P2Manifold* contactsOwnManifold(const P2Contact& c, const core::Value& v) {
    P2Manifold* m = core::ConvOf<P2Manifold*>::fromParam(v);
    if (!c.ownsManifold(m))
        throw core::ScriptError("A contact's manifolds are its own two");
    return m;
}
}  // namespace

VOSTRIK_REGISTER_NATIVE(P2ManifoldPoint, "physics.collision.P2ManifoldPoint", "") {
    c.constructor<>()
        .field("m_localPoint", &P2ManifoldPoint::m_localPoint)
        .field("m_normalImpulse", &P2ManifoldPoint::m_normalImpulse)
        .field("m_tangentImpulse", &P2ManifoldPoint::m_tangentImpulse)
        .field("m_id", &P2ManifoldPoint::m_id)
        .method<&P2ManifoldPoint::reset>("reset")
        .method<&P2ManifoldPoint::set>("set");
}

VOSTRIK_REGISTER_NATIVE(P2Manifold, "physics.collision.P2Manifold", "") {
    c.constructor<>()
        .custom("m_points", ListMember<&P2Manifold::m_points>::get("m_points"),
                ListMember<&P2Manifold::m_points>::set("m_points"))
        .field("m_localPlaneNormal", &P2Manifold::m_localPlaneNormal)
        .field("m_localPoint", &P2Manifold::m_localPoint)
        .field("m_type", &P2Manifold::m_type)
        .field("m_pointCount", &P2Manifold::m_pointCount)
        .method<&P2Manifold::reset>("reset")
        .method<&P2Manifold::set>("set")
        .method<&P2Manifold::copy>("copy")
        .constant("e_circles", P2Manifold::e_circles)
        .constant("e_faceA", P2Manifold::e_faceA)
        .constant("e_faceB", P2Manifold::e_faceB);
}

namespace {
// Each evaluation of a world manifold gives new vectors: a normal, a point or the list of points
// a script was handed keeps the values it had when the manifold is rewritten (the manifold's
// storage is reused: the handles move onto copies only when a script holds them).
constexpr const char* kWorldPoints = "m_points";
void keepHandedOutVectors(P2WorldManifold& m) {
    const core::ClassInfo* vec = &core::nativeClassInfo<P2Vec2>();
    auto detach = [vec](P2Vec2& v) {
        if (core::NativeBox* box = core::findNativeBox(&v, vec)) box->rebind(std::make_shared<P2Vec2>(v));
    };
    detach(m.m_normal);
    for (P2Vec2& p : m.m_points) detach(p);
    forgetPhysicsListView(&m, kWorldPoints);
}
core::Value worldManifoldNormal(P2WorldManifold& m) {
    m.m_handedOut = true;
    if (core::NativeBox* box = core::findNativeBox(&m, &core::nativeClassInfo<P2WorldManifold>()))
        return core::box(std::shared_ptr<P2Vec2>(box->keep(), &m.m_normal));
    return core::box(&m.m_normal);
}
core::Value worldManifoldPoints(P2WorldManifold& m) {
    m.m_handedOut = true;
    return listView(m, kWorldPoints, m.m_points);
}
}  // namespace

VOSTRIK_REGISTER_NATIVE(P2WorldManifold, "physics.collision.P2WorldManifold", "") {
    P2WorldManifold::s_beforeRewrite = keepHandedOutVectors;
    c.constructor<>()
        .custom("m_normal", worldManifoldNormal,
                [](P2WorldManifold& m, const core::Value& v) { m.m_normal = core::ConvOf<P2Vec2>::from(v); })
        .custom("m_points", worldManifoldPoints, ListMember<&P2WorldManifold::m_points>::set(kWorldPoints))
        .method<&P2WorldManifold::reset>("reset")
        .method<&P2WorldManifold::initialize>("initialize")
        .method<&P2WorldManifold::getPoint>("getPoint");
}

VOSTRIK_REGISTER_NATIVE(P2ContactEdge, "physics.dynamics.contacts.P2ContactEdge", "") {
    c.constructor<>()
        .custom("other", OwnMember<&P2ContactEdge::other>::get, OwnMember<&P2ContactEdge::other>::set("other"))
        .custom("contact", OwnMember<&P2ContactEdge::contact>::get, OwnMember<&P2ContactEdge::contact>::set("contact"))
        .custom("prev", OwnMember<&P2ContactEdge::prev>::get, OwnMember<&P2ContactEdge::prev>::set("prev"))
        .custom("next", OwnMember<&P2ContactEdge::next>::get, OwnMember<&P2ContactEdge::next>::set("next"));
}

VOSTRIK_REGISTER_NATIVE(P2Contact, "physics.dynamics.contacts.P2Contact", "") {
    c.field("m_flags", &P2Contact::m_flags)
        .custom("m_prev", OwnMember<&P2Contact::m_prev>::get, OwnMember<&P2Contact::m_prev>::set("m_prev"))
        .custom("m_next", OwnMember<&P2Contact::m_next>::get, OwnMember<&P2Contact::m_next>::set("m_next"))
        .custom("m_nodeA", OwnMember<&P2Contact::m_nodeA>::get, OwnMember<&P2Contact::m_nodeA>::set("m_nodeA"))
        .custom("m_nodeB", OwnMember<&P2Contact::m_nodeB>::get, OwnMember<&P2Contact::m_nodeB>::set("m_nodeB"))
        .staticCustom(
            "s_input", [] { return core::box(&P2Contact::s_input); },
            [](const core::Value& v) { P2Contact::s_input = core::ConvOf<P2TOIInput>::from(v); })
        .custom("m_fixtureA", OwnMember<&P2Contact::m_fixtureA>::get, OwnMember<&P2Contact::m_fixtureA>::set("m_fixtureA"))
        .custom("m_fixtureB", OwnMember<&P2Contact::m_fixtureB>::get, OwnMember<&P2Contact::m_fixtureB>::set("m_fixtureB"))
        .custom("m_manifold", currentManifoldOfContact, [](P2Contact& c, const core::Value& v) { c.m_manifold = contactsOwnManifold(c, v); })
        .custom("m_oldManifold", [](P2Contact& c) { return manifoldOfContact(c, c.m_oldManifold); },
                [](P2Contact& c, const core::Value& v) { c.m_oldManifold = contactsOwnManifold(c, v); })
        .field("m_toi", &P2Contact::m_toi)
        .field("key", &P2Contact::key)
        .constant("e_sensorFlag", P2Contact::e_sensorFlag)
        .constant("e_continuousFlag", P2Contact::e_continuousFlag)
        .constant("e_islandFlag", P2Contact::e_islandFlag)
        .constant("e_toiFlag", P2Contact::e_toiFlag)
        .constant("e_touchingFlag", P2Contact::e_touchingFlag)
        .constant("e_enabledFlag", P2Contact::e_enabledFlag)
        .constant("e_filterFlag", P2Contact::e_filterFlag)
        .methodOf<&currentManifoldOfContact>("getManifold")
        .methodOf<&FixturesRequired<&P2Contact::getWorldManifold>::call>("getWorldManifold")
        .method<&P2Contact::isTouching>("isTouching")
        .method<&P2Contact::isContinuous>("isContinuous")
        .method<&P2Contact::setSensor>("setSensor")
        .method<&P2Contact::isSensor>("isSensor")
        .method<&P2Contact::setEnabled>("setEnabled")
        .method<&P2Contact::isEnabled>("isEnabled")
        .method<&P2Contact::getNext>("getNext")
        .method<&P2Contact::getFixtureA>("getFixtureA")
        .method<&P2Contact::getFixtureB>("getFixtureB")
        .method<&P2Contact::flagForFiltering>("flagForFiltering")
        .methodOf<&contactReset<P2Contact>>("reset")
        .methodOf<&FixturesRequired<&P2Contact::update>::call>("update")
        .methodOf<&FixturesRequired<&P2Contact::evaluate>::call>("evaluate")
        .methodOf<&FixturesRequired<&P2Contact::computeTOI>::call>("computeTOI");
}

}  // namespace plindex
