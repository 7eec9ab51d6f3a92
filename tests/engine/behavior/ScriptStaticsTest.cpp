// The statics of scenes, transitions, game flow, layers, camera, input and actors on the small
// actor scene.
#include <algorithm>

#include "core/Log.h"
#include "core/Registry.h"
#include "engine/graphics/G.h"
#include "engine/graphics/transitions/BlindsTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/input/Input.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/ActorType.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/common/math/P2Vec2.h"
#include "physics/dynamics/P2World.h"
#include "platform/tween/Tweener.h"
#include "tests/engine/behavior/BehaviorFixture.h"

using namespace plindex;
using core::Value;

namespace behaviortest {
namespace {

using ScriptStaticsTest = BehaviorTest;

// Goes from a plain switch to a reload with both transitions given, then checks which calls are
// refused while that reload is under way.
TEST_F(ScriptStaticsTest, SceneSwitchingWithDefaultAndGivenTransitions) {
    EXPECT_EQ(Script::getCurrentScene(), 1);
    EXPECT_EQ(Script::getCurrentSceneName(), "Scene 1");
    EXPECT_EQ(Script::getScene(), engine->scene);
    // An unknown scene name gives 0 instead of an error.
    EXPECT_EQ(Script::getIDForScene("No such scene"), 0);

    Script::switchScene(2);
    // With no transitions given, two frames of 10 ms are enough to arrive in scene 2.
    frame(10);
    frame(10);
    EXPECT_EQ(Script::getCurrentScene(), 2);

    auto out = std::dynamic_pointer_cast<FadeOutTransition>(Script::createFadeOut(0.5));
    ASSERT_TRUE(out);
    // Compared as unsigned because opaque black has the top bit set and would be negative as an
    // int.
    EXPECT_EQ(uint32_t(out->color), 0xFF000000u) << "no colour: opaque black";
    Script::reloadCurrentScene(out, Script::createFadeIn(0.5, 0xFF00FF00));
    Script::switchScene(1);
    EXPECT_EQ(engine->leave, out);
    EXPECT_NE(engine->sceneToEnter, 1) << "a switch during a transition is ignored";
    Script::pause();
    EXPECT_FALSE(Engine::paused) << "pause is refused during a transition";
    Script::pauseAll();
    EXPECT_TRUE(Engine::paused) << "pauseAll only raises the flag";
    Script::unpauseAll();
    // At most 80 frames of 20 ms, or 1600 ms, are run. That covers the two fades of 500 ms each,
    // and the bound keeps a stuck transition from hanging the test.
    for (int i = 0; i < 80 && Script::isTransitioning(); ++i) frame(20);
    EXPECT_EQ(Script::getCurrentScene(), 2) << "reloaded";

    // Creators with their standard settings.
    auto pix = std::dynamic_pointer_cast<PixelizeTransition>(Script::createPixelizeOut(1));
    // Without a size, the outgoing transition ends at 15; the incoming one below starts from the
    // size it is given.
    EXPECT_EQ(pix->endPixelSize, 15);
    EXPECT_EQ(std::dynamic_pointer_cast<PixelizeTransition>(Script::createPixelizeIn(1, 4))->beginPixelSize, 4);
    EXPECT_EQ(std::dynamic_pointer_cast<BlindsTransition>(Script::createBlindsIn(1))->numBlinds, 10);
    const Value byName = core::Registry::callStatic("com.plindex.behavior.Script", "createFadeOut",
                                                    std::vector<Value>{Value(0.5), Value()});
    EXPECT_EQ(uint32_t(byName.as<FadeOutTransition>()->color), 0xFF000000u) << "a null colour by name too";

    // The order is top, left, bottom, right. Fractions are cut toward zero, so 10.9 becomes 10 and
    // -3.5 becomes -3, where rounding down would give -4.
    Script::setOffscreenTolerance(10.9, -3.5, 0, 7);
    EXPECT_EQ(Engine::paddingTop, 10);
    EXPECT_EQ(Engine::paddingLeft, -3);
    EXPECT_EQ(Engine::paddingBottom, 0);
    EXPECT_EQ(Engine::paddingRight, 7);
}

TEST_F(ScriptStaticsTest, LayersCameraAndShake) {
    // The first argument says how to read the second: 0 takes it as a layer ID, 1 as a layer name.
    // "7" is therefore found as an ID but not as a name.
    EXPECT_EQ(Script::getLayer(0, "7"), layer);
    EXPECT_EQ(Script::getLayer(1, "Actors"), layer);
    EXPECT_FALSE(Script::getLayer(1, "7"));
    Script::hideTileLayer(1, "Actors");
    EXPECT_EQ(layer->alpha, 0);
    Script::showTileLayer(0, "7");
    EXPECT_EQ(layer->alpha, 1);
    Script::fadeTileLayerTo(0, "7", 0.25, 0.1);
    // One frame of 200 ms is longer than the fade of 0.1 s, so the alpha has reached its target
    // exactly.
    frame(200);
    EXPECT_DOUBLE_EQ(layer->alpha, 0.25);

    core::LogCapture log;
    Script::hideTileLayer(1, "Nowhere");
    Script::fadeTileLayerTo(1, "Nowhere", 0, 1);
    Script::showTileLayer(1, "Nowhere");
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Script:1385: Layer does not exist: Nowhere"})
        << "an unknown layer changes nothing and is reported once";

    Script::setDrawingLayer(0, "7");
    // Drawing uses both the graphics and the canvas, so both have to move to the layer's overlay
    // together.
    EXPECT_EQ(engine->g->graphics, layer->overlay->graphicsRef());
    EXPECT_EQ(engine->g->canvas, layer->bitmapOverlay);
    Script::setDrawingLayerToSceneLayer();
    EXPECT_EQ(engine->g->canvas, engine->transitionBitmapLayer);
    // An unknown layer leaves the drawing target where it was.
    Script::setDrawingLayer(1, "Nowhere");
    EXPECT_EQ(engine->g->canvas, engine->transitionBitmapLayer);

    Engine::SCALE = 2;
    // The camera offset is stored negated and in scaled pixels, so the screen's x in scene units
    // is 200 / 2 = 100.
    Engine::cameraX = -200;
    Engine::cameraY = 0;
    EXPECT_EQ(Script::getScreenX(), 100);
    EXPECT_EQ(Script::getScreenY(), 0);
    // Half the screen width is added without dividing by the scale.
    EXPECT_EQ(Script::getScreenXCenter(), 100 + Engine::screenWidth * 0.5);

    // Called by name with no arguments, so the registry has to fill in the defaults: intensity
    // 0.05 and 500 ms.
    core::Registry::callStatic("com.plindex.behavior.Script", "startShakingScreen", std::vector<Value>{});
    EXPECT_EQ(engine->shakeTimer, 500);
    EXPECT_EQ(engine->shakeIntensity, 0.05);
    Script::stopShakingScreen();
    EXPECT_FALSE(engine->isShaking);
}

TEST_F(ScriptStaticsTest, ControlsAndMouse) {
    // No press has been recorded yet, so the position is 0.
    EXPECT_EQ(Script::getMousePressedX(), 0);
    Engine::SCALE = 2;
    Input::mouseX = 300;
    Input::mouseY = 100;
    // Mouse positions are divided by the scale: 300 / 2 = 150 and 100 / 2 = 50.
    EXPECT_EQ(Script::getMouseX(), 150);
    EXPECT_EQ(Script::getMouseY(), 50);
    Engine::cameraX = -40;
    // 150 + (-40) = 110. The offset is neither scaled nor negated, unlike in `getScreenX`.
    EXPECT_EQ(Script::getMouseWorldX(), 110) << "the stored camera offset is added as it is";

    // A control is bound to a list of key codes, so more than one key can drive it.
    Input::define("jump", Value(core::Array::make({Value(32)})));
    EXPECT_FALSE(Script::isKeyDown("jump"));
    Input::keyDown(32, Value());
    EXPECT_TRUE(Script::isKeyDown("jump"));
    EXPECT_TRUE(Script::isKeyPressed("jump"));
    // The update ends the pressed state, which lasts only for the step in which the key went down.
    Input::update();
    EXPECT_FALSE(Script::isKeyPressed("jump"));
    Input::keyDown(16, Value());
    EXPECT_TRUE(Script::isShiftDown());
    EXPECT_FALSE(Script::isCtrlDown());
    Input::mouseDown = Input::mousePressed = true;
    // The press position is recorded during a step and is scaled like `getMouseX`: 300 / 2 = 150.
    step(1);
    EXPECT_EQ(Script::getMousePressedX(), 150);
    EXPECT_TRUE(Script::isMouseDown());
}

TEST_F(ScriptStaticsTest, ActorsAreCreatedRecycledAndFound) {
    auto t = type(1);
    // A newly made actor is placed on whole pixels, so 10.6 becomes 10 and 20.2 becomes 20. A
    // revived one keeps its fraction, as the 5.5 below shows.
    auto a = Script::createRecycledActor(t, 10.6, 20.2, Script::FRONT);
    ASSERT_TRUE(a);
    EXPECT_EQ(Script::getLastCreatedActor(), a);
    EXPECT_EQ(a->getX(false), 10);
    EXPECT_EQ(a->getY(false), 20);
    EXPECT_EQ(a->layerID, actortest::kLayerID) << "FRONT is the top layer";
    Script::recycleActor(a);
    auto again = Script::createRecycledActor(t, 5.5, 6, Script::BACK);
    EXPECT_EQ(again, a) << "the pool gives the parked actor back";
    EXPECT_EQ(again->getX(false), 5.5) << "a revived actor is placed as given";

    core::LogCapture log;
    // The last argument is a layer ID here, while `createRecycledActor` above reads it as a place
    // in the layer order.
    auto onId2 = Script::createActor(t, 0, 0, Script::BACK);
    EXPECT_TRUE(std::find(log.texts().begin(), log.texts().end(), "Engine:1973: Layer ID: 2 does not exist") !=
                log.texts().end())
        << "createActor takes BACK as the layer ID 2";
    EXPECT_FALSE(Script::createActor(nullptr, 0, 0, 0));
    // After a failed creation there is no last created actor, so a script cannot pick up an
    // earlier one by mistake.
    EXPECT_FALSE(Script::getLastCreatedActor());
    EXPECT_FALSE(Script::createRecycledActorOnLayer(t, 0, 0, 1, "Nowhere"));
    EXPECT_EQ(Script::createRecycledActorOnLayer(t, 0, 0, 1, "Actors")->layerID, actortest::kLayerID);

    // Since this is the live list, the loop below copies its items before it removes the actors.
    EXPECT_EQ(Script::getActorsOfType(t), engine->getActorsOfType(t)) << "the engine's own live list";
    // Once the type has no live actors the answer is a new empty array, which stays empty.
    for (const Value& v : std::vector<Value>(engine->getActorsOfType(t)->items)) engine->removeActor(v.as<plindex::Actor>());
    const auto none = Script::getActorsOfType(t);
    EXPECT_TRUE(none->empty());
    EXPECT_NE(none, engine->getActorsOfType(t));
    // Two calls give two separate empty arrays, so a script that adds to one does not change what
    // another gets.
    EXPECT_NE(none, Script::getActorsOfType(t));
    onId2 = Script::createActor(t, 0, 0, actortest::kLayerID);
    EXPECT_TRUE(none->empty()) << "a later actor does not show in an earlier empty answer";
    EXPECT_EQ(Script::getActorsOfType(t)->length(), 1);
    // Names are matched with their case, so "mode1" finds nothing.
    EXPECT_EQ(Script::getActorTypeByName("Mode1"), t);
    EXPECT_FALSE(Script::getActorTypeByName("mode1"));
    EXPECT_EQ(Script::getActorType(t->ID), t);
    EXPECT_FALSE(Script::getActorType(999));
    // An unknown ID gives null, but an ID that belongs to another kind of resource throws.
    EXPECT_THROW(Script::getActorType(actortest::kSpriteID), core::CastError);
    EXPECT_EQ(Script::getActor(onId2->ID), onId2);
    // Ten pixels make one physical unit: 25 / 10 = 2.5, and back again.
    EXPECT_EQ(Script::toPhysicalUnits(25), 2.5);
    EXPECT_EQ(Script::toPixelUnits(2.5), 25);
}

TEST_F(ScriptStaticsTest, GravityAndContinuousPhysics) {
    // The call accepts a null actor and still switches on continuous physics, a static flag shared
    // by all worlds.
    Script::makeActorNotPassThroughTerrain(nullptr);
    EXPECT_TRUE(physics::P2World::m_continuousPhysics);
    // Reads gravity the way a script does, by name. `vec` unwraps the result to a raw pointer, so
    // the checks can compare addresses and not only numbers.
    auto byName = [] { return core::Registry::callStatic("com.plindex.behavior.Script", "getGravity", {}); };
    auto vec = [](const Value& v) { return core::Conv<physics::P2Vec2*>::from(v); };
    physics::P2World* w = engine->physicsBridge.world.get();
    ASSERT_TRUE(w);
    Script::setGravity(0, 5);
    EXPECT_EQ(Script::getGravity().get(), &w->getGravity()) << "the world's own vector";
    EXPECT_EQ(vec(byName()), &w->getGravity());
    EXPECT_EQ(byName(), byName()) << "one handle while it lives";
    Value held = byName();
    core::Registry::set(*held.object(), "y", Value(7));
    EXPECT_EQ(w->getGravity().y, 7) << "a script's change reaches the world";


    // The world is moved out, not destroyed, to reach the path without one. It is put back at the
    // end so that the tear-down finds the engine whole.
    auto world = std::move(engine->physicsBridge.world);
    Script::setGravity(1, 2);
    std::shared_ptr<physics::P2Vec2> g = Script::getGravity();
    EXPECT_EQ(g, Script::getGravity()) << "one scratch vector without a world";
    EXPECT_EQ(g, Script::dummyVec);
    EXPECT_EQ(g->x, 1);
    EXPECT_EQ(g->y, 2);
    EXPECT_EQ(vec(byName()), g.get());
    EXPECT_EQ(vec(core::Registry::getStatic("com.plindex.behavior.Script", "dummyVec")), g.get());
    // The scratch vector is a static that scripts can set to null. Gravity still reads 2
    // afterwards, so its numbers are not kept in that vector alone.
    core::Registry::setStatic("com.plindex.behavior.Script", "dummyVec", Value());
    EXPECT_EQ(Script::getGravity()->y, 2) << "a new scratch vector when a script cleared it";
    engine->physicsBridge.world = std::move(world);
}

}  // namespace
}  // namespace behaviortest
