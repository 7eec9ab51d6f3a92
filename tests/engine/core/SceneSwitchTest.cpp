// Scene switching through transitions, scene loading and clean-up of scenes with no content.
#include <algorithm>
#include <tuple>

#include "core/Registry.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/SceneRecords.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/joints/P2DistanceJoint.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"
#include "platform/display/Shape.h"
#include "tests/engine/core/EngineFixture.h"

using namespace plindex;
using core::Value;
using enginetest::EngineTest;

namespace {
/// A transition that ends when told to, and records what the engine asks of it.
class ScriptedTransition : public Transition {
public:
    // The log is held by reference, so the vector passed in must outlive the calls the engine
    // makes on this transition. The default duration is non-zero because a leave transition of
    // length 0 is replaced by the engine and would never be started.
    explicit ScriptedTransition(std::vector<std::string>& log, std::string name, double duration = 1.0)
        : Transition(duration), log_(log), name_(std::move(name)) {}
    void start() override {
        // Sets the flag directly and sets up no tween, so passing time cannot end this transition;
        // a test ends it by calling stop().
        active = true;
        log_.push_back(name_ + " start");
    }
    void cleanup() override { log_.push_back(name_ + " cleanup"); }
    // The elapsed time is ignored. Counting update and draw calls separately lets a test tell the
    // engine's fixed steps from its drawn frames.
    void update(double) override { ++updates; }
    void draw(const Value&) override { ++draws; }
    int updates = 0, draws = 0;

private:
    std::vector<std::string>& log_;
    std::string name_;
};
}  // namespace

using SceneSwitchTest = EngineTest;

// start(false) leaves the opening fade running, so the test can drive it by hand. The fade lasts
// 500 ms: after 499 ms it must still be there, and the next 10 ms carry it past its end.
TEST_F(SceneSwitchTest, BeginOpensTheFirstSceneUnderAHalfSecondFadeIn) {
    start(false);
    EXPECT_TRUE(Engine::started);
    EXPECT_EQ(Engine::engine, engine);
    EXPECT_EQ(Engine::screenWidth, 480);
    EXPECT_EQ(Engine::screenHeightHalf, 160);
    ASSERT_TRUE(engine->scene);
    EXPECT_EQ(engine->scene->ID, 1);
    auto fade = std::dynamic_pointer_cast<FadeInTransition>(engine->enter);
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(fade->duration, 0.5);
    EXPECT_TRUE(engine->isTransitioning());
    EXPECT_TRUE(engine->physicsBridge.world) << "physics mode 0 makes a world per scene";
    frame(499);
    EXPECT_TRUE(engine->enter);
    frame(10);  // the tween ends within this frame's steps
    // Completion is noticed one frame later than the tween's end, so a further frame is needed
    // before the engine lets go of the transition.
    frame(10);
    EXPECT_FALSE(engine->enter);
}

// The child order is the stacking order, so the transition layer at index 3 covers the scene and
// the HUD but stays below the debug and shader layers.
TEST_F(SceneSwitchTest, BeginBuildsTheDisplayLayersInOrderAndFadesFromBlack) {
    start(false);
    ASSERT_EQ(root->numChildren(), 6);
    EXPECT_EQ(root->getChildAt(0), engine->colorLayer);
    EXPECT_EQ(root->getChildAt(1), engine->layerStack.master);
    EXPECT_EQ(root->getChildAt(2), engine->hudLayer);
    EXPECT_EQ(root->getChildAt(3), engine->transitionLayer);
    EXPECT_EQ(root->getChildAt(4), engine->debugLayer);
    EXPECT_EQ(root->getChildAt(5), engine->shaderLayer);
    // The bitmap layer exists from the start but is not yet on the display tree, which is why the
    // root has six children and not seven.
    EXPECT_EQ(engine->transitionBitmapLayer->parent(), nullptr);
    EXPECT_FALSE(root->mouseEnabled);
    EXPECT_FALSE(root->mouseChildren);

    auto fade = std::dynamic_pointer_cast<FadeInTransition>(engine->enter);
    ASSERT_TRUE(fade && fade->rect);
    EXPECT_EQ(fade->rect->parent(), engine->transitionLayer.get());
    EXPECT_DOUBLE_EQ(fade->rect->alpha, 1);
    // Half of the 500 ms fade has passed, so the cover has gone from alpha 1 to 0.5.
    frame(250);
    EXPECT_NEAR(fade->rect->alpha, 0.5, 1e-9);
    // This brings the total to 510 ms, past the end of the fade; the frame after it does the
    // clean-up checked below.
    frame(260);
    frame(10);
    EXPECT_FALSE(engine->enter);
    EXPECT_EQ(fade->rect, nullptr) << "cleaned up and taken off the transition layer";
    EXPECT_EQ(engine->transitionLayer->numChildren(), 0);
}

