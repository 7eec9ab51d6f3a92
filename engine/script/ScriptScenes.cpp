// Script statics: the current scene, switching scenes, transition creators and game flow.
#include <cmath>

#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/graphics/transitions/BlindsTransition.h"
#include "engine/graphics/transitions/BubblesTransition.h"
#include "engine/graphics/transitions/CircleTransition.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/RectangleTransition.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace plindex {

namespace {
/// The current scene; null before the first scene loads.
Scene* currentScene() {
    return Script::engine ? Script::engine->scene.get() : nullptr;
}
}  // namespace

// Hands out a shared reference, unlike currentScene(), whose raw pointer is only borrowed. A
// caller that keeps this result keeps the scene object alive even after the engine has moved to
// another scene.
core::Ref<Scene> Script::getScene() {
    return engine ? engine->scene : nullptr;
}

// 0 stands for "no scene", and a scene whose own ID is 0 would give the same answer, so use
// getScene() to tell the two apart.
int Script::getCurrentScene() {
    return currentScene() ? currentScene()->ID : 0;
}

std::string Script::getCurrentSceneName() {
    return currentScene() ? currentScene()->name : std::string();
}

// Searches the game model, not the engine, so it works before a scene is running as long as the
// model exists. The name must match exactly, including case. 0 is returned for an unknown name or
// a missing model.
int Script::getIDForScene(const std::string& sceneName) {
    core::Ref<GameModel> model = GameModel::instance;
    if (!model) return 0;
    int found = 0;
    bool done = false;
    // The callback has no way here to stop the walk, so done makes it ignore everything after the
    // first match. If two scenes named "Level" are visited with IDs 3 and then 7, the result is 3;
    // without the flag it would be 7. Null entries are skipped.
    model->scenes.forEach([&](int32_t, const core::Ref<Scene>& s) {
        if (!done && s && s->name == sceneName) {
            found = s->ID;
            done = true;
        }
    });
    return found;
}

// The four size getters answer 0 without a scene, so a script that divides by one of them must
// check for 0 first.
int Script::getSceneWidth() {
    return currentScene() ? currentScene()->sceneWidth : 0;
}

int Script::getSceneHeight() {
    return currentScene() ? currentScene()->sceneHeight : 0;
}

int Script::getTileWidth() {
    return currentScene() ? currentScene()->tileWidth : 0;
}

int Script::getTileHeight() {
    return currentScene() ? currentScene()->tileHeight : 0;
}

// A reload is a switch to the ID of the scene already running. Both the engine and its scene are
// tested because the ID is read from the scene; if either is missing, the call does nothing and
// the transitions are dropped.
void Script::reloadCurrentScene(core::Ref<Transition> leave, core::Ref<Transition> enter) {
    if (engine && engine->scene) engine->switchScene(engine->scene->ID, std::move(leave), std::move(enter));
}

// The ID goes to the engine unchecked, so a 0 from a failed getIDForScene lookup is passed on like
// any other ID.
void Script::switchScene(int sceneID, core::Ref<Transition> leave, core::Ref<Transition> enter) {
    if (engine) engine->switchScene(sceneID, std::move(leave), std::move(enter));
}

// The create functions only build a transition object; nothing is shown until the script passes it
// to switchScene or reloadCurrentScene as the leave or enter argument.
core::Ref<Transition> Script::createFadeOut(double duration, int color) {
    return std::make_shared<FadeOutTransition>(duration, core::Value(color));
}

core::Ref<Transition> Script::createFadeIn(double duration, int color) {
    return std::make_shared<FadeInTransition>(duration, core::Value(color));
}

// The root is taken from the engine at the moment of this call, not when the transition starts.
// With no engine the transition is built with a null root.
core::Ref<Transition> Script::createCrossfadeTransition(double duration) {
    return std::make_shared<CrossfadeTransition>(engine ? engine->root : nullptr, duration);
}

// The out and in versions use the same class with the last two arguments swapped: for pixelSize 15
// this one passes 1, 15 and createPixelizeIn passes 15, 1.
core::Ref<Transition> Script::createPixelizeOut(double duration, int pixelSize) {
    return std::make_shared<PixelizeTransition>(duration, 1, pixelSize);
}

core::Ref<Transition> Script::createPixelizeIn(double duration, int pixelSize) {
    return std::make_shared<PixelizeTransition>(duration, pixelSize, 1);
}

