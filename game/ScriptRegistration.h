#pragma once
// Registration of a game script class, from its declarations (included by the classes' .cpp files
// only). `VOSTRIK_GAME_SCRIPT_REGISTRATION(T)` registers T as "scripts." + T with its base, its
// constructor, its attribute fields, its custom members, `init` and `forwardMessage`, in that order.
#include "core/Array.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/models/actor/Actor.h"
#include "game/GameScript.h"

namespace scripts {

/// The registered name of a game script's base.
template <class T>
constexpr const char* baseClassName() {
    return T::isActorScript ? "com.plindex.behavior.ActorScript" : "com.plindex.behavior.SceneScript";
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
    c.template method<&T::init>("init");
    c.template method<&T::forwardMessage>("forwardMessage");
    fileAttributes(&T::staticClass(), T::attributes());
}

}  // namespace scripts

/// Registers a game script class of namespace `scripts` under "scripts." + its name.
#define VOSTRIK_GAME_SCRIPT_REGISTRATION(T)                             \
    VOSTRIK_REGISTER(T, "scripts." #T, ::scripts::baseClassName<T>()) { \
        ::scripts::describeGameScript(c);                               \
    }