TEST_F(SceneSwitchTest, SwitchWithoutTransitionsChangesSceneAtTheNextFrame) {
    // The size has to be in the scene facts before start(), since the engine reads it while
    // loading the first scene. Scene 2 gets no size, which shows below that 640 by 480 does not
    // carry over.
    scenes->facts_[1].width = 640;
    scenes->facts_[1].height = 480;
    start();
    EXPECT_EQ(Engine::sceneWidth, 640);
    // Capturing begins after start(), so start-up messages cannot upset the exact comparison of
    // the log below.
    core::LogCapture log;
    engine->whenUpdatedListeners->push(recorder("old scene listener"));
    // With no leave transition the request is only noted here; scene 1 stays current until a frame
    // runs.
    engine->switchScene(2, nullptr, nullptr);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Engine:1714: Switching to scene 2"});
    EXPECT_EQ(engine->scene->ID, 1);
    frame(11);
    // The change comes before the frame's update work, so the listener pushed for scene 1 is
    // dropped without having been called.
    EXPECT_EQ(engine->scene->ID, 2);
    EXPECT_EQ(Engine::sceneWidth, 0) << "the scene's own size, also when it gives none";
    EXPECT_EQ(Engine::sceneHeight, 0);
    EXPECT_EQ(scenes->calls, (std::vector<std::string>{"unload 1", "load 2"}));
    EXPECT_EQ(count("old scene listener"), 0) << "listener lists are rebuilt empty for the new scene";
    ASSERT_TRUE(engine->enter);
    EXPECT_DOUBLE_EQ(engine->enter->duration, 1.0) << "a plain enter transition of one second";
    EXPECT_FALSE(engine->enter->isComplete());
    EXPECT_FALSE(engine->isTransitioning());
    frame(5000);
    EXPECT_TRUE(engine->enter) << "the plain enter transition never completes";

    engine->switchScene(1, nullptr, nullptr);  // accepted at once
    frame(10);
    EXPECT_EQ(engine->scene->ID, 1);
}

// Neither request starts an active leave transition, so the second is not dropped but overwrites
// the first. Scene 2 is never loaded, and scene 1 is unloaded and loaded afresh although it was
// already current.
TEST_F(SceneSwitchTest, TheLaterOfTwoSwitchesInOneFrameWins) {
    start();
    core::LogCapture log;
    engine->switchScene(2, nullptr, nullptr);
    engine->switchScene(1, std::make_shared<Transition>(0), nullptr);
    EXPECT_EQ(log.texts().size(), 2u);
    frame(10);
    EXPECT_EQ(scenes->calls, (std::vector<std::string>{"unload 1", "load 1"}));
}

// Both transitions write to one log, so the order of their calls can be checked across the two:
// the leave one runs on scene 1, then the enter one takes over on scene 2.
TEST_F(SceneSwitchTest, RunningTransitionsFrameTheChangeAndDropLateRequests) {
    start();
    std::vector<std::string> calls;
    auto leave = std::make_shared<ScriptedTransition>(calls, "leave");
    auto enter = std::make_shared<ScriptedTransition>(calls, "enter");
    engine->switchScene(2, leave, enter);
    EXPECT_EQ(calls, std::vector<std::string>{"leave start"});
    EXPECT_TRUE(engine->isTransitioningOut());

    core::LogCapture log;
    engine->switchScene(1, nullptr, nullptr);
    EXPECT_TRUE(log.lines().empty()) << "a request during a transition is dropped without a log line";

    // Clears time left over from start(), so that the number of steps in the next frame is exact:
    // 21 ms gives two updates but a single draw, as drawing happens once per frame.
    engine->acc = 0;
    frame(21);
    EXPECT_EQ(leave->updates, 2);
    EXPECT_EQ(leave->draws, 1);
    EXPECT_EQ(enter->updates, 0);
    // Ends the leave transition between frames; the scene change itself waits for the next frame.
    leave->stop();
    frame(11);
    // The enter transition starts before the leave one is cleaned up, so at no moment is the
    // screen without a transition's picture.
    EXPECT_EQ(calls, (std::vector<std::string>{"leave start", "enter start", "leave cleanup"}));
    EXPECT_FALSE(leave->active) << "deactivated before the new scene is entered";
    EXPECT_EQ(engine->scene->ID, 2);
    EXPECT_FALSE(engine->leave);
    EXPECT_EQ(enter->updates, 1) << "this frame's step already runs on the new scene";
    enter->stop();
    frame(10);
    EXPECT_EQ(calls.back(), "enter cleanup");
    EXPECT_FALSE(engine->enter);
}

