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

namespace detail {
template <class P>
void requireObject(const P& p) {
    if constexpr (std::is_pointer_v<P>) {
        if (!p) throw core::ScriptError("An object is required where null was passed");
        // A contact is handled through its fixtures: one made alone has none.
        if constexpr (std::is_base_of_v<physics::P2Contact, std::remove_cv_t<std::remove_pointer_t<P>>>)
            if (!p->m_fixtureA || !p->m_fixtureB) throw core::ScriptError("The contact has no fixtures");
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

/// The by-name form of a contact's member that works on its fixtures: a contact without both
/// (one made alone) refuses with a script error.
template <auto Fn, class F = decltype(Fn)>
struct FixturesRequired;
template <auto Fn, class R, class C, class... A>
struct FixturesRequired<Fn, R (C::*)(A...)> {
    static R call(C& self, A... a) {
        if (!self.m_fixtureA || !self.m_fixtureB) throw core::ScriptError("The contact has no fixtures");
        return (self.*Fn)(std::forward<A>(a)...);
    }
};
template <auto Fn, class R, class C, class... A>
struct FixturesRequired<Fn, R (C::*)(A...) const> {
    static R call(C& self, A... a) {
        if (!self.m_fixtureA || !self.m_fixtureB) throw core::ScriptError("The contact has no fixtures");
        return (self.*Fn)(std::forward<A>(a)...);
    }
};

}  // namespace plindex
