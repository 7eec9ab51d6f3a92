#pragma once
// Registration of a game script class, from its declarations (included by the classes' .cpp files
// only). `VOSTRIK_GAME_SCRIPT_REGISTRATION(T)` registers T as "scripts." + T with its base, its
// constructor, its attribute fields, its custom members, `init` and `forwardMessage`, in that order.
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/actor/Actor.h"
#include "game/GameScript.h"

namespace scripts {

/// The registered name of a game script's base.
template <class T>
constexpr const char* baseClassName() {
    return T::isActorScript ? "com.plindex.behavior.ActorScript" : "com.plindex.behavior.SceneScript";
}

/// A game script's own operations by name run only where the game runs them: on a script attached
/// to its behaviour (an actor script's actor not destroyed), with an object wherever one is taken.
/// What they reach of the game is there then; a script made by name is only a value.
template <class T, auto M, class F = decltype(M)>
struct AttachedOnly;
template <class T, auto M, class C, class R, class... A>
struct AttachedOnly<T, M, R (C::*)(A...)> {
    static R call(T& s, A... a) {
        bool attached = s.wrapper && s.wrapper->script.get() == &s;
        if constexpr (T::isActorScript) attached = attached && s.actor && !s.actor->destroyed;
        if (!attached) throw std::invalid_argument("the script is not attached to a behaviour");
        (refuseNull(a), ...);
        return (s.*M)(std::forward<A>(a)...);
    }
    template <class X>
    static void refuseNull(const X& arg) {
        if constexpr (core::detail::IsSharedPtr<X>::value)
            if (!arg) throw std::invalid_argument("takes an object, not null");
    }
};
template <class T, auto M, class C, class R, class... A>
struct AttachedOnly<T, M, R (C::*)(A...) const> : AttachedOnly<T, M, R (C::*)(A...)> {};
/// Registers a game script's operation `M` under `name`, as `AttachedOnly` runs it.
template <auto M, class T>
void attachedOnly(core::ClassBuilder<T>& c, const char* name) {
    c.template methodOf<&AttachedOnly<T, M>::call>(name);
}

/// Describes a game script class: constructor, attribute fields, custom events and blocks, `init`,
/// `forwardMessage`; and files its attribute table.
template <class T>
void describeGameScript(core::ClassBuilder<T>& c) {
    if constexpr (T::isActorScript)
        c.template constructor<int, core::Ref<plindex::Actor>, core::Value>();
    else
        c.template constructor<int, core::Value>();
    T::describeAttributes(c);
    T::describeCustom(c);
    attachedOnly<&T::init>(c, "init");
    c.template method<&T::forwardMessage>("forwardMessage");
    fileAttributes(&T::staticClass(), T::attributes());
}

}  // namespace scripts

/// Registers a game script class of namespace `scripts` under "scripts." + its name.
#define VOSTRIK_GAME_SCRIPT_REGISTRATION(T)                             \
    VOSTRIK_REGISTER(T, "scripts." #T, ::scripts::baseClassName<T>()) { \
        ::scripts::describeGameScript(c);                               \
    }