// An enter transition already complete is not started, but the leave transition's picture still
// goes before the new scene is built.
TEST_F(SceneSwitchTest, TheLeaveTransitionIsCleanedUpAlsoWhenTheEnterOneIsComplete) {
    start();
    std::vector<std::string> calls;
    auto leave = std::make_shared<ScriptedTransition>(calls, "leave");
    auto enter = std::make_shared<ScriptedTransition>(calls, "enter");
    engine->switchScene(2, leave, enter);
    // Stopping the enter transition before it was ever started marks it complete, so the engine
    // has nothing to start when the scene changes.
    enter->stop();
    leave->stop();
    frame(11);
    EXPECT_EQ(engine->scene->ID, 2);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "leave start");
    EXPECT_EQ(calls[1], "leave cleanup");
    // With the enter start skipped, the leave clean-up moves up to second place in the log; it
    // must not depend on the enter transition having started.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "enter start"), 0);
    EXPECT_FALSE(engine->leave);
}

TEST_F(SceneSwitchTest, ACompletedLeaveTransitionIsResetAndAZeroLengthOneReplaced) {
    start();
    std::vector<std::string> calls;
    auto used = std::make_shared<ScriptedTransition>(calls, "used");
    // Imitates a transition object that has already run once. Without the reset in switchScene it
    // would count as finished before its first step.
    used->complete = true;
    engine->switchScene(2, used, nullptr);
    EXPECT_FALSE(used->isComplete());
    EXPECT_EQ(calls, std::vector<std::string>{"used start"});
    used->stop();
    frame(10);

    // Emptied so that the check at the end sees calls to the zero-length transition alone.
    calls.clear();
    auto instant = std::make_shared<ScriptedTransition>(calls, "instant", 0);
    engine->switchScene(1, instant, nullptr);
    // The engine puts another transition in its place, so a caller cannot rely on engine->leave
    // being the object it passed in.
    EXPECT_NE(engine->leave, instant);
    EXPECT_TRUE(calls.empty()) << "a zero-length leave transition is never started";
}

TEST_F(SceneSwitchTest, UnknownSceneFallsBackToTheDefault) {
    start();
    engine->switchScene(99, nullptr, nullptr);
    frame(10);
    EXPECT_EQ(engine->scene->ID, 1);
    // Called directly, without a switch or a frame, to show that the fallback to scene 1 sits in
    // the loading itself.
    engine->loadScene(-1);
    EXPECT_EQ(engine->scene->ID, 1);
}

// A scene that is missing with no default scene either is logged; the loop stops for good and the
// engine stays without a scene, and nothing is thrown, at start-up as at a scene change.
TEST_F(SceneSwitchTest, MissingDefaultSceneStopsTheLoopForGoodWithoutThrowing) {
    start();
    // Removes the default scene along with the others, so the fallback for scene 4 finds nothing
    // either.
    scenes->scenes.clear();
    core::LogCapture log;
    engine->switchScene(4, nullptr, nullptr);
    EXPECT_NO_THROW(frame(10));
    EXPECT_EQ(log.texts().back(), "Engine:810: Could not load scene: 4");
    EXPECT_TRUE(engine->loopStopped());
    EXPECT_FALSE(engine->scene);
    // The failed load leaves no scene, so a fresh list with one recorder is put in by hand; had
    // the loop gone on, this recorder would show it.
    engine->whenDrawingListeners = core::Array::make({recorder("draw")});
    frame(10);
    EXPECT_EQ(count("draw"), 0) << "no frame is processed after the loop stopped";
    EXPECT_FALSE(engine->scene);
}

