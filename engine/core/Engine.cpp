#include "engine/core/Engine.h"

#include <cmath>
#include <random>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Listeners.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/core/EngineServices.h"
#include "engine/core/EventMaster.h"
#include "engine/core/ProjectSettings.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/G.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "physics/common/math/P2Vec2.h"
#include "platform/app/Application.h"

namespace plindex {

namespace {
double defaultRandom() {
    static std::mt19937_64 gen(0x5eed);
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}
}  // namespace

Engine::Engine() {
    if (!timer) timer = platform::getTimer;
    if (!random) random = defaultRandom;
}

Engine::~Engine() = default;

void Engine::resetStatics() {
    NO_PHYSICS = false;
    DEBUG_DRAW = false;
    IMG_BASE.clear();
    SCALE = 1.0;
    isStandardIOS = isExtendedIOS = isIPhone6 = isIPhone6Plus = isTabletIOS = false;
    engine = nullptr;
    landscape = false;
    cameraX = cameraY = 0;
    screenScaleX = screenScaleY = 1;
    screenOffsetX = screenOffsetY = 0;
    screenWidth = screenHeight = 0;
    sceneWidth = sceneHeight = 0;
    screenWidthHalf = screenHeightHalf = 0;
    paused = false;
    started = false;
    paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
    stage = nullptr;
    elapsedTime = 0;
    timeScale = 1.0;
    debugDrawer = nullptr;
    timer = platform::getTimer;
    random = defaultRandom;
}

// ---- units ----

physics::P2Vec2& Engine::vToPhysicalUnits(physics::P2Vec2& v) {
    v.x /= physicsScale;
    v.y /= physicsScale;
    return v;
}

physics::P2Vec2& Engine::vToPixelUnits(physics::P2Vec2& v) {
    v.x *= physicsScale;
    v.y *= physicsScale;
    return v;
}

// ---- listener lists ----

void Engine::invokeListeners(const core::Value& listeners) {
    core::invokeListenerList(listeners, {}, "Engine", 3985);
}

void Engine::invokeListeners2(const core::Value& listeners, const core::Value& a) {
    const core::Value args[] = {a};
    core::invokeListenerList(listeners, args, "Engine", 4012);
}

void Engine::invokeListeners3(const core::Value& listeners, const core::Value& a, const core::Value& b) {
    const core::Value args[] = {a, b};
    core::invokeListenerList(listeners, args, "Engine", 4039);
}

void Engine::invokeListeners4(const core::Value& listeners, const core::Value& a, const core::Value& b,
                              const core::Value& c) {
    const core::Value args[] = {a, b, c};
    core::invokeListenerList(listeners, args, "Engine", 4066);
}

void Engine::invokeListeners5(const core::Value& listeners, const core::Value& a, const core::Value& b,
                              const core::Value& c, const core::Value& d) {
    const core::Value args[] = {a, b, c, d};
    core::invokeListenerList(listeners, args, "Engine", 4093);
}

void Engine::invokeListeners6(const core::Value& listeners, const core::Value& a, const core::Value& b,
                              const core::Value& c, const core::Value& d, const core::Value& e) {
    const core::Value args[] = {a, b, c, d, e};
    core::invokeListenerList(listeners, args, "Engine", 4120);
}

// ---- focus, pause, sounds, tasks, values and game attributes ----

void Engine::onFocus(const core::Value&) {
    focusChanged(false);
}

void Engine::onFocusLost(const core::Value&) {
    focusChanged(true);
}

void Engine::focusChanged(bool lost) {
    if (whenFocusChangedListeners)
        invokeListeners2(core::Value(whenFocusChangedListeners), core::Value(lost));
}

void Engine::pause() {
    if (isTransitioning()) return;
    paused = true;
    if (allActors)
        allActors->forEach([](int32_t, const core::Ref<Actor>& a) {
            if (a) a->pause();
        });
    invokeListeners2(core::Value(whenPausedListeners), core::Value(true));
}

void Engine::unpause() {
    paused = false;
    if (allActors)
        allActors->forEach([](int32_t, const core::Ref<Actor>& a) {
            if (a) a->unpause();
        });
    invokeListeners2(core::Value(whenPausedListeners), core::Value(false));
}

bool Engine::isPaused() {
    return paused;
}

void Engine::soundFinished(int channelNum) {
    core::Value channel = channels ? channels->get(channelNum) : core::Value();
    if (!soundListeners) return;
    // Both lists are taken before either is called.
    core::Value byChannel = soundListeners->get(core::Value(channelNum));
    core::Value clip;
    if (core::Object* ch = channel.object().get()) clip = core::Registry::get(*ch, "currentClip");
    core::Value bySound = clip.isNull() ? core::Value() : soundListeners->get(clip);
    if (!byChannel.isNull()) invokeListeners(byChannel);
    if (!bySound.isNull()) invokeListeners(bySound);
}

void Engine::addTask(core::Ref<TimedTask> task) {
    tasks->push(core::Value(std::move(task)));
}

void Engine::removeTask(core::Ref<TimedTask> task) {
    tasks->remove(core::Value(std::move(task)));
}

core::Value Engine::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return behaviors->getAttribute(behaviorName, attributeName);
}