// The value 50 is fixed for both directions, so scripts can choose only the duration and the
// colour.
core::Ref<Transition> Script::createBubblesOut(double duration, int color) {
    return std::make_shared<BubblesTransition>(Transition::OUT, duration, core::Value(50), core::Value(color));
}

core::Ref<Transition> Script::createBubblesIn(double duration, int color) {
    return std::make_shared<BubblesTransition>(Transition::IN, duration, core::Value(50), core::Value(color));
}

// As with the bubbles, one argument is fixed for both directions, here 10. The colour is passed as
// a plain int, not wrapped in a Value.
core::Ref<Transition> Script::createBlindsOut(double duration, int color) {
    return std::make_shared<BlindsTransition>(Transition::OUT, duration, core::Value(10), color);
}

core::Ref<Transition> Script::createBlindsIn(double duration, int color) {
    return std::make_shared<BlindsTransition>(Transition::IN, duration, core::Value(10), color);
}

core::Ref<Transition> Script::createRectangleOut(double duration, int color) {
    return std::make_shared<RectangleTransition>(Transition::OUT, duration, color);
}

core::Ref<Transition> Script::createRectangleIn(double duration, int color) {
    return std::make_shared<RectangleTransition>(Transition::IN, duration, color);
}

core::Ref<Transition> Script::createCircleOut(double duration, int color) {
    return std::make_shared<CircleTransition>(Transition::OUT, duration, core::Value(color));
}

core::Ref<Transition> Script::createCircleIn(double duration, int color) {
    return std::make_shared<CircleTransition>(Transition::IN, duration, core::Value(color));
}

// The master layer and the colour layer are both read when the transition is created, and both are
// null without an engine. The direction is forwarded as given; the four helpers below pass the
// SlideTransition constants, which spares scripts from spelling the string themselves.
core::Ref<Transition> Script::createSlideTransition(double duration, const std::string& direction) {
    return std::make_shared<SlideTransition>(engine ? engine->layerStack.master : nullptr,
                                             engine ? engine->colorLayer : nullptr, duration, direction);
}

core::Ref<Transition> Script::createSlideUpTransition(double duration) {
    return createSlideTransition(duration, SlideTransition::SLIDE_UP);
}

core::Ref<Transition> Script::createSlideDownTransition(double duration) {
    return createSlideTransition(duration, SlideTransition::SLIDE_DOWN);
}

core::Ref<Transition> Script::createSlideLeftTransition(double duration) {
    return createSlideTransition(duration, SlideTransition::SLIDE_LEFT);
}

core::Ref<Transition> Script::createSlideRightTransition(double duration) {
    return createSlideTransition(duration, SlideTransition::SLIDE_RIGHT);
}

// ---- game flow ----

void Script::pause() {
    // Pauses through the engine instance, so it has no effect without one. pauseAll below is
    // separate: it sets only the static flag and does not call this method.
    if (engine) engine->pause();
}

void Script::unpause() {
    if (engine) engine->unpause();
}

// Uses the engine held by Engine itself rather than the one held by Script, so it depends on a
// different pointer from pause and unpause.
void Script::toggleFullScreen() {
    if (Engine::engine) Engine::engine->toggleFullscreen();
}

void Script::pauseAll() {
    // A static flag, so it can be set before any engine exists.
    Engine::paused = true;
}

void Script::unpauseAll() {
    Engine::paused = false;
}

int Script::getScreenWidth() {
    return Engine::screenWidth;
}

int Script::getScreenHeight() {
    return Engine::screenHeight;
}

int Script::getStageWidth() {
    // The stage size is asked from the live stage at each call, while getScreenWidth reads a
    // stored static value. Before the stage exists the answer is 0.
    return Engine::stage ? Engine::stage->stageWidth() : 0;
}

int Script::getStageHeight() {
    return Engine::stage ? Engine::stage->stageHeight() : 0;
}

// Mind the argument order: top, left, bottom, right. Fractions are dropped, so 10.9 is stored as
// 10. The four values are static and replace the earlier padding as a set.
void Script::setOffscreenTolerance(double top, double left, double bottom, double right) {
    Engine::paddingTop = core::truncToInt(top);
    Engine::paddingLeft = core::truncToInt(left);
    Engine::paddingBottom = core::truncToInt(bottom);
    Engine::paddingRight = core::truncToInt(right);
}

// Without an engine there is nothing to switch, so the answer is false.
bool Script::isTransitioning() {
    return engine && engine->isTransitioning();
}

// Stored exactly as given, in a static field that needs no running engine.
void Script::setTimeScale(double scale) {
    Engine::timeScale = scale;
}

}  // namespace plindex
