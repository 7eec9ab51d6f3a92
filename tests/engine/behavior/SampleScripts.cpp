/*
 * Registers the two sample script classes by name, each with its base class, its constructor's
 * parameter types, its underscore fields and its custom events. Counters such as `steps` are left
 * out; tests read them directly from C++.
 */
#include "tests/engine/behavior/SampleScripts.h"

#include "core/Registry.h"

namespace behaviortest {

VOSTRIK_REGISTER(SampleSceneBehavior, "scripts.SampleSceneBehavior", "com.plindex.behavior.SceneScript") {
    using T = SampleSceneBehavior;
    c.constructor<int, core::Value>()
        .field("_Speed", &T::_Speed)
        .field("_Items", &T::_Items)
        .field("_Hero", &T::_Hero)
        .method<&T::onStep>("onStep")
        .method<&T::_customEvent_Boost>("_customEvent_Boost");
}

VOSTRIK_REGISTER(SampleWalker, "scripts.SampleWalker", "com.plindex.behavior.ActorScript") {
    using T = SampleWalker;
    // The second constructor argument is the actor the script belongs to; a scene script has none.
    c.constructor<int, core::Ref<plindex::Actor>, core::Value>()
        .field("_Speed", &T::_Speed)
        .field("_Tint", &T::_Tint)
        .field("_Items", &T::_Items)
        .field("_Target", &T::_Target)
        .method<&T::_customEvent_Faster>("_customEvent_Faster")
        .method<&T::_customEvent_Fail>("_customEvent_Fail");
}

}  // namespace behaviortest