void Engine::setValue(const std::string& behaviorName, const std::string& attributeName,
                      const core::Value& value) {
    behaviors->setAttribute(behaviorName, attributeName, value);
}

core::Value Engine::say(const std::string& behaviorName, const std::string& msg,
                        core::Ref<core::Array> args) {
    return behaviors->call2(behaviorName, msg, std::move(args));
}

core::Value Engine::shout(const std::string& msg, core::Ref<core::Array> args) {
    return behaviors->call(msg, std::move(args));
}

void Engine::setGameAttribute(const std::string& name, const core::Value& value) {
    gameAttributes->set(name, value);
}

core::Value Engine::getGameAttribute(const std::string& name) {
    return gameAttributes->get(name);
}

// ---- small members ----

void Engine::setOffscreenTolerance(int top, int left, int bottom, int right) {
    paddingTop = top;
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
}

}  // namespace plindex

namespace plindex {

// ---- construction ----

Engine::Engine(core::Ref<platform::Sprite> rootObject) : Engine() {
    isFullScreen = false;
    keyPollOccurred = false;
    if (ProjectSettings::getBool("debugDraw")) DEBUG_DRAW = true;
    root = std::move(rootObject);
    isFullScreen = ProjectSettings::getBool("startInFullScreen");
    NO_PHYSICS = ProjectSettings::getInt("physicsMode") == 1;
}

core::Ref<Engine> Engine::create(core::Ref<platform::Sprite> rootObject) {
    auto e = std::make_shared<Engine>(std::move(rootObject));
    engine = e;
    Script::engine = e;
    services::bindRoot(*e);        // root scale and position, shader layer, mouse switches
    services::bindEnterFrame(*e);  // enter-frame, deactivate, activate
    e->begin(ProjectSettings::getInt("initSceneID"));
    services::addShaderLayer(*e);
    return e;
}

void Engine::advanceTweens() {
    services::advanceTweens();
}

VOSTRIK_REGISTER(Engine, "com.plindex.Engine", "") {
    using E = Engine;
    c.field("gravityX", &E::gravityX)
        .field("gravityY", &E::gravityY)
        .field("physicalWidth", &E::physicalWidth)
        .field("physicalHeight", &E::physicalHeight)
        .field("leave", &E::leave)
        .field("enter", &E::enter)
        .field("sceneToEnter", &E::sceneToEnter)
        .field("shakeTimer", &E::shakeTimer)
        .field("shakeIntensity", &E::shakeIntensity)
        .field("isShaking", &E::isShaking)
        .field("camera", &E::camera)
        .field("channels", &E::channels)
        .field("tasks", &E::tasks)
        .field("terrainRegions", &E::terrainRegions)
        .field("joints", &E::joints)
        .field("g", &E::g)
        .field("groups", &E::groups)
        .field("reverseGroups", &E::reverseGroups)
        .field("nextID", &E::nextID)
        .field("actorsPerLayer", &E::actorsPerLayer)
        .field("actorsOfType", &E::actorsOfType)
        .field("recycledActorsOfType", &E::recycledActorsOfType)
        .field("actorsToCreateInNextScene", &E::actorsToCreateInNextScene)
        .field("layersByName", &E::layersByName)
        .field("interactiveLayers", &E::interactiveLayers)
        .field("backgroundLayers", &E::backgroundLayers)
        .field("dynamicTiles", &E::dynamicTiles)
        .field("animatedTiles", &E::animatedTiles)
        .field("topLayer", &E::topLayer)
        .field("bottomLayer", &E::bottomLayer)
        .field("middleLayer", &E::middleLayer)
        .field("layersToDraw", &E::layersToDraw)
        .field("tileUpdated", &E::tileUpdated)
        .field("loadedAtlases", &E::loadedAtlases)
        .field("atlasesToLoad", &E::atlasesToLoad)
        .field("atlasesToUnload", &E::atlasesToUnload)
        .field("actorsToCreate", &E::actorsToCreate)
        .field("gameAttributes", &E::gameAttributes)
        .field("behaviors", &E::behaviors)
        .field("lastTime", &E::lastTime)
        .field("acc", &E::acc)
        .field("mx", &E::mx)
        .field("my", &E::my)
        .field("collisionPairs", &E::collisionPairs)
        .field("disableCollisionList", &E::disableCollisionList)
        .field("keyPollOccurred", &E::keyPollOccurred)
#define VOSTRIK_REGISTER_LIST(Kind, name) .field(#name, &E::name)
        VOSTRIK_ENGINE_LISTENER_LISTS(VOSTRIK_REGISTER_LIST)
#undef VOSTRIK_REGISTER_LIST
        .field("hasKeyPressedListeners", &E::hasKeyPressedListeners)
        .field("shaders", &E::shaders)
        .field("isFullScreen", &E::isFullScreen)
        .staticField("INTERNAL_SHIFT", &E::INTERNAL_SHIFT)
        .staticField("INTERNAL_CTRL", &E::INTERNAL_CTRL)
        .staticField("NO_PHYSICS", &E::NO_PHYSICS)
        .staticField("DEBUG_DRAW", &E::DEBUG_DRAW)
        .staticField("IMG_BASE", &E::IMG_BASE)
        .staticField("SCALE", &E::SCALE)
        .staticField("isStandardIOS", &E::isStandardIOS)
        .staticField("isExtendedIOS", &E::isExtendedIOS)
        .staticField("isIPhone6", &E::isIPhone6)
        .staticField("isIPhone6Plus", &E::isIPhone6Plus)
        .staticField("isTabletIOS", &E::isTabletIOS)
        .staticField("engine", &E::engine)
        .staticField("landscape", &E::landscape)
        .staticField("cameraX", &E::cameraX)
        .staticField("cameraY", &E::cameraY)
        .staticField("screenScaleX", &E::screenScaleX)
        .staticField("screenScaleY", &E::screenScaleY)
        .staticField("screenOffsetX", &E::screenOffsetX)
        .staticField("screenOffsetY", &E::screenOffsetY)
        .staticField("screenWidth", &E::screenWidth)
        .staticField("screenHeight", &E::screenHeight)
        .staticField("sceneWidth", &E::sceneWidth)
        .staticField("sceneHeight", &E::sceneHeight)
        .staticField("screenWidthHalf", &E::screenWidthHalf)
        .staticField("screenHeightHalf", &E::screenHeightHalf)
        .staticField("paused", &E::paused)
        .staticField("started", &E::started)
        .staticField("events", &E::events)
        .staticField("ITERATIONS", &E::ITERATIONS)
        .staticField("physicsScale", &E::physicsScale)
        .staticField("paddingLeft", &E::paddingLeft)
        .staticField("paddingRight", &E::paddingRight)
        .staticField("paddingTop", &E::paddingTop)
        .staticField("paddingBottom", &E::paddingBottom)
        .staticField("STEP_SIZE", &E::STEP_SIZE)
        .staticField("MS_PER_SEC", &E::MS_PER_SEC)
        .staticField("elapsedTime", &E::elapsedTime)
        .staticField("timeScale", &E::timeScale)
        .staticMethod<&E::toPhysicalUnits>("toPhysicalUnits")
        .staticMethod<&E::toPixelUnits>("toPixelUnits")
        .staticMethod<&E::invokeListeners>("invokeListeners")
        .staticMethod<&E::invokeListeners2>("invokeListeners2")
        .staticMethod<&E::invokeListeners3>("invokeListeners3")
        .staticMethod<&E::invokeListeners4>("invokeListeners4")
        .staticMethod<&E::invokeListeners5>("invokeListeners5")
        .staticMethod<&E::invokeListeners6>("invokeListeners6")
        .method<&E::begin>("begin")
        .method<&E::loadScene>("loadScene")
        .method<&E::initPhysics>("initPhysics")
        .method<&E::loadCamera>("loadCamera")
        .method<&E::initLayers>("initLayers")
        .method<&E::cleanup>("cleanup")
        .method<&E::switchScene>("switchScene")
        .method<&E::enterScene>("enterScene")
        .method<&E::isTransitioning>("isTransitioning")
        .method<&E::isTransitioningOut>("isTransitioningOut")
        .method<&E::createActorInNextScene>("createActorInNextScene")
        .method<&E::removeActor>("removeActor")
        .method<&E::recycleActor>("recycleActor")
        .method<&E::getTopLayer>("getTopLayer")
        .method<&E::getBottomLayer>("getBottomLayer")
        .method<&E::getMiddleLayer>("getMiddleLayer")
        .method<&E::update>("update")
        .method<&E::onUpdate>("onUpdate")
        .method<&E::postUpdate>("postUpdate")
        .method<&E::onFocus>("onFocus")
        .method<&E::onFocusLost>("onFocusLost")
        .method<&E::focusChanged>("focusChanged")
        .method<&E::soundFinished>("soundFinished")
        .method<&E::addTask>("addTask")
        .method<&E::removeTask>("removeTask")
        .method<&E::shakeScreen>("shakeScreen")
        .method<&E::stopShakingScreen>("stopShakingScreen")
        .method<&E::cameraFollow>("cameraFollow")
        .method<&E::moveCamera>("moveCamera")
        .method<&E::pause>("pause")
        .method<&E::unpause>("unpause")
        .method<&E::isPaused>("isPaused")
        .method<&E::draw>("draw")
        .method<&E::getValue>("getValue")
        .method<&E::setValue>("setValue")
        .method<&E::say>("say")
        .method<&E::shout>("shout")
        .method<&E::getPhysicalWidth>("getPhysicalWidth")
        .method<&E::getPhysicalHeight>("getPhysicalHeight")
        .method<&E::setGameAttribute>("setGameAttribute")
        .method<&E::getGameAttribute>("getGameAttribute")
        .method<&E::setOffscreenTolerance>("setOffscreenTolerance")
        .method<&E::setScrollFactor>("setScrollFactor")
        .staticInit([] { Engine::events = std::make_shared<EventMaster>(); });
}

}  // namespace plindex
