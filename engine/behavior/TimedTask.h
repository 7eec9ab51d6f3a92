#pragma once
#include "core/Class.h"
#include "core/Value.h"

namespace plindex {

class Actor;

/// A closure run once after a delay or repeatedly at an interval, counted in game steps; bound to
/// an actor it ends when the actor is gone and pauses with it.
class TimedTask : public core::Object {
    VOSTRIK_CLASS(TimedTask)
    /// `interval` in ms; `actor` may be null (a task of the scene).
    TimedTask(core::Value toExecute, int interval, bool repeats, core::Ref<Actor> actor);

    core::Value toExecute;  ///< closure taking the task
    int interval = 0;       ///< ms
    bool repeats = false;
    core::Ref<Actor> actor;
    int timer = 0;  ///< ms left until the next run; may go below 0
    bool done = false;
    double actorCreateTime = 0;

    /// Advances the task by `elapsed` ms.
    virtual void update(int elapsed);
};

}  // namespace plindex
