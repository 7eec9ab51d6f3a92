/*
 * Drives timed tasks by hand, one update at a time, and checks when their closures run and when
 * the tasks end. An update takes the elapsed time off the timer and, once that reaches 0 or less,
 * calls the closure with the task itself as its argument. A repeating task then adds its interval
 * to the timer, while a one-off task is done. The pause flag is shared by the whole engine, so
 * tests that set it must clear it again.
 */
#include <gtest/gtest.h>

#include "core/Closure.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/behavior/TimedTask.h"
#include "engine/models/actor/Actor.h"

using namespace plindex;
using core::Value;

namespace {
// Steps a task made with the given interval and repeat flag; returns the steps (1-based) in which
// its closure ran.
std::vector<int> runSteps(int interval, bool repeats, int steps) {
    // The closure holds ran and step by reference, so step is declared outside the loop for the
    // closure to see the current count.
    std::vector<int> ran;
    int step = 0;
    auto t = std::make_shared<TimedTask>(Value(core::Closure::make([&](std::span<const Value>) {
                                             ran.push_back(step);
                                             return Value();
                                         })),
                                         interval, repeats, nullptr);
    for (step = 1; step <= steps && !t->done; ++step) t->update(Engine::STEP_SIZE);
    return ran;
}
Value noop() {
    return Value(core::Closure::make([](std::span<const Value>) { return Value(); }));
}
}  // namespace

TEST(TimedTask, DelaysAndPeriods) {
    EXPECT_EQ(runSteps(25, false, 10), std::vector<int>({3}));
    EXPECT_EQ(runSteps(0, false, 3), std::vector<int>({1}));
    // Overshoot carries into the next period. With steps of 10 the timer goes 15, 5, -5 and runs
    // in step 2; adding 15 gives 10, so step 3 runs it again at 0.
    EXPECT_EQ(runSteps(15, true, 8), std::vector<int>({2, 3, 5, 6, 8}));
}

TEST(TimedTask, PauseAndActors) {
    Engine::paused = true;
    TimedTask scene(noop(), 10, false, nullptr);
    scene.update(10);
    EXPECT_EQ(scene.timer, 10) << "a scene task does not count down while the game is paused";
    auto actor = std::make_shared<Actor>();
    TimedTask bound(noop(), 20, false, actor);
    bound.update(10);
    EXPECT_EQ(bound.timer, 10) << "an actor's task follows its actor, not the game";
    // Expectations do not stop the test when they fail, so this reset is reached either way.
    Engine::paused = false;
    actor->pause();
    bound.update(10);
    EXPECT_EQ(bound.timer, 10);
    actor->unpause();
    // The actor is no longer paused, so without the dead check this update would bring the timer
    // to 0 and run the closure.
    actor->dead = true;
    bound.update(10);
    EXPECT_TRUE(bound.done);
    EXPECT_EQ(bound.timer, 10) << "a task of a dead actor ends without running";
}

TEST(TimedTask, ClosureClearingRepeatsEndsTheTask) {
    auto t = std::make_shared<TimedTask>(Value(), 10, true, nullptr);
    t->toExecute = Value(core::Closure::make([](std::span<const Value> a) {
        // The task reads repeats after the closure returns, so a closure can end its own task this
        // way.
        core::Registry::set(*a[0].object(), "repeats", Value(false));
        return Value();
    }));
    t->update(10);
    EXPECT_TRUE(t->done);
    auto keeps = std::make_shared<TimedTask>(Value(), 10, true, nullptr);
    keeps->toExecute = Value(core::Closure::make([](std::span<const Value> a) {
        core::Registry::set(*a[0].object(), "done", Value(true));
        return Value();
    }));
    keeps->update(10);
    EXPECT_FALSE(keeps->done) << "setting done from inside the closure is overwritten";
}

TEST(TimedTask, ClosureLetsGoOfItsActorByName) {
    auto actor = std::make_shared<Actor>();
    int runs = 0;
    auto t = std::make_shared<TimedTask>(Value(), 10, true, actor);
    t->toExecute = Value(core::Closure::make([&](std::span<const Value> a) {
        ++runs;
        // Clearing the actor from inside the closure turns the task into one of the scene from the
        // next update on.
        core::Registry::set(*a[0].object(), "actor", Value());
        return Value();
    }));
    t->update(10);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(core::Registry::get(*t, "actor").isNull()) << "null is taken by name";
    actor->dead = true;
    t->update(10);
    EXPECT_EQ(runs, 2) << "the task no longer ends with the actor it let go of";
    Engine::paused = true;
    t->update(10);
    EXPECT_EQ(runs, 2) << "as a task of the scene it waits while the game is paused";
    Engine::paused = false;
}

TEST(TimedTask, AThrowingClosureIsLoggedAndCountsAsRun) {
    // Were the error to leave the task, it would stay due and run again in every later step.
    core::LogCapture log;
    int runs = 0;
    auto thrower = [&runs] {
        // The return type is spelled out because a body that only throws would be deduced as void.
        return Value(core::Closure::make([&runs](std::span<const Value>) -> Value {
            ++runs;
            throw core::ScriptError("broken task");
        }));
    };
    auto once = std::make_shared<TimedTask>(thrower(), 0, false, nullptr);
    once->update(10);
    EXPECT_TRUE(once->done) << "a one-off task ends with its failed run";
    auto repeating = std::make_shared<TimedTask>(thrower(), 20, true, nullptr);
    // Four updates of 10 with a period of 20 give two runs, which with the one-off's makes 3, and
    // leave the timer freshly refilled.
    for (int step = 0; step < 4; ++step) repeating->update(10);
    EXPECT_EQ(runs, 3) << "and a repeating one keeps its period";
    EXPECT_EQ(repeating->timer, 20);
    EXPECT_EQ(log.texts(), std::vector<std::string>(3, "TimedTask:41: broken task"));
}
