// The frame callback, the fixed step and the draw pass, driven frame by frame on a manual clock.
#include "core/ScriptError.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/G.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/input/Input.h"
#include "engine/models/scene/Layer.h"
#include "tests/engine/core/EngineFixture.h"

using namespace plindex;
using core::Value;
using enginetest::EngineTest;

namespace {
/// An actor that records its own per-step update.
class StepActor : public Actor {
public:
    // May be left empty; the step then does nothing for this actor.
    std::function<void()> onStep;
    // Does not call Actor's own innerUpdate, so what a test sees comes from onStep alone.
    void innerUpdate(double, bool) override {
        if (onStep) onStep();
    }
};
}  // namespace

using LoopTest = EngineTest;

TEST_F(LoopTest, FrameLengthsGiveStepsByTheStrictRuleAndTheClamp) {
    start();
    engine->whenUpdatedListeners->push(recorder("step"));
    // The time owed is zeroed so that the sums below start from a known value.
    engine->acc = 0;
    struct Row {
        int ms;           // frame length
        int steps;        // game steps run in that frame
        double accAfter;  // time left over
        double elapsed;   // Engine::elapsedTime
    };
    // The rows form one running sum: each starts with the accAfter of the row above, so they
    // cannot be reordered or dropped singly. For the 24 ms row, 1 + 24 = 25 is owed; a step leaves
    // 15, which is still more than 10, and a second leaves 5.
    const Row rows[] = {
        {10, 0, 10, 10},      // exactly 10 owed: no step ("more than 10" is needed)
        {0, 0, 10, 0},        // two frames in the same millisecond
        {1, 1, 1, 1},         // 11 owed: one step
        {24, 2, 5, 24},       // 25 owed: two steps, 5 left
        {16, 2, 1, 16},       // 21 owed
        {199, 19, 10, 199},   // 200 owed: the last 10 stay owed
        {200, 20, 10, 200},   // 210 owed: the most one frame can run
        {5000, 20, 10, 200},  // a long frame adds exactly 200
        {9, 1, 9, 9},
    };
    for (const Row& r : rows) {
        // Counts are per frame, so the events of the row before must go first.
        events.clear();
        frame(r.ms);
        EXPECT_EQ(count("step"), r.steps) << "frame of " << r.ms << " ms";
        EXPECT_DOUBLE_EQ(engine->acc, r.accAfter) << "frame of " << r.ms << " ms";
        EXPECT_DOUBLE_EQ(Engine::elapsedTime, r.elapsed) << "frame of " << r.ms << " ms";
        // The clock is caught up in full even when the frame was clamped. After the 5000 ms row
        // the 4800 ms beyond the clamp are dropped, which is why the 9 ms row runs one step and
        // not a backlog.
        EXPECT_DOUBLE_EQ(engine->lastTime, double(now));
    }
}

TEST_F(LoopTest, OneStepRunsItsPartsInOrder) {
    start();
    // Binds the control name to key code 38, the code pressed further down; the listener table is
    // keyed by the same name.
    Input::define("Jump", Value(core::Array::make({Value(38)})));
    auto jumpList = core::Array::make({recorder("key")});
    engine->whenKeyPressedListeners->set("Jump", Value(jumpList));
    // The list was put into the table directly, so the flag that goes with it is set by hand.
    engine->hasKeyPressedListeners = true;
    engine->whenMousePressedListeners->push(recorder("mouse pressed"));
    engine->whenMouseMovedListeners->push(recorder("mouse moved"));
    engine->whenMouseDraggedListeners->push(recorder("mouse dragged"));
    engine->whenUpdatedListeners->push(recorder("updated", [this](std::span<const Value> a) {
        // Listeners get the length of the step, 10, and not the 11 ms of the frame.
        EXPECT_DOUBLE_EQ(a[0].toFloat(), 10.0);
        EXPECT_TRUE(engine->keyPollOccurred);
    }));
    engine->whenDrawingListeners->push(recorder("draw"));
    engine->addTask(std::make_shared<TimedTask>(recorder("task"), 0, false, nullptr));
    auto actor = std::make_shared<StepActor>();
    actor->ID = 5;
    actor->physicsMode = 1;
    actor->cacheWidth = actor->cacheHeight = 10;
    actor->onStep = [this] { events.push_back("actor"); };
    engine->actorTables.allActors->set(5, actor);

    Input::mouseX = 200;  // drawn pixels: game pixel 100 at SCALE 2
    Input::mouseY = 60;
    // The button is freshly pressed and the mouse has moved in the same step. That counts as a
    // press and a move but not as a drag: the dragged listener is registered, yet it is missing
    // from the expected events.
    Input::mouseDown = Input::mousePressed = true;
    Input::keyDown(38, Value());
    Engine::SCALE = 2;
    engine->acc = 0;
    // 11 ms is the shortest whole-millisecond frame that gives a step from zero, so each part
    // shows up once.
    frame(11);
    EXPECT_EQ(events, (std::vector<std::string>{"mouse pressed", "mouse moved", "task", "key", "updated",
                                                "actor", "draw"}));
    EXPECT_FALSE(Input::mousePressed) << "the input's step bookkeeping ran after the step";
    EXPECT_FALSE(engine->keyPollOccurred);
    EXPECT_DOUBLE_EQ(engine->mx, 100);
    EXPECT_DOUBLE_EQ(engine->my, 30);
    // Input's state is static and belongs to no engine, so the button and the key are released
    // here and the bookkeeping is run once more to settle the release.
    Input::mouseDown = false;
    Input::keyUp(38, Value());
    Input::update();
}