TEST_F(SceneSwitchTest, AMissingFirstSceneLeavesTheEngineWithoutAScene) {
    // Cleared before start(), so the very first load fails and its fallback with it. The engine
    // object must still be there afterwards, only stopped and without a scene.
    scenes->scenes.clear();
    core::LogCapture log;
    EXPECT_NO_THROW(start(false));
    ASSERT_TRUE(engine);
    EXPECT_EQ(log.texts().back(), "Engine:810: Could not load scene: 1");
    EXPECT_TRUE(engine->loopStopped());
    EXPECT_FALSE(engine->scene);
    EXPECT_NO_THROW(frame(700));
    EXPECT_FALSE(engine->scene);
}

TEST_F(SceneSwitchTest, CleanupDropsPerSceneStateAndKeepsWhatLivesAcrossScenes) {
    start();
    engine->setGameAttribute("Deaths", Value(3));
    engine->atlasesToLoad->table.set(5, Value(5));
    // An actor that is already destroyed but still sits in a pool list: the clean-up meets it
    // there and has to cope with it.
    auto parked = std::make_shared<Actor>();
    parked->destroy();
    engine->actorTables.recycledActorsOfType->table.set(0, Value(core::Array::make({Value(parked)})));
    // The test keeps its own reference to this actor, so its destroyed flag can still be read
    // after the engine has dropped it.
    auto live = std::make_shared<Actor>();
    live->ID = 1;
    engine->actorTables.allActors->set(1, live);
    engine->cleanup();
    EXPECT_FALSE(engine->scene);
    EXPECT_FALSE(engine->physicsBridge.world);
    EXPECT_FALSE(engine->camera);
    // Tables and listener lists are null between a clean-up and the next load, not merely empty,
    // so code running in that gap must not use them.
    EXPECT_FALSE(engine->actorTables.allActors);
    EXPECT_FALSE(engine->whenUpdatedListeners);
    EXPECT_FALSE(engine->whenKeyPressedListeners);
    EXPECT_FALSE(engine->hasKeyPressedListeners);
    EXPECT_FALSE(engine->nativeListeners);
    EXPECT_TRUE(live->destroyed);
    EXPECT_EQ(engine->getGameAttribute("Deaths").toInt(), 3);
    EXPECT_TRUE(engine->getGameAttribute("Never").isNull());
    // The pending atlas request was made for the next scene, so the clean-up has to leave it for
    // the load to use.
    EXPECT_TRUE(engine->atlasesToLoad->table.exists(5));
    engine->loadScene(2);
    EXPECT_EQ(engine->getGameAttribute("Deaths").toInt(), 3);
    EXPECT_TRUE(engine->whenUpdatedListeners && engine->whenUpdatedListeners->empty());
    EXPECT_EQ(Engine::paddingLeft, 0);
}

