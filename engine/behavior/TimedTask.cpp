#include "engine/behavior/TimedTask.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Closure.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"

namespace plindex {

namespace {
int clampedTime(int64_t ms) {
    return int(std::clamp<int64_t>(ms, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

TimedTask::TimedTask(core::Value toExecute, int interval, bool repeats, core::Ref<Actor> actor)
    : toExecute(std::move(toExecute)),
      interval(interval),
      repeats(repeats),
      actor(std::move(actor)),
      timer(interval) {}

void TimedTask::update(int elapsed) {
    if (actor && !actor->isAlive()) {
        done = true;
        return;
    }
    if (!actor && Engine::paused) return;
    if (actor && actor->isPaused()) return;
    // Times a script wrote at the ends of the int range stay there instead of wrapping around.
    timer = clampedTime(int64_t(timer) - elapsed);
    if (timer > 0) return;
    // A thrown text is logged and the run counts as done, as a listener's would: a one-off task
    // ends and a repeating one keeps its period, instead of the error ending the step.
    try {
        // Called through a copy: a closure that writes `toExecute` keeps running to its end.
        const core::Value callee = toExecute;
        core::Closure* fn = callee.closure();
        if (!fn) throw core::ScriptError("Null Function Pointer");
        fn->call({core::Value(std::static_pointer_cast<TimedTask>(shared_from_this()))});
    } catch (const core::ScriptError& e) {
        core::log("TimedTask", 41, e.text());
    }
    done = !repeats;
    if (repeats) timer = clampedTime(int64_t(timer) + interval);
}

VOSTRIK_REGISTER(TimedTask, "com.plindex.behavior.TimedTask", "") {
    c.constructor<core::Value, int, bool, core::Ref<Actor>>()
        .field("toExecute", &TimedTask::toExecute)
        .field("interval", &TimedTask::interval)
        .field("repeats", &TimedTask::repeats)
        .fieldOrNull("actor", &TimedTask::actor)
        .field("timer", &TimedTask::timer)
        .field("done", &TimedTask::done)
        .field("actorCreateTime", &TimedTask::actorCreateTime)
        .method<&TimedTask::update>("update");
}

}  // namespace plindex