TEST_F(LoopTest, DrawRunsOncePerFrameAlsoWithoutAStep) {
    start();
    engine->whenUpdatedListeners->push(recorder("step"));
    engine->whenDrawingListeners->push(recorder("draw", [this](std::span<const Value> a) {
        EXPECT_EQ(a[0].as<G>(), engine->g);
        EXPECT_EQ(a[1].toInt(), 0);
        EXPECT_EQ(a[2].toInt(), 0);
    }));
    engine->acc = 0;
    // The owed time goes 4, 8, 33. The first two frames only draw; the third runs three steps (33,
    // 23, 13, leaving 3) and then draws once, not once per step.
    frame(4);
    frame(4);
    frame(25);
    EXPECT_EQ(events, (std::vector<std::string>{"draw", "draw", "step", "step", "step", "draw"}));
}

TEST_F(LoopTest, ListenersMayRemoveThemselvesAndThrowTextsInsideTheLoop) {
    start();
    core::LogCapture log;
    auto list = engine->whenUpdatedListeners;
    // The last argument of a listener call is the listener list itself. This entry is pushed
    // first, so get(0) is the entry that is running; removing it shifts the rest down, and the
    // walk must still reach "after once".
    Value once =
        recorder("once", [list](std::span<const Value> a) { a.back().array()->remove(list->get(0)); });
    list->push(once);
    list->push(recorder("after once"));
    list->push(recorder("thrower", [](std::span<const Value>) { throw core::ScriptError("broken script"); }));
    list->push(recorder("after thrower"));
    // A null entry is logged as a null function pointer and does not end the walk.
    list->push(Value());
    engine->acc = 0;
    frame(11);
    // 1 ms is left from the frame before, so 10 more make 11 and exactly one further step.
    frame(10);
    EXPECT_EQ(events, (std::vector<std::string>{"once", "after once", "thrower", "after thrower",
                                                "after once", "thrower", "after thrower"}));
    // Two texts per step, one from the thrower and one from the null entry, in list order.
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"Engine:4012: broken script", "Engine:4012: Null Function Pointer",
                                        "Engine:4012: broken script", "Engine:4012: Null Function Pointer"}));
}

TEST_F(LoopTest, AnythingButATextLeavesTheLoop) {
    start();
    // A std::runtime_error is no ScriptError, so it is not turned into a log line: it passes out
    // through the frame and the listeners after it are not reached.
    engine->whenUpdatedListeners->push(
        recorder("fails", [](std::span<const Value>) { throw std::runtime_error("engine fault"); }));
    engine->whenUpdatedListeners->push(recorder("never"));
    engine->acc = 0;
    EXPECT_THROW(frame(11), std::runtime_error);
    EXPECT_EQ(count("never"), 0);
}

TEST_F(LoopTest, TimedTasksRunInGameStepsAndLeaveWhenDone) {
    start();
    engine->acc = 0;
    // Time is counted in whole steps of 10, so a 25 ms task has 10 and then 20 behind it after two
    // steps and runs in the third.
    auto later = std::make_shared<TimedTask>(recorder("25ms"), 25, false, nullptr);
    engine->addTask(later);
    auto finished = std::make_shared<TimedTask>(recorder("finished"), 0, false, nullptr);
    // Marked done before it is added, so it must leave the list without its function being called.
    finished->done = true;
    engine->addTask(finished);
    engine->addTask(std::make_shared<TimedTask>(recorder("adds",
                                                         [this](std::span<const Value>) {
                                                             // Adds to the task list while that list is being
                                                             // walked.
                                                             engine->addTask(std::make_shared<TimedTask>(
                                                                 recorder("added"), 0, false, nullptr));
                                                         }),
                                                0, false, nullptr));
    frame(11);
    EXPECT_EQ(events, (std::vector<std::string>{"adds", "added"}))
        << "a task added during the walk runs at once";
    // The one task left is the 25 ms one.
    EXPECT_EQ(engine->tasks->length(), 1) << "done tasks leave in the same step, a done one without running";
    frame(10);
    EXPECT_EQ(count("25ms"), 0);
    frame(10);
    EXPECT_EQ(count("25ms"), 1);
    EXPECT_TRUE(engine->tasks->empty());

    // One task object held twice, to show that adding does not filter duplicates.
    auto twice = std::make_shared<TimedTask>(recorder("x"), 10, false, nullptr);
    engine->addTask(twice);
    engine->addTask(twice);
    engine->removeTask(twice);
    EXPECT_EQ(engine->tasks->length(), 1) << "removeTask takes out the first copy only";
}

