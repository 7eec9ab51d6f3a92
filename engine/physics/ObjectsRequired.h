#pragma once
#include <type_traits>
#include <utility>

#include "core/ScriptError.h"
#include "physics/dynamics/contacts/P2Contact.h"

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
}  // namespace detail

template <auto Fn, class R, class C, class... A>
struct ObjectsRequired<Fn, R (C::*)(A...)> {
    static R call(C& self, A... a) {
        (detail::requireObject(a), ...);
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
