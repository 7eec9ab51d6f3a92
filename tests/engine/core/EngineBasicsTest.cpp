// Unit conversions, the listener invokers' log positions, small members and sound completion.
#include <algorithm>
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/models/scene/DeferredActor.h"
#include "physics/common/math/P2Vec2.h"
#include "tests/engine/core/EngineFixture.h"

using namespace plindex;
using core::Value;
using enginetest::EngineTest;

TEST(EngineUnits, PixelsAndPhysicsUnits) {
    EXPECT_DOUBLE_EQ(Engine::toPhysicalUnits(25), 2.5);
    EXPECT_DOUBLE_EQ(Engine::toPixelUnits(2.5), 25);
    physics::P2Vec2 v(31, -7);
    // The inner call converts v and hands back a reference to it, which the outer call converts
    // again. If either returned a copy, the address check below would fail and v would be left at
    // 3.1, -0.7.
    physics::P2Vec2& same = Engine::vToPixelUnits(Engine::vToPhysicalUnits(v));
    EXPECT_EQ(&same, &v);
    EXPECT_NEAR(v.x, 31, 1e-12);
    EXPECT_NEAR(v.y, -7, 1e-12);

    // By name the script's own vector comes back, converted in place; null is a script error.
    const std::vector<Value> xy{Value(31), Value(-7)};
    core::Ref<core::Object> made = core::Registry::create("physics.common.math.P2Vec2", xy);
    const Value vec(made);
    const Value physical =
        core::Registry::callStatic("com.plindex.Engine", "vToPhysicalUnits", std::vector<Value>{vec});
    EXPECT_EQ(physical, vec);
    // Reading through the first handle, not the returned one, shows that the conversion wrote into
    // the script's own vector: 31 became 3.1.
    EXPECT_NEAR(core::Registry::get(*made, "x").toFloat(), 3.1, 1e-12);
    EXPECT_EQ(core::Registry::callStatic("com.plindex.Engine", "vToPixelUnits", std::vector<Value>{physical}),
              vec);
    EXPECT_NEAR(core::Registry::get(*made, "y").toFloat(), -7, 1e-12);
    for (const char* name : {"vToPhysicalUnits", "vToPixelUnits"})
        EXPECT_THROW(core::Registry::callStatic("com.plindex.Engine", name, std::vector<Value>{Value()}),
                     core::ScriptError)
            << name;
}

TEST(EngineListeners, EachInvokerLogsAtItsOwnLine) {
    // The listener fails on purpose and reports how many arguments it got. The test can go on to
    // the next invoker only because each one catches the script error and logs it under its own
    // position.
    auto thrower = core::Array::make({Value(core::Closure::make([](std::span<const Value> a) -> Value {
        throw core::ScriptError("n=" + std::to_string(a.size()));
    }))});
    Value list(thrower);
    core::LogCapture log;
    Engine::invokeListeners(list);
    Engine::invokeListeners2(list, 1);
    Engine::invokeListeners3(list, 1, 2);
    Engine::invokeListeners4(list, 1, 2, 3);
    Engine::invokeListeners5(list, 1, 2, 3, 4);
    Engine::invokeListeners6(list, 1, 2, 3, 4, 5);
    Value args[] = {list, Value(1)};
    core::Registry::callStatic("com.plindex.Engine", "invokeListeners2", args);
    // The count is one more than the values passed after the list: none gives n=1 and five give
    // n=6. The last entry comes from the call by name and must carry the same position, 4012, as
    // the direct call of the same invoker.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "Engine:3985: n=1", "Engine:4012: n=2", "Engine:4039: n=3", "Engine:4066: n=4",
                               "Engine:4093: n=5", "Engine:4120: n=6", "Engine:4012: n=2"}));
}

using EngineBasicsTest = EngineTest;

TEST_F(EngineBasicsTest, SmallMembers) {
    start();
    // The order is top, left, bottom, right. Four different values are used so that two swapped
    // sides would show.
    engine->setOffscreenTolerance(1, 2, 3, 4);
    EXPECT_EQ(Engine::paddingTop, 1);
    EXPECT_EQ(Engine::paddingLeft, 2);
    EXPECT_EQ(Engine::paddingBottom, 3);
    EXPECT_EQ(Engine::paddingRight, 4);
    EXPECT_EQ(core::Registry::get(*engine, "physicalWidth").toFloat(), 0.0);
    EXPECT_EQ(engine->getPhysicalHeight(), 0.0);
    EXPECT_EQ(core::Registry::getStatic("com.plindex.Engine", "STEP_SIZE").toInt(), 10);
    // The region tables come back by name as the engine's own tables, not copies.
    for (const auto& [getter, table] :
         {std::pair{"getRegions", "regions"}, {"getTerrainRegions", "terrainRegions"}}) {
        const Value got = core::Registry::call(*engine, getter, {});
        EXPECT_FALSE(got.isNull()) << getter;
        EXPECT_EQ(got, core::Registry::get(*engine, table)) << getter;
    }
}