// Walks through how the wanted atlas set is put together: the all-scenes atlases, the scene's own
// and the load requests, less the unload requests. A scene that retains atlases starts from the
// loaded set instead of its own list.
TEST_F(SceneSwitchTest, AtlasesFollowTheSceneAndTheRequests) {
    scenes->startAtlases = {1};
    scenes->allScenesAtlases = {1};
    scenes->facts_[1].atlases = {2};
    scenes->facts_[2].atlases = {3};
    start();
    // Sorted so that the comparisons do not depend on the order in which the table gives its keys.
    auto loaded = [this] {
        std::vector<int> ids;
        for (int32_t id : engine->loadedAtlases->table.keys()) ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(loaded(), (std::vector<int>{1, 2})) << "the all-scenes atlas and the first scene's";

    engine->loadScene(1);
    EXPECT_TRUE(scenes->calls.empty() || scenes->calls == std::vector<std::string>{"load 1"})
        << "the same set loads and unloads nothing";

    scenes->calls.clear();
    engine->atlasesToLoad->table.set(4, Value(4));
    engine->atlasesToLoad->table.set(5, Value(5));
    engine->atlasesToUnload->table.set(5, Value(5));
    engine->loadScene(2);
    // Atlas 1 is for all scenes, 3 is scene 2's own and 4 was requested; 5 was requested both ways
    // and stays out, and 2 goes with scene 1. The load requests are used up by this load.
    EXPECT_EQ(loaded(), (std::vector<int>{1, 3, 4})) << "an unload request wins over a load request";
    EXPECT_TRUE(engine->atlasesToLoad->table.empty());

    scenes->facts_[2].retainsAtlases = true;
    scenes->facts_[2].atlases = {6};
    // From the loaded set 1, 3 and 4 the request takes away 1, even though it is an all-scenes
    // atlas; atlas 6 is not loaded.
    engine->atlasesToUnload->table.set(1, Value(1));
    engine->loadScene(2);
    EXPECT_EQ(loaded(), (std::vector<int>{3, 4}))
        << "retained, less the request; the scene's own list unused";
}

TEST_F(SceneSwitchTest, GroupsAreRebuiltWithTheRegionsGroup) {
    start();
    ASSERT_TRUE(engine->actorTables.groups);
    EXPECT_EQ(engine->actorTables.groups->table.size(), 3u);
    EXPECT_TRUE(engine->actorTables.reverseGroups->get("Regions").object());
    // The regions group is filed under the negative ID -2 and must be found both by that ID and,
    // through reverseGroups, by its name.
    EXPECT_EQ(core::Registry::get(*engine->actorTables.groups->table.get(-2).object(), "name").toText(), "Regions");
    EXPECT_TRUE(engine->actorTables.reverseGroups->get("Players").object());
}

TEST_F(SceneSwitchTest, CleanupDestroysEveryBodyOnceAndActorsForgetTheirs) {
    start();
    ASSERT_TRUE(engine->physicsBridge.world);
    auto a = std::make_shared<Actor>();
    auto b = std::make_shared<Actor>();
    physics::P2BodyDef def;
    def.type = physics::P2Body::p2_dynamicBody;
    a->body = engine->physicsBridge.world->createBody(def);
    // The body gets a plain pointer that does not keep the actor alive. Body and actor thus point
    // at each other, and the clean-up has to undo both sides.
    a->body->setUserData(a.get());
    b->body = engine->physicsBridge.world->createBody(def);
    b->body->setUserData(b.get());
    a->ID = 1;
    b->ID = 2;
    engine->actorTables.allActors->set(1, a);
    engine->actorTables.allActors->set(2, b);
    engine->cleanup();
    // The test still owns both actors here, so it can see that their body pointers were cleared
    // and not left pointing at destroyed bodies.
    EXPECT_EQ(a->body, nullptr);
    EXPECT_EQ(b->body, nullptr);
    EXPECT_TRUE(a->destroyed && b->destroyed);
}

// A leak test: it keeps weak references to what each scene created and expects them to have
// expired after the next switch. Any strong reference the test itself keeps too long would make it
// fail, hence the care with local variables below.
TEST_F(SceneSwitchTest, ManySceneSwitchesLeaveNoSceneObjectsAlive) {
    start();
    // Each scene gets a new world, so the body count of a world without actors serves as the
    // yardstick for all later ones.
    const int baselineBodies = engine->physicsBridge.world->getBodyCount();
    std::vector<std::weak_ptr<void>> previous;  // objects of the scenes already left
    std::vector<std::weak_ptr<Actor>> actors;   // every actor made so far
    std::vector<std::weak_ptr<core::Object>> listeners;
    auto alive = [](const auto& weaks) {
        return std::count_if(weaks.begin(), weaks.end(), [](const auto& w) { return !w.expired(); });
    };
    /// An actor with a body and a place in its type's pool list, a listener of its own and one
    /// its script filed in the engine's list, both holding the actor itself.
    auto place = [&](int id) {
        auto actor = std::make_shared<Actor>();
        actor->ID = id;
        physics::P2BodyDef def;
        def.type = physics::P2Body::p2_dynamicBody;
        actor->body = engine->physicsBridge.world->createBody(def);
        actor->body->setUserData(actor.get());
        // The closure owns the actor, and the actor's own listener list owns the closure. This
        // cycle never frees itself; the actor is released only if the engine empties the lists.
        auto holdsActor = core::Closure::make([actor](std::span<const Value>) { return Value(); });
        actor->whenDrawingListeners->push(Value(holdsActor));
        engine->whenUpdatedListeners->push(Value(holdsActor));
        // Tells the actor which engine list holds its listener, so the entry can be taken out when
        // the actor goes and not only at the end of the scene.
        actor->registerListener(engine->whenUpdatedListeners, Value(holdsActor));
        engine->actorTables.allActors->set(id, actor);
        core::IntTable<Value>& pools = engine->actorTables.recycledActorsOfType->table;
        if (!pools.exists(0)) pools.set(0, Value(core::Array::make()));
        // The pool list is one more owner of the actor, so the clean-up must let go of it there as
        // well as in allActors.
        pools.get(0).array()->push(Value(actor));
        actors.push_back(actor);
        listeners.push_back(holdsActor);
        return actor;
    };
    // The scene's joint definitions: a hinge of actor 1 to the world and a stick from 1 to 2.
    auto records = std::make_shared<ObjectTable<physics::P2JointDef>>();
    // An actor2 of -1 stands for the world, so joint 20 needs only actor 1, while joint 21 needs
    // actors 1 and 2 to exist when it is made.
    for (auto [def, ID, actor2] :
         {std::tuple<std::shared_ptr<physics::P2JointDef>, int, int>{std::make_shared<physics::P2RevoluteJointDef>(), 20, -1},
          std::tuple<std::shared_ptr<physics::P2JointDef>, int, int>{std::make_shared<physics::P2DistanceJointDef>(), 21, 2}}) {
        def->ID = ID;
        def->actor1 = 1;
        def->actor2 = actor2;
        records->set(ID, def);
    }
    for (int i = 0; i < 100; ++i) {
        // The game starts in scene 1, so even rounds go to scene 2 and odd ones back to scene 1;
        // each round is a real change.
        const int next = i % 2 ? 1 : 2;
        auto layer = std::make_shared<Layer>(7, "Layer", 0, 1, 1, 1, "normal", nullptr);
        auto table = std::make_shared<ObjectTable<RegularLayer>>();
        table->set(layer->ID, layer);
        scenes->facts_[next].layers = table;
        engine->switchScene(next, nullptr, nullptr);
        frame(10);
        ASSERT_EQ(engine->scene->ID, next);
        scenes->facts_[next].layers = nullptr;  // from here on the engine alone holds the layers
        // Looks at the objects of the round before, whose local references ended with that round.
        // In round 0 the list is empty and there is nothing to check yet.
        for (const auto& w : previous) ASSERT_TRUE(w.expired()) << "after switch " << i;
        ASSERT_EQ(alive(actors), 0) << "live actors after switch " << i;
        ASSERT_EQ(alive(listeners), 0) << "listeners after switch " << i;
        ASSERT_EQ(engine->physicsBridge.world->getBodyCount(), baselineBodies) << "bodies after switch " << i;

        // One actor stays, one is removed and one parked during the scene. The staying one is
        // hinged to the world and stuck to the removed one, whose stick goes with its body; the
        // scene's own joint records add the same pair, made as the scene load makes them.
        auto staying = place(1);
        auto removed = place(2);
        engine->jointTable.createHingeJoint(staying->body);
        engine->jointTable.createStickJoint(staying->body, removed->body);
        engine->scene->joints = records;
        // Run by hand after actors 1 and 2 are in place, because the scene load came before them.
        // It adds a hinge and a stick to the two joints made above, giving four.
        engine->loadJoints();
        engine->scene->joints = nullptr;  // the next load of this scene has no actors to join yet
        ASSERT_EQ(engine->physicsBridge.world->getJointCount(), 4);
        // Only marks the actor; the removal happens during the frames below, and with it go its
        // body and the two sticks attached to it.
        removed->dead = true;
        engine->recycleActor(place(3));
        frame(20);
        ASSERT_EQ(engine->actorTables.allActors->size(), 1u);
        ASSERT_EQ(engine->whenUpdatedListeners->length(), 1) << "only the staying actor's listener";
        // Three bodies were added and the removed actor's is gone. The parked actor has left
        // allActors and the listener list but keeps its body for reuse.
        ASSERT_EQ(engine->physicsBridge.world->getBodyCount(), baselineBodies + 2) << "the parked body stays";
        ASSERT_EQ(engine->physicsBridge.world->getJointCount(), 2) << "the hinges stay, the sticks went";
        // The vector holds weak pointers, so noting these objects does not keep them alive. The
        // behaviour manager must stay last, as pop_back after the loop relies on it.
        previous = {layer, engine->physicsBridge.world, engine->camera, engine->behaviors};
    }
    previous.pop_back();  // the behaviour manager is emptied by the clean-up and replaced by the load
    engine->cleanup();
    engine->cleanup();  // a second clean-up finds nothing left to do
    EXPECT_TRUE(engine->jointTable.joints->table.empty());
    for (size_t i = 0; i < previous.size(); ++i)
        EXPECT_TRUE(previous[i].expired()) << "after the clean-up: " << i;
    EXPECT_EQ(alive(actors), 0);
    EXPECT_EQ(alive(listeners), 0);
}

// The inner block ends the test's own reference, which leaves allActors as the actor's owner. Once
// the frame removes it the actor is freed, so a body still in the world would carry a dangling
// user data pointer into the scene switch.
TEST_F(SceneSwitchTest, AnActorRemovedDuringTheSceneLeavesNoBodyPointingAtIt) {
    start();
    const int bodies = engine->physicsBridge.world->getBodyCount();
    {
        auto a = std::make_shared<Actor>();
        a->ID = 1;
        physics::P2BodyDef def;
        def.type = physics::P2Body::p2_dynamicBody;
        a->body = engine->physicsBridge.world->createBody(def);
        a->body->setUserData(a.get());
        a->dead = true;
        engine->actorTables.allActors->set(1, a);
    }
    frame(10);  // the frame's pass removes the dead actor, the last holder of it
    EXPECT_TRUE(engine->actorTables.allActors->empty());
    EXPECT_EQ(engine->physicsBridge.world->getBodyCount(), bodies) << "its body left the world with it";
    engine->switchScene(2, nullptr, nullptr);
    frame(10);
    EXPECT_EQ(engine->scene->ID, 2);
}

// The lists are looked up by name through the registry, so a new listener list on the engine has
// to be added to this table to be covered.
TEST_F(SceneSwitchTest, EveryListenerListIsNewAndEmptyAfterALoadAndNullAfterTheCleanUp) {
    const char* names[] = {
        "whenKeyPressedListeners",        "whenAnyKeyPressedListeners",    "whenAnyKeyReleasedListeners",
        "whenAnyGamepadPressedListeners", "whenAnyGamepadReleasedListeners", "whenTypeGroupCreatedListeners",
        "whenTypeGroupDiesListeners",     "typeGroupPositionListeners",    "collisionListeners",
        "soundListeners",                 "whenUpdatedListeners",          "whenDrawingListeners",
        "whenMousePressedListeners",      "whenMouseReleasedListeners",    "whenMouseMovedListeners",
        "whenMouseDraggedListeners",      "whenPausedListeners",           "whenSwipedListeners",
        "whenMTStartListeners",           "whenMTDragListeners",           "whenMTEndListeners",
        "whenFocusChangedListeners",      "nativeListeners"};
    // The lists are of four container kinds with no common size call, so each is tried in turn. An
    // unknown kind records a failure, and the 0 returned then cannot pass unnoticed.
    auto size = [](const Value& v) -> size_t {
        if (auto a = v.as<core::Array>()) return size_t(a->length());
        if (auto m = v.as<core::StrMap>()) return m->size();
        if (auto m = v.as<core::ValueMap>()) return m->size();
        if (auto m = v.as<core::IntMap>()) return m->table.size();
        ADD_FAILURE() << "not a listener container: " << v.toText();
        return 0;
    };
    start();
    // These references keep the first scene's containers alive to the end. Otherwise a new
    // container could be given the address of a freed one, and the comparison by identity below
    // would fail by chance.
    std::vector<core::Ref<core::Object>> first;
    for (const char* n : names) {
        Value v = core::Registry::get(*engine, n);
        ASSERT_TRUE(v.object()) << n;
        first.push_back(v.object());
    }
    // Set by hand so that the check after the clean-up shows a real reset and not just the
    // starting value.
    engine->hasKeyPressedListeners = true;
    engine->cleanup();
    for (const char* n : names) EXPECT_TRUE(core::Registry::get(*engine, n).isNull()) << n;
    EXPECT_FALSE(engine->hasKeyPressedListeners);
    engine->loadScene(2);
    for (size_t i = 0; i < std::size(names); ++i) {
        Value v = core::Registry::get(*engine, names[i]);
        EXPECT_TRUE(v.object() && v.object() != first[i]) << names[i] << " is a new container";
        EXPECT_EQ(size(v), 0u) << names[i];
    }
}
