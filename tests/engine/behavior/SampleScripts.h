#pragma once
// Two script classes written as the game writes its own: attribute members with their display
// names, listeners added with closures that remove by identity, timed tasks, custom events.
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"

namespace behaviortest {

/// A scene behaviour: counts steps while enabled and runs one delayed task.
class SampleSceneBehavior : public plindex::SceneScript {
    VOSTRIK_CLASS(SampleSceneBehavior)
    SampleSceneBehavior(int, core::Value) { mapNames({{"Speed", "_Speed"}, {"Items", "_Items"}, {"Hero", "_Hero"}}); }

    double _Speed = 0;
    core::Ref<core::Array> _Items;
    core::Ref<plindex::Actor> _Hero;
    int steps = 0;
    int taskRuns = 0;
    int taskDelay = 0;  ///< ms, as the task was made

    void init() override {
        addWhenUpdatedListener(nullptr, core::closure(this, &SampleSceneBehavior::onStep));
        taskDelay = runLater(99.9, core::closure(this, &SampleSceneBehavior::onTask))->interval;
    }
    void onStep(double, const core::Value&) {
        if (wrapper->enabled) ++steps;
    }
    void onTask(const core::Ref<plindex::TimedTask>&) { ++taskRuns; }
    /// Takes the step listener out again: the same closure expression finds it.
    void stopCounting() { engine->whenUpdatedListeners->remove(core::closure(this, &SampleSceneBehavior::onStep)); }
    double _customEvent_Boost(double by) { return _Speed += by; }
};

/// An actor behaviour: counts its actor's steps and ticks every 20 ms while its actor lives.
class SampleWalker : public plindex::ActorScript {
    VOSTRIK_CLASS(SampleWalker)
    SampleWalker(int, core::Ref<plindex::Actor> actor, core::Value) : ActorScript(std::move(actor)) {
        mapNames({{"Speed", "_Speed"}, {"Items", "_Items"}, {"Target", "_Target"}, {"Tint", "_Tint"}});
    }

    double _Speed = 0;
    int _Tint = 0;
    core::Ref<core::Array> _Items;
    core::Ref<plindex::Actor> _Target;
    int steps = 0;
    int ticks = 0;
    /// A test sets it to make `init` throw.
    static inline bool failInit = false;
    static inline int inits = 0;

    void init() override {
        ++inits;
        addWhenUpdatedListener(nullptr, core::closure(this, &SampleWalker::onStep));
        if (failInit) throw core::ScriptError("walker cannot start");
        runPeriodically(20, core::closure(this, &SampleWalker::onTick), actor);
    }
    void onStep(double, const core::Value&) {
        if (wrapper->enabled) ++steps;
    }
    void onTick(const core::Ref<plindex::TimedTask>&) { ++ticks; }
    void stopWalking() { actor->whenUpdatedListeners->remove(core::closure(this, &SampleWalker::onStep)); }
    double _customEvent_Faster(double by) { return _Speed += by; }
    double _customEvent_Fail() { throw core::ScriptError("no way"); }
    /// Messages this script had no member for, or whose member threw a text.
    std::vector<std::string> forwarded;
    void forwardMessage(const std::string& msg) override { forwarded.push_back(msg); }
};

}  // namespace behaviortest