TEST_F(LoopTest, PauseReachesActorsAndListenersButNotDuringATransition) {
    start();
    auto actor = std::make_shared<StepActor>();
    actor->ID = 3;
    engine->actorTables.allActors->set(3, actor);
    // Each call leaves two events, the recorder's name and then the flag it was given as text.
    engine->whenPausedListeners->push(
        recorder("paused", [this](std::span<const Value> a) { events.push_back(a[0].toText()); }));
    engine->pause();
    // A second pause is not swallowed: the listeners hear "true" again.
    engine->pause();
    EXPECT_TRUE(engine->isPaused());
    EXPECT_TRUE(actor->paused);
    engine->unpause();
    EXPECT_FALSE(actor->paused);
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "true", "paused", "true", "paused", "false"}));

    events.clear();
    engine->enter = std::make_shared<Transition>(1.0);
    engine->enter->active = true;
    engine->pause();
    EXPECT_FALSE(Engine::paused) << "no pause during a scene change";
    // Set directly, because pause() is refused while the transition is active.
    Engine::paused = true;
    engine->unpause();
    EXPECT_FALSE(Engine::paused) << "unpause has no transition test";
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "false"}));
}

TEST_F(LoopTest, FocusChangesOnlyCallTheFocusListeners) {
    start();
    engine->whenFocusChangedListeners->push(
        recorder("focus", [this](std::span<const Value> a) { events.push_back(a[0].toText()); }));
    // Losing the focus passes true and regaining it passes false.
    engine->onFocusLost(Value());
    engine->onFocus(Value());
    EXPECT_EQ(events, (std::vector<std::string>{"focus", "true", "focus", "false"}));
    EXPECT_FALSE(Engine::paused);
    engine->cleanup();
    engine->onFocusLost(Value());  // no scene: the list is null and nothing is called
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(LoopTest, CameraOffsetsAreClampedToTheScene) {
    start();
    Engine::sceneWidth = 960;
    Engine::sceneHeight = 640;
    struct Row {
        double scale, x, y, cameraX, cameraY;
    };
    // The expected figures fit a view of 480 by 320 centred on the point and kept inside the
    // scene, then multiplied by the scale. For x = 500 that is -(500 - 240) = -260, and -520 at
    // scale 2; x = 900 would give -660 but stops at -(960 - 480) = -480.
    const Row rows[] = {
        {1, 100, 100, 0, 0},       {1, 500, 400, -260, -240}, {1, 900, 600, -480, -320},
        {2, 500, 400, -520, -480}, {1, -1000, 0, -480, 0},  // |x| counts: the view shows the far edge
    };
    for (const Row& r : rows) {
        Engine::SCALE = r.scale;
        engine->moveCamera(r.x, r.y);
        EXPECT_DOUBLE_EQ(Engine::cameraX, r.cameraX) << r.x << "," << r.y << " at scale " << r.scale;
        EXPECT_DOUBLE_EQ(Engine::cameraY, r.cameraY) << r.x << "," << r.y << " at scale " << r.scale;
    }
    Engine::SCALE = 1;
    // A scene smaller than the view leaves no room to scroll, so the camera stays at 0 for any
    // point.
    Engine::sceneWidth = 400;
    Engine::sceneHeight = 300;
    for (double x : {-500.0, 0.0, 200.0, 900.0}) {
        engine->moveCamera(x, x);
        EXPECT_EQ(Engine::cameraX, 0);
        EXPECT_EQ(Engine::cameraY, 0);
    }
    auto target = std::make_shared<Actor>();
    // The camera follows the actor's middle: 490 + 20 / 2 = 500, the same x as in the second row
    // above, hence -260 again.
    target->colX = 490;
    target->colY = 390;
    target->cacheWidth = target->cacheHeight = 20;
    Engine::sceneWidth = 960;
    Engine::sceneHeight = 640;
    engine->cameraFollow(target, true, false);
    EXPECT_DOUBLE_EQ(Engine::cameraX, -260);
    EXPECT_DOUBLE_EQ(engine->camera->realX, 500);
}

TEST_F(LoopTest, ScreenShakeFigures) {
    start();
    std::vector<double> draws;
    // A fixed 0.75 makes the offsets computable, and the vector counts how often the engine asks
    // for a number.
    Engine::random = [&draws] {
        draws.push_back(0.75);
        return 0.75;
    };
    // The duration is given in seconds and kept in milliseconds: 0.25 becomes 250.
    engine->shakeScreen(0.05, 0.25);
    EXPECT_EQ(engine->shakeTimer, 250);
    EXPECT_TRUE(engine->isShaking);
    engine->stopShakingScreen();
    EXPECT_FALSE(engine->isShaking);
    EXPECT_EQ(engine->shakeTimer, 0);

    engine->acc = 0;
    engine->shakeScreen(0.05, 0.025);  // 25 ms: displaced in two steps, back in the third
    frame(11);
    EXPECT_DOUBLE_EQ(engine->layerStack.master->x, -0.05 * 480 + 0.75 * (2 * 0.05 * 480));  // 12
    // The same sum with the height: -0.05 * 320 + 0.75 * (2 * 0.05 * 320) = -16 + 24 = 8.
    EXPECT_DOUBLE_EQ(engine->layerStack.master->y, 8);
    Engine::SCALE = 2;
    frame(10);
    // Twice the 12 from before because of the scale; adding to the old offset would have given 36.
    EXPECT_DOUBLE_EQ(engine->layerStack.master->x, 24) << "offsets are in drawn pixels and do not accumulate";
    EXPECT_TRUE(engine->isShaking);
    EXPECT_EQ(draws.size(), 4u) << "two random numbers per displaced step";
    frame(10);
    EXPECT_FALSE(engine->isShaking);
    EXPECT_EQ(draws.size(), 4u);
    EXPECT_EQ(engine->layerStack.master->x, 0);
    EXPECT_EQ(engine->layerStack.master->y, 0);

    engine->shakeScreen(0.05, 0.0049);
    // 4.9 ms is cut to 4, not rounded to 5.
    EXPECT_EQ(engine->shakeTimer, 4);
    frame(10);
    EXPECT_FALSE(engine->isShaking) << "a 4 ms shake ends in the next step without moving";
    EXPECT_EQ(draws.size(), 4u);
}

TEST_F(LoopTest, NothingStepsWithoutAScene) {
    start();
    engine->whenUpdatedListeners->push(recorder("step"));
    engine->scene = nullptr;
    Input::mousePressed = true;
    engine->acc = 0;
    // Enough time for two steps, so the loop does run; only the scene's part of it is left out.
    frame(25);
    EXPECT_EQ(count("step"), 0);
    EXPECT_FALSE(Input::mousePressed) << "the input update still runs after each step";
}

TEST_F(LoopTest, ActorsMayLoadAnotherSceneFromInsideTheActorWalks) {
    auto layer = std::make_shared<Layer>(0, "Layer", 0, 1, 1, 1, "normal", nullptr);
    auto layers = std::make_shared<ObjectTable<RegularLayer>>();
    layers->set(0, layer);
    // Both scenes share one layer table, set before start() so that it is there whichever of them
    // is loaded.
    scenes->facts_[1].layers = scenes->facts_[2].layers = layers;
    start();
    // Fills the actor table of the scene that is current at the time of the call, so it has to be
    // called again after a scene change. A null onDraw adds no draw listener.
    auto addActors = [this](std::function<void()> onStep, core::Value onDraw) {
        for (int id = 1; id <= 3; ++id) {
            auto a = std::make_shared<StepActor>();
            a->ID = id;
            a->physicsMode = 1;
            a->cacheWidth = a->cacheHeight = 10;
            a->onStep = onStep;
            if (!onDraw.isNull()) a->whenDrawingListeners->push(onDraw);
            engine->actorTables.allActors->set(id, a);
        }
    };
    int loads = 0;
    // The count goes up only after loadScene has returned, so it also proves that each load
    // finished.
    addActors([&] { engine->loadScene(2), ++loads; }, core::Value());
    engine->acc = 0;
    frame(11);
    // The first actor's load already replaces the scene, yet the other two still get their update
    // in the same walk.
    EXPECT_EQ(loads, 3) << "the walk goes on over the actors it started with";
    EXPECT_EQ(engine->scene->ID, 2);

    // An empty onStep this time: the loads now come from the draw pass.
    addActors({}, recorder("draw", [this](std::span<const Value>) { engine->loadScene(1); }));
    // 5 ms is too little for a step, so only the draw pass runs.
    frame(5);
    EXPECT_EQ(count("draw"), 3);
    EXPECT_EQ(engine->scene->ID, 1);
}