TEST_F(EngineBasicsTest, SoundCompletionCallsTheChannelsListenersBeforeTheSounds) {
    start();
    // Both channel slots hold null, so what gets recorded can come only from the lists kept in
    // soundListeners under a channel number.
    engine->channels = core::Array::make({Value(), Value()});
    engine->soundListeners->set(Value(1), Value(core::Array::make({recorder("channel 1")})));
    engine->soundFinished(1);
    engine->soundListeners->set(Value(0), Value(core::Array::make({recorder("channel 0")})));
    engine->soundFinished(1);
    // One entry for each of the two calls for channel 1. The list added under 0 in between stays
    // silent, because the lookup goes by the number of the channel that finished.
    EXPECT_EQ(events, (std::vector<std::string>{"channel 1", "channel 1"}));
    engine->cleanup();
    engine->soundFinished(1);  // no scene: nothing to call
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(EngineBasicsTest, ActorsQueuedForTheNextSceneSurviveTheCleanUp) {
    start();
    engine->createActorInNextScene(nullptr, 12.5, 40, 3);
    // An assertion that stops the test, since the next line reads the first entry of the queue.
    ASSERT_EQ(engine->actorsToCreateInNextScene->length(), 1);
    auto d = engine->actorsToCreateInNextScene->get(0).as<DeferredActor>();
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->x, 12.5);
    EXPECT_EQ(d->layer, 3);
    core::LogCapture log;
    engine->switchScene(2, nullptr, nullptr);
    frame(10);
    // The next scene's load creates it (a null type is logged) and empties the queue.
    EXPECT_EQ(engine->actorsToCreateInNextScene->length(), 0);
    const std::vector<std::string> lines = log.texts();
    // The line is searched for among all that was logged, so other messages of the scene change do
    // not disturb the test.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Engine:1812: Tried to create actor with null or invalid type."),
              lines.end());
}

TEST_F(EngineBasicsTest, EveryFieldAndStaticIsReachableByNameAndOwnedTablesStayShared) {
    // The physics world, debug drawer and joint table wait for the physics classes' own
    // registry entries.
    const char* fields[] = {
        "gravityX", "gravityY", "physicalWidth", "physicalHeight", "leave", "enter", "sceneToEnter",
        "shakeTimer", "shakeIntensity", "isShaking", "scene", "camera", "channels", "tasks", "regions",
        "terrainRegions", "defaultGroup", "root", "colorLayer", "master", "hudLayer",
        "transitionBitmapLayer", "transitionLayer", "debugLayer", "g", "groups", "reverseGroups",
        "allActors", "nextID", "actorsPerLayer", "hudActors", "actorsOfType", "recycledActorsOfType",
        "actorsToCreateInNextScene", "layers", "layersByName", "interactiveLayers", "backgroundLayers",
        "dynamicTiles", "animatedTiles", "topLayer", "bottomLayer", "middleLayer", "layersToDraw",
        "tileUpdated", "loadedAtlases", "atlasesToLoad", "atlasesToUnload", "actorsToCreate",
        "gameAttributes", "behaviors", "lastTime", "acc", "mx", "my", "collisionPairs",
        "disableCollisionList", "keyPollOccurred", "hasKeyPressedListeners", "shaderLayer", "shaders",
        "isFullScreen", "stats"};
    const char* statics[] = {
        "INTERNAL_SHIFT", "INTERNAL_CTRL", "NO_PHYSICS", "DEBUG_DRAW", "IMG_BASE", "SCALE", "isStandardIOS",
        "isExtendedIOS", "isIPhone6", "isIPhone6Plus", "isTabletIOS", "engine", "landscape", "cameraX",
        "cameraY", "screenScaleX", "screenScaleY", "screenOffsetX", "screenOffsetY", "screenWidth",
        "screenHeight", "sceneWidth", "sceneHeight", "screenWidthHalf", "screenHeightHalf", "paused",
        "started", "events", "ITERATIONS", "physicsScale", "paddingLeft", "paddingRight", "paddingTop",
        "paddingBottom", "stage", "STEP_SIZE", "MS_PER_SEC", "elapsedTime", "timeScale"};
    start();
    for (const char* n : fields) EXPECT_TRUE(core::Registry::has(*engine, n)) << n;
    for (const char* n : statics) {
        bool found = false;
        // The flag tells whether the name is known. The value itself is not looked at, so a static
        // that holds null still passes.
        core::Registry::getStatic("com.plindex.Engine", n, &found);
        EXPECT_TRUE(found) << n;
    }
    EXPECT_EQ(core::Registry::getStatic("com.plindex.Engine", "IMG_BASE").toText(), "")
        << "no image set until the screen set-up picks one";

    Value actors = core::Registry::get(*engine, "allActors");
    EXPECT_EQ(actors.object(), engine->actorTables.allActors) << "the owner's own table, not a copy";
    EXPECT_EQ(core::Registry::get(*engine, "allActors").object(), actors.object());
    // The names stay on the engine while the data lives in its parts: a write to topLayer must
    // arrive in layerStack and a read of allActors must give the table of actorTables.
    core::Registry::set(*engine, "topLayer", Value(3));
    EXPECT_EQ(engine->layerStack.topLayer, 3);
    auto master = std::make_shared<platform::Sprite>();
    core::Registry::set(*engine, "master", Value(master));
    EXPECT_EQ(engine->layerStack.master, master) << "written through to the owner";
    EXPECT_THROW(core::Registry::set(*engine, "master", Value()), core::ScriptError) << "a layer the engine holds";
    // The refused null must leave the sprite written before it in place.
    EXPECT_EQ(engine->layerStack.master, master);
}
