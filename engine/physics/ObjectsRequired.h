#pragma once
#include <type_traits>
#include <utility>

#include "core/ScriptError.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/contacts/P2ContactFactory.h"

namespace plindex {

/// The by-name form of a physics function that works on the objects it is handed: a null for
/// any of its object parameters is a script error instead of a null dereference.
template <auto Fn, class F = decltype(Fn)>
struct ObjectsRequired;

/// What the physics reads through a body, a fixture or a contact it is handed: a body's world, a
/// fixture's shape and body (and that body's world), a contact's two fixtures. A body is in its
/// world until the world destroys it; a fixture is in a world while its body lists it and it has
/// its shape: one made by name is on no body's list (before its `create` it has neither body nor
/// shape), and a destroyed one has no shape. What is in no world is refused with a script error,
/// before anything changes.
inline void requireInWorld(const physics::P2Body& b) {
    if (!b.m_world || b.isDestroyed()) throw core::ScriptError("The body is in no world");
}
inline void requireInWorld(const physics::P2Fixture& f) {
    if (!f.m_shape) throw core::ScriptError("The fixture has no shape");
    if (!f.m_body) throw core::ScriptError("The fixture is on no body");
    requireInWorld(*f.m_body);
    const physics::P2Fixture* listed = f.m_body->m_fixtureList;
    while (listed && listed != &f) listed = listed->m_next;
    if (!listed) throw core::ScriptError("The fixture is not on its body's list");
}
/// A contact is handled through its fixtures: one made alone has none, and a pooled one may name
/// fixtures that have ended.
inline void requireInWorld(const physics::P2Contact& c) {
    if (!c.m_fixtureA || !c.m_fixtureB) throw core::ScriptError("The contact has no fixtures");
    requireInWorld(*c.m_fixtureA);
    requireInWorld(*c.m_fixtureB);
}

namespace detail {
template <class P>
void requireObject(const P& p) {
    if constexpr (std::is_pointer_v<P>) {
        if (!p) throw core::ScriptError("An object is required where null was passed");
        // What is read through: a contact's fixtures, a fixture's shape and body. (A body is read
        // as it stands: a destroyed one stays an inert object of its world.)
        using T = std::remove_cv_t<std::remove_pointer_t<P>>;
        if constexpr (std::is_base_of_v<physics::P2Contact, T> || std::is_same_v<physics::P2Fixture, T>)
            requireInWorld(*p);
    }
}
/// A factory retires only a live contact of its own that its world has let go of: one still in
/// its bodies' lists would be handed out again while they link it.
inline void requireRetirable(const physics::P2ContactFactory& factory, const physics::P2Contact* c) {
    if (!factory.holdsLive(c)) throw core::ScriptError("The contact is not a live contact of this factory");
    for (const physics::P2ContactEdge* e = c->m_fixtureA->m_body ? c->m_fixtureA->m_body->m_contactList : nullptr; e; e = e->next)
        if (e->contact == c) throw core::ScriptError("The contact is still its world's: destroy it through the contact manager");
}
/// A factory makes contacts only for fixtures of its own world: a contact lives in its factory's
/// storage while a handle on it holds the fixtures' world.
inline void requireFactoryOf(const physics::P2ContactFactory& factory, const physics::P2Fixture* f) {
    const physics::P2World* world = f->m_body ? f->m_body->m_world : nullptr;
    if (!world || &world->m_contactManager.m_contactFactory != &factory)
        throw core::ScriptError("The fixtures are not of this factory's world");
}
}  // namespace detail

template <auto Fn, class R, class C, class... A>
struct ObjectsRequired<Fn, R (C::*)(A...)> {
    static R call(C& self, A... a) {
        (detail::requireObject(a), ...);
        if constexpr (std::is_same_v<decltype(Fn), decltype(&physics::P2ContactFactory::destroy)>)
            if constexpr (Fn == &physics::P2ContactFactory::destroy) detail::requireRetirable(self, a...);
        if constexpr (std::is_same_v<decltype(Fn), decltype(&physics::P2ContactFactory::create)>)
            if constexpr (Fn == &physics::P2ContactFactory::create) (detail::requireFactoryOf(self, a), ...);
        return (self.*Fn)(std::forward<A>(a)...);
    }
};
template <auto Fn, class R, class C, class... A>
struct ObjectsRequired<Fn, R (C::*)(A...) const> {
    static R call(C& self, A... a) {
        (detail::requireObject(a), ...);
        return (self.*Fn)(std::forward<A>(a)...);
    }
};

/// The by-name form of a contact's member that works on its fixtures: a contact without both in
/// a world (one made alone, one whose fixtures ended) refuses with a script error.
template <auto Fn, class F = decltype(Fn)>
struct FixturesRequired;
template <auto Fn, class R, class C, class... A>
struct FixturesRequired<Fn, R (C::*)(A...)> {
    static R call(C& self, A... a) {
        requireInWorld(self);
        return (self.*Fn)(std::forward<A>(a)...);
    }
};
template <auto Fn, class R, class C, class... A>
struct FixturesRequired<Fn, R (C::*)(A...) const> {
    static R call(C& self, A... a) {
        requireInWorld(self);
        return (self.*Fn)(std::forward<A>(a)...);
    }
};

}  // namespace plindex
