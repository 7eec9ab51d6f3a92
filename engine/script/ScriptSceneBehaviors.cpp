// Script statics: the scene's behaviours and messages, game attributes and timed tasks.
#include <cmath>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"

namespace plindex {

namespace {
/// The current scene's behaviour manager; null while no engine runs.
BehaviorManager* sceneManager() {
    return Script::engine ? Script::engine->behaviors.get() : nullptr;
}

// Common path of runLater and runPeriodically, which differ only in the repeats flag. The task is
// built first and handed to the engine second, so with no engine the caller still gets a usable,
// non-null task, but nothing here registers it to run.
core::Ref<TimedTask> schedule(double ms, const core::Value& action, core::Ref<Actor> actor, bool repeats) {
    // The delay is cut to a whole number, so 250.9 is stored as 250.
    auto task = std::make_shared<TimedTask>(action, core::truncToInt(ms), repeats, std::move(actor));
    if (Script::engine) Script::engine->addTask(task);
    return task;
}
}  // namespace

// False covers both a missing manager and a missing behaviour; the null test must come first
// because m is dereferenced right after it.
bool Script::sceneHasBehavior(const std::string& behaviorName) {
    BehaviorManager* m = sceneManager();
    return m && m->hasBehavior(behaviorName);
}

void Script::enableBehaviorForScene(const std::string& behaviorName) {
    if (BehaviorManager* m = sceneManager()) m->enableBehavior(behaviorName);
}

void Script::disableBehaviorForScene(const std::string& behaviorName) {
    if (BehaviorManager* m = sceneManager()) m->disableBehavior(behaviorName);
}

bool Script::isBehaviorEnabledForScene(const std::string& behaviorName) {
    BehaviorManager* m = sceneManager();
    return m && m->isBehaviorEnabled(behaviorName);
}

// Goes through the engine rather than sceneManager(). Without an engine the script gets a
// default-constructed Value, and setValueForScene silently drops the write.
core::Value Script::getValueForScene(const std::string& behaviorName, const std::string& attributeName) {
    return engine ? engine->getValue(behaviorName, attributeName) : core::Value();
}

void Script::setValueForScene(const std::string& behaviorName, const std::string& attributeName,
                              const core::Value& value) {
    if (engine) engine->setValue(behaviorName, attributeName, value);
}

// The argument array is moved into the engine call, so args must not be used after it. Whatever
// the engine's shout returns goes back to the script unchanged.
core::Value Script::shoutToScene(const std::string& msg, core::Ref<core::Array> args) {
    return engine ? engine->shout(msg, std::move(args)) : core::Value();
}

core::Value Script::sayToScene(const std::string& behaviorName, const std::string& msg, core::Ref<core::Array> args) {
    return engine ? engine->say(behaviorName, msg, std::move(args)) : core::Value();
}

void Script::setGameAttribute(const std::string& name, const core::Value& value) {
    if (engine) engine->setGameAttribute(name, value);
}

core::Value Script::getGameAttribute(const std::string& name) {
    return engine ? engine->getGameAttribute(name) : core::Value();
}

core::Ref<TimedTask> Script::runLater(double delay, const core::Value& action, core::Ref<Actor> actor) {
    return schedule(delay, action, std::move(actor), false);
}

core::Ref<TimedTask> Script::runPeriodically(double interval, const core::Value& action, core::Ref<Actor> actor) {
    return schedule(interval, action, std::move(actor), true);
}

// Read from Engine itself, so it answers even while no engine is running.
int Script::getStepSize() {
    return Engine::STEP_SIZE;
}

}  // namespace plindex
