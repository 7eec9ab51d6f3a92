/*
 * Builds and wires up the scene engine, passes its events on to listener lists, and publishes its
 * state to scripts under string names. Engine::create constructs the object, stores it in the
 * static engine pointers, hooks it to the stage's frame and focus events and then calls begin with
 * the configured first scene. Much of the state is static, so it is shared by whatever engine runs
 * and outlives it until resetStatics is called. Script access passes through the registration near
 * the end, where guarded readers and writers keep a name-based write from breaking the actor
 * tables, the physics world or the joint map.
 */
#include "engine/core/Engine.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Listeners.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/core/EventMaster.h"
#include "engine/core/ProjectSettings.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/G.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/GameModel.h"
#include "engine/models/Background.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/ShapeListConv.h"
#include "engine/models/scene/Terrain.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/physics/PhysicsNatives.h"
#include "platform/display/DisplayObjectContainer.h"
#include "physics/common/math/P2Vec2.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/joints/P2DistanceJoint.h"
#include "physics/dynamics/joints/P2LineJoint.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"
#include "platform/app/Application.h"
#include "platform/display/Event.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tweener.h"

namespace plindex {

namespace {
constexpr std::uint64_t kRandomSeed = 0x5eed;
// One generator serves the whole program, and its seed is fixed, so a run that draws the same
// number of values in the same order sees the same sequence. It has no lock, so draws have to come
// from one thread at a time.
std::mt19937_64 randomGenerator(kRandomSeed);

// Gives a value from 0.0 up to but not including 1.0. The distribution is made afresh for each
// call, so the sequence depends on the state of the generator alone.
double defaultRandom() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(randomGenerator);
}
}  // namespace

Engine::Engine() {
    // The clock and the random source are static and are filled in only when empty. A replacement
    // installed before an engine is constructed therefore stays in use, whereas resetStatics
    // overwrites both.
    if (!timer) timer = platform::getTimer;
    if (!random) random = defaultRandom;
}

Engine::~Engine() = default;

// Puts the static state back to its starting values, so that a new engine in the same process does
// not inherit sizes, flags or scales from the last one. Fields of an engine object are not
// touched. A new static with a starting value needs a line here too, or its old value carries
// over.
void Engine::resetStatics() {
    INTERNAL_SHIFT = "iSHIFT";
    INTERNAL_CTRL = "iCTRL";
    NO_PHYSICS = false;
    DEBUG_DRAW = false;
    IMG_BASE.clear();
    SCALE = 1.0;
    isStandardIOS = isExtendedIOS = isIPhone6 = isIPhone6Plus = isTabletIOS = false;
    // Lets go of this reference to the engine; the object lives on for as long as something else
    // still owns it.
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
    // A new event master replaces the old one, so code that kept the earlier pointer goes on
    // talking to an object the engine no longer uses.
    events = std::make_shared<EventMaster>();
    ITERATIONS = 3;
    physicsScale = 10.0;
    paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
    stage = nullptr;
    STEP_SIZE = 10;
    MS_PER_SEC = 1000;
    elapsedTime = 0;
    timeScale = 1.0;
    debugDrawer = nullptr;
    timer = platform::getTimer;
    random = defaultRandom;
    // Seeding again makes the numbers drawn after a reset repeat those drawn from the start of the
    // program.
    randomGenerator.seed(kRandomSeed);
}

// ---- units ----

physics::P2Vec2& Engine::vToPhysicalUnits(physics::P2Vec2& v) {
    // Changes the caller's vector itself and returns the same reference. With physicsScale at its
    // reset value of 10, (50, 20) in pixels becomes (5, 2) in physics units. A caller that still
    // needs the pixel values has to copy them first, and a second call on the same vector would
    // divide it again.
    v.x /= physicsScale;
    v.y /= physicsScale;
    return v;
}

physics::P2Vec2& Engine::vToPixelUnits(physics::P2Vec2& v) {
    // The inverse of vToPhysicalUnits as long as physicsScale has not changed in between: at a
    // scale of 10, (5, 2) becomes (50, 20) again. It also works in place.
    v.x *= physicsScale;
    v.y *= physicsScale;
    return v;
}

// ---- listener lists ----

void Engine::invokeListeners(const core::Value& listeners) {
    core::invokeListenerList(listeners, {}, "Engine", 3985);
}

// The digit in these names counts the list as well as the arguments, so listeners receive one
// argument fewer than it says: one here, and five from invokeListeners6. The plain invokeListeners
// passes none.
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

// The flag tells listeners that focus was lost, not gained: onFocus passes false and onFocusLost
// passes true. Nothing is paused here; a game that should stop in the background has to do so from
// a listener.
void Engine::focusChanged(bool lost) {
    // With no list there is nobody to tell, and the change of focus is simply dropped.
    if (whenFocusChangedListeners)
        invokeListeners2(core::Value(whenFocusChangedListeners), core::Value(lost));
}

// Sets the static flag first, then pauses the live actors, and calls the listeners last with true.
// A listener therefore finds isPaused already true and the actors already paused.
void Engine::pause() {
    // A pause asked for during a transition is dropped, not put off until later: the flag, the
    // actors and the listeners are all left alone. A caller that must know whether the pause took
    // hold can ask isPaused afterwards.
    if (isTransitioning()) return;
    paused = true;
    if (const auto& actors = actorTables.allActors)
        actors->forEach([](int32_t, const core::Ref<Actor>& a) {
            // The table may be missing altogether or hold an empty entry; both are passed over.
            if (a) a->pause();
        });
    invokeListeners2(core::Value(whenPausedListeners), core::Value(true));
}

// Mirrors pause in the same order and calls the same listeners with false. It makes no check for a
// transition, so a paused game can be resumed at any moment.
void Engine::unpause() {
    paused = false;
    if (const auto& actors = actorTables.allActors)
        actors->forEach([](int32_t, const core::Ref<Actor>& a) {
            if (a) a->unpause();
        });
    invokeListeners2(core::Value(whenPausedListeners), core::Value(false));
}

bool Engine::isPaused() {
    return paused;
}

// Listeners for the end of a sound are filed in one map under two kinds of key: the channel number
// and the clip object. This looks up both and calls the channel's listeners before the clip's.
// Without a listener map nothing happens, and a missing channel still lets the listeners filed
// under its number run.
void Engine::soundFinished(int channelNum) {
    core::Value channel = channels ? channels->get(channelNum) : core::Value();
    if (!soundListeners) return;
    // Both lists are taken before either is called.
    core::Value byChannel = soundListeners->get(core::Value(channelNum));
    core::Value clip;
    // The clip is read by field name through the registry, so this code does not need the
    // channel's C++ type. When the channel value holds no object, the clip stays null and only the
    // lookup by number counts.
    if (core::Object* ch = channel.object().get()) clip = core::Registry::get(*ch, "currentClip");
    core::Value bySound = clip.isNull() ? core::Value() : soundListeners->get(clip);
    // From here on listeners run and may do as they like. One that starts another clip on this
    // channel cannot change which clip's listeners are called next, because that list is already
    // in hand.
    if (!byChannel.isNull()) invokeListeners(byChannel);
    if (!bySound.isNull()) invokeListeners(bySound);
}

namespace {
/// The running scene's task list: none between a clean-up and the next scene.
core::Array& taskList(const core::Ref<core::Array>& tasks) {
    // Turns a call made at the wrong time into an error the caller can see, where using the null
    // list would be undefined behaviour. On success the caller gets a reference to the engine's
    // own list, not a copy.
    if (!tasks) throw std::logic_error("the engine has no scene running, and so no task list");
    return *tasks;
}
}  // namespace

void Engine::addTask(core::Ref<TimedTask> task) {
    taskList(tasks).push(core::Value(std::move(task)));
}

// Needs a running scene just as addTask does: cancelling a task after the clean-up has dropped the
// list throws std::logic_error instead of being ignored.
void Engine::removeTask(core::Ref<TimedTask> task) {
    taskList(tasks).remove(core::Value(std::move(task)));
}

core::Value Engine::getValue(const std::string& behaviorName, const std::string& attributeName) {
    // Without a behavior manager a read gives a null value, which a caller cannot tell apart from
    // an attribute that is itself null.
    return behaviors ? behaviors->getAttribute(behaviorName, attributeName) : core::Value();
}

void Engine::setValue(const std::string& behaviorName, const std::string& attributeName,
                      const core::Value& value) {
    // Without a behavior manager the write is dropped silently, so a value set too early is not
    // kept for later.
    if (behaviors) behaviors->setAttribute(behaviorName, attributeName, value);
}

core::Value Engine::say(const std::string& behaviorName, const std::string& msg,
                        core::Ref<core::Array> args) {
    // Addresses one behavior by its name, whereas shout hands the manager only the message. Both
    // give null when there is no manager.
    return behaviors ? behaviors->call2(behaviorName, msg, std::move(args)) : core::Value();
}

core::Value Engine::shout(const std::string& msg, core::Ref<core::Array> args) {
    return behaviors ? behaviors->call(msg, std::move(args)) : core::Value();
}

void Engine::setGameAttribute(const std::string& name, const core::Value& value) {
    // Unlike the behavior calls above, this uses the map without a null test, so gameAttributes
    // has to be in place before the first read or write of an attribute.
    gameAttributes->set(name, value);
}

core::Value Engine::getGameAttribute(const std::string& name) {
    return gameAttributes->get(name);
}

// ---- small members ----

void Engine::setOffscreenTolerance(int top, int left, int bottom, int right) {
    // The order is top, left, bottom, right, and since all four are plain ints, arguments in
    // another order compile without complaint. The values are static, so they stay in force until
    // they are set again or resetStatics zeroes them.
    paddingTop = top;
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
}

}  // namespace plindex

namespace plindex {

// ---- construction ----

Engine::Engine(core::Ref<platform::Sprite> rootObject) : Engine() {
    // The delegated default constructor has already run by now, so the clock and the random source
    // are set. Work that needs a shared pointer to this engine cannot be done here, since no
    // shared_ptr owns the object yet; create does it afterwards.
    isFullScreen = false;
    keyPollOccurred = false;
    // The setting can only switch debug drawing on: a DEBUG_DRAW that is already true stays true
    // when the setting is false. NO_PHYSICS below is different, as it is overwritten each time and
    // is true only for a physicsMode of exactly 1.
    if (ProjectSettings::getBool("debugDraw")) DEBUG_DRAW = true;
    root = std::move(rootObject);
    isFullScreen = ProjectSettings::getBool("startInFullScreen");
    NO_PHYSICS = ProjectSettings::getInt("physicsMode") == 1;
    ProjectSettings::readDrawingSettings();
}

// Finishes what the constructor cannot: it gives the engine its shared owner first, then publishes
// it, binds the stage and begins the first scene. An engine made by the constructor alone receives
// no frame events and has no scene.
core::Ref<Engine> Engine::create(core::Ref<platform::Sprite> rootObject) {
    auto e = std::make_shared<Engine>(std::move(rootObject));
    engine = e;
    // Both static pointers are set before begin runs, so whatever the first scene starts can
    // already reach the engine through either of them.
    Script::engine = e;
    e->shaderLayer = std::make_shared<platform::Sprite>();
    if (const auto& r = e->root) {
        r->mouseChildren = false;
        r->mouseEnabled = false;
        // The root's placement is copied once, at creation; moving or scaling the root later does
        // not update these statics. The offsets are whole pixels, so a root at x = 12.7 gives 12.
        // Without a root the statics keep the values they had.
        screenScaleX = r->scaleX;
        screenScaleY = r->scaleY;
        screenOffsetX = core::truncToInt(r->x);
        screenOffsetY = core::truncToInt(r->y);
    }
    e->bindStage();
    e->begin(ProjectSettings::getInt("initSceneID"));
    // Added after begin, so this layer comes later in the root's child list than anything begin
    // has put there.
    if (e->root) e->root->addChild(e->shaderLayer);
    return e;
}

// Connects the stage's frame and focus events to this engine. Without a stage it returns quietly,
// and the engine then advances only when someone calls it. A shared_ptr must already own the
// engine, because shared_from_this throws std::bad_weak_ptr otherwise.
void Engine::bindStage() {
    if (!stage) return;
    auto me = std::static_pointer_cast<Engine>(shared_from_this());
    stage->addEventListener(platform::Event::ENTER_FRAME, core::Value(core::Closure::bind<&Engine::onUpdate>(me)));
    stage->addEventListener(platform::Event::DEACTIVATE, core::Value(core::Closure::bind<&Engine::onFocusLost>(me)));
    stage->addEventListener(platform::Event::ACTIVATE, core::Value(core::Closure::bind<&Engine::onFocus>(me)));
}

// Makes a fresh set of layers and hangs them on the root. Children added later are drawn above
// earlier ones, so the order of the addChild calls is the stacking order: colour at the bottom,
// then the scene's layers, the HUD, transitions and debug drawing on top.
void Engine::createDisplayLayers() {
    colorLayer = std::make_shared<platform::Shape>();
    layerStack.master = std::make_shared<platform::Sprite>();
    hudLayer = std::make_shared<platform::Sprite>();
    transitionLayer = std::make_shared<platform::Sprite>();
    transitionBitmapLayer = std::make_shared<platform::Sprite>();  // never on the root
    debugLayer = std::make_shared<platform::Sprite>();
    // Without a root the layers still exist, so code that draws on them or adds to them finds real
    // objects; they are just not shown.
    if (!root) return;
    root->addChild(colorLayer);
    root->addChild(layerStack.master);
    root->addChild(hudLayer);
    root->addChild(transitionLayer);
    root->addChild(debugLayer);
}

namespace {
// Sizes, offsets and paddings in pixels written by name stay where their sums and differences
// keep to an int; so do IDs counted on from.
constexpr int kPixelLimit = 1 << 24;
// The bound is 1,073,741,824, about half the largest 32-bit int, which leaves roughly another
// billion IDs to count through before an overflow. Using the constant from ActorTables keeps a
// write by name and renumber to the same limit.
constexpr int kIdLimit = ActorTables::kHighestID;
// The pixels per physics unit a script may write.
constexpr double kLeastPhysicsScale = 1e-3;
// Across the allowed range a width of 640 pixels comes to between 640,000 physics units at the
// least scale and 0.00064 at the greatest. The lower bound also keeps the division in
// vToPhysicalUnits away from zero.
constexpr double kMostPhysicsScale = 1e6;

}  // namespace
}  // namespace plindex

/// A step runs while the unstepped time lasts: by name it is at most a second of game time.
template <>
struct core::FieldCheck<plindex::Engine> {
    // Exactly 1000 still passes. This specialization has to stay ahead of the registration below,
    // since C++ requires it to be declared before the first use that would otherwise instantiate
    // the general template.
    static void check(const plindex::Engine& e) {
        if (e.acc > 1000) throw std::out_of_range("the unstepped time (acc) is at most 1000 ms");
    }
};

namespace plindex {
namespace {
/// By-name access to a field that one of the engine's owners keeps.
template <auto Owner, auto Field>
core::Value readOwned(Engine& e) {
    // Two member pointers are followed in turn: the first picks the owner inside the engine, the
    // second the field inside that owner. Scripts thus see nextID, say, as a field of the engine
    // although ActorTables holds it.
    const auto& v = (e.*Owner).*Field;
    return core::ConvOf<decltype(v)>::to(v);
}
// The kind of check is chosen at compile time from the field's type, and a value of any other type
// is just converted and stored. The checks come before the assignment, so a refused write leaves
// the field as it was.
template <auto Owner, auto Field>
void writeOwned(Engine& e, const core::Value& v) {
    auto& f = (e.*Owner).*Field;
    using F = std::remove_reference_t<decltype(f)>;
    // As a field: a table or layer the engine holds is replaced but not taken away, and the next
    // actor ID stays where counting on from it keeps to an int.
    if constexpr (core::detail::IsSharedPtr<F>::value) {
        // Null is refused only once the field holds something; a field that is still null may be
        // written with null again.
        if (f && !core::ConvOf<F>::from(v)) throw std::invalid_argument(core::objectNotNull(v));
    } else if constexpr (std::is_integral_v<F> && !std::is_same_v<F, bool>) {
        // Converted to the field's own type first, so the range is tested on the very number that
        // will be stored: -1 is refused, while 0 and 1,073,741,824 pass. Bool counts as an
        // integral type in C++, which is why the condition leaves it out by name.
        const F n = core::ConvOf<F>::from(v);
        if (n < 0 || n > kIdLimit) throw std::out_of_range(core::outOfRange(v, 0, kIdLimit));
    }
    f = core::ConvOf<F>::from(v);
}

// The counter stays at least the highest ID an actor of the scene holds: the next actor's ID is
// one nobody holds.
void writeNextID(Engine& e, const core::Value& v) {
    // Parked actors count as well, since they keep their IDs while they wait in the pool. If the
    // highest is 12, writing 11 is refused but 12 is accepted, because the counter holds the last
    // ID used and not the next free one.
    const int highest = e.actorTables.highestID();
    if (core::ConvOf<int>::from(v) < highest)
        throw std::out_of_range("at least " + std::to_string(highest) + ", the highest ID an actor of the scene holds");
    // Only the lower bound is settled by now; writeOwned adds the upper one and does the storing.
    writeOwned<&Engine::actorTables, &ActorTables::nextID>(e, v);
}

// By name a converted vector is handed back as the script's own object, not a copy of it.
template <physics::P2Vec2& (*Convert)(physics::P2Vec2&)>
std::shared_ptr<physics::P2Vec2> convertInPlace(std::shared_ptr<physics::P2Vec2> v) {
    // The conversion takes a reference, which cannot stand for null, so a null vector has to be
    // turned away before it is dereferenced.
    if (!v) throw core::ScriptError("Cannot convert null: a vector is needed");
    Convert(*v);
    return v;
}
}  // namespace

namespace {
// A scene loaded by name over a running one would drop its actors and tables without ending
// them: scenes change through switchScene and enterScene.
void loadSceneByName(Engine& e, int sceneID) {
    if (e.scene) throw std::logic_error("a scene is running; switchScene changes scenes");
    e.loadScene(sceneID);
}
/// The engine's world holds every actor's body: it is made once for each scene (by the scene
/// change), never replaced under the actors by name.
constexpr const char* kWorldKept = "the engine has a world, which its actors' bodies are in; a scene change makes the next";
// Works only while there is no world yet. The guard sits in this wrapper and not in the member
// function, so the engine's own code can still call initPhysics directly when it changes scenes.
void initPhysicsByName(Engine& e) {
    if (e.physicsBridge.world) throw std::logic_error(kWorldKept);
    e.initPhysics();
}
void writeWorld(Engine& e, const core::Value& v) {
    const auto world = core::ConvOf<std::shared_ptr<physics::P2World>>::from(v);
    // Comes before the refusals so that a script may write back the world it has just read. Only a
    // different world is turned away while one is in place.
    if (world == e.physicsBridge.world) return;
    if (e.physicsBridge.world) throw std::logic_error(kWorldKept);
    if (!world) throw std::invalid_argument(core::objectNotNull(v));
    e.physicsBridge.world = world;
}
}  // namespace

// The script name is made from the C++ field name, so renaming such a field also changes what
// scripts must call it. The expansion starts without a dot because each use in the chain below
// supplies its own.
#define VOSTRIK_OWNED(owner, Owner, name) \
    custom(#name, &readOwned<&Engine::owner, &Owner::name>, &writeOwned<&Engine::owner, &Owner::name>)

// The quoted names are what scripts use, so a member can be renamed in C++ as long as its string
// stays. Entries that could break engine state are bound to the guarded functions above instead of
// the plain members: loadScene, initPhysics, world, nextID and the owned tables. Statics used in
// pixel arithmetic or as divisors carry explicit ranges.
VOSTRIK_REGISTER(Engine, "com.plindex.Engine", "") {
    using E = Engine;
    // All entries form a single chained expression that ends with staticInit, so a new one goes
    // before that semicolon. Partway down, a helper macro expands to one field entry for each
    // listener list, which means a list added to VOSTRIK_ENGINE_LISTENER_LISTS is registered
    // without a change here.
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
        .field("scene", &E::scene)
        .field("camera", &E::camera)
        .field("channels", &E::channels)
        .field("tasks", &E::tasks)
        .field("regions", &E::regions)
        .field("terrainRegions", &E::terrainRegions)
        .VOSTRIK_OWNED(layerStack, LayerStack, defaultGroup)
        .field("root", &E::root)
        .field("colorLayer", &E::colorLayer)
        .VOSTRIK_OWNED(layerStack, LayerStack, master)
        .field("hudLayer", &E::hudLayer)
        .field("transitionBitmapLayer", &E::transitionBitmapLayer)
        .field("transitionLayer", &E::transitionLayer)
        .field("debugLayer", &E::debugLayer)
        .field("g", &E::g)
        .VOSTRIK_OWNED(actorTables, ActorTables, groups)
        .VOSTRIK_OWNED(actorTables, ActorTables, reverseGroups)
        .VOSTRIK_OWNED(actorTables, ActorTables, allActors)
        .custom("nextID", &readOwned<&Engine::actorTables, &ActorTables::nextID>, &writeNextID)
        .VOSTRIK_OWNED(layerStack, LayerStack, actorsPerLayer)
        .VOSTRIK_OWNED(actorTables, ActorTables, hudActors)
        .VOSTRIK_OWNED(actorTables, ActorTables, actorsOfType)
        .VOSTRIK_OWNED(actorTables, ActorTables, recycledActorsOfType)
        .field("actorsToCreateInNextScene", &E::actorsToCreateInNextScene)
        .VOSTRIK_OWNED(layerStack, LayerStack, layers)
        .VOSTRIK_OWNED(layerStack, LayerStack, layersByName)
        .VOSTRIK_OWNED(layerStack, LayerStack, interactiveLayers)
        .VOSTRIK_OWNED(layerStack, LayerStack, backgroundLayers)
        .VOSTRIK_OWNED(layerStack, LayerStack, dynamicTiles)
        .VOSTRIK_OWNED(layerStack, LayerStack, animatedTiles)
        .VOSTRIK_OWNED(layerStack, LayerStack, topLayer)
        .VOSTRIK_OWNED(layerStack, LayerStack, bottomLayer)
        .VOSTRIK_OWNED(layerStack, LayerStack, middleLayer)
        .VOSTRIK_OWNED(layerStack, LayerStack, layersToDraw)
        .VOSTRIK_OWNED(layerStack, LayerStack, tileUpdated)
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
        .VOSTRIK_OWNED(actorTables, ActorTables, disableCollisionList)
        .field("keyPollOccurred", &E::keyPollOccurred)
#define VOSTRIK_REGISTER_LIST(Kind, name) .field(#name, &E::name)
        VOSTRIK_ENGINE_LISTENER_LISTS(VOSTRIK_REGISTER_LIST)
#undef VOSTRIK_REGISTER_LIST
        .field("hasKeyPressedListeners", &E::hasKeyPressedListeners)
        .field("shaderLayer", &E::shaderLayer)
        .field("shaders", &E::shaders)
        .field("isFullScreen", &E::isFullScreen)
        .field("stats", &E::stats)
        .staticField("INTERNAL_SHIFT", &E::INTERNAL_SHIFT)
        .staticField("INTERNAL_CTRL", &E::INTERNAL_CTRL)
        .staticField("NO_PHYSICS", &E::NO_PHYSICS)
        .staticField("DEBUG_DRAW", &E::DEBUG_DRAW)
        .staticField("IMG_BASE", &E::IMG_BASE)
        .staticFieldIn("SCALE", &E::SCALE, 1.0, 4.0)  // the image sets' factors: 1 to 4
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
        .staticFieldIn("screenOffsetX", &E::screenOffsetX, -kPixelLimit, kPixelLimit)
        .staticFieldIn("screenOffsetY", &E::screenOffsetY, -kPixelLimit, kPixelLimit)
        .staticFieldIn("screenWidth", &E::screenWidth, -kPixelLimit, kPixelLimit)
        .staticFieldIn("screenHeight", &E::screenHeight, -kPixelLimit, kPixelLimit)
        .staticFieldIn("sceneWidth", &E::sceneWidth, -kPixelLimit, kPixelLimit)
        .staticFieldIn("sceneHeight", &E::sceneHeight, -kPixelLimit, kPixelLimit)
        .staticFieldIn("screenWidthHalf", &E::screenWidthHalf, -kPixelLimit, kPixelLimit)
        .staticFieldIn("screenHeightHalf", &E::screenHeightHalf, -kPixelLimit, kPixelLimit)
        .staticField("paused", &E::paused)
        .staticField("started", &E::started)
        .staticField("events", &E::events)
        .staticFieldIn("ITERATIONS", &E::ITERATIONS, 1, 1000)
        // Pixels per physics unit: every place and size the engine hands the physics is divided
        // by it, so it is a finite number above 0, where a scene's sizes stay shapes the physics
        // can make.
        .staticFieldIn("physicsScale", &E::physicsScale, kLeastPhysicsScale, kMostPhysicsScale)
        .staticFieldIn("paddingLeft", &E::paddingLeft, -kPixelLimit, kPixelLimit)
        .staticFieldIn("paddingRight", &E::paddingRight, -kPixelLimit, kPixelLimit)
        .staticFieldIn("paddingTop", &E::paddingTop, -kPixelLimit, kPixelLimit)
        .staticFieldIn("paddingBottom", &E::paddingBottom, -kPixelLimit, kPixelLimit)
        .staticField("stage", &E::stage)
        .staticFieldIn("STEP_SIZE", &E::STEP_SIZE, 1, 1000)
        .staticFieldIn("MS_PER_SEC", &E::MS_PER_SEC, 1, 1000000)
        .staticField("elapsedTime", &E::elapsedTime)
        .staticField("timeScale", &E::timeScale)
        .staticMethod<&E::toPhysicalUnits>("toPhysicalUnits")
        .staticMethod<&E::toPixelUnits>("toPixelUnits")
        .staticMethod<&convertInPlace<&E::vToPhysicalUnits>>("vToPhysicalUnits")
        .staticMethod<&convertInPlace<&E::vToPixelUnits>>("vToPixelUnits")
        .staticField("debugDrawer", &E::debugDrawer)
        .staticMethod<&E::invokeListeners>("invokeListeners")
        .staticMethod<&E::invokeListeners2>("invokeListeners2")
        .staticMethod<&E::invokeListeners3>("invokeListeners3")
        .staticMethod<&E::invokeListeners4>("invokeListeners4")
        .staticMethod<&E::invokeListeners5>("invokeListeners5")
        .staticMethod<&E::invokeListeners6>("invokeListeners6")
        .method<&E::begin>("begin")
        .methodOf<&loadSceneByName>("loadScene")
        .methodOf<&initPhysicsByName>("initPhysics")
        .method<&E::loadCamera>("loadCamera")
        .method<&E::loadJoints>("loadJoints")
        .custom("world", &readOwned<&Engine::physicsBridge, &PhysicsBridge::world>, &writeWorld)
        .custom("joints", [](E& e) { return core::Value(e.jointTable.joints); },
                [](E& e, const core::Value& v) {
                    // A map written by name is the table itself from then on; anything else is
                    // refused, as the engine files and finds joints in it.
                    auto table = v.as<core::IntMap>();
                    // Thrown before the assignment, so a refused write leaves the present table
                    // and the joints filed in it untouched.
                    if (!table) throw core::ScriptError("Cannot write member joints: the joint table is an int-keyed map");
                    e.jointTable.joints = std::move(table);
                })
        .ownedMethod<&E::jointTable, &JointTable::nextJointID>("nextJointID")
        .ownedMethod<&E::jointTable, &JointTable::addJoint>("addJoint")
        .ownedMethod<&E::jointTable, &JointTable::getJoint>("getJoint")
        .ownedMethod<&E::jointTable, &JointTable::destroyJoint>("destroyJoint")
        .ownedMethod<&E::jointTable, &JointTable::createStickJoint>("createStickJoint", {-1, false, 0, 0})
        .ownedMethod<&E::jointTable, &JointTable::createCustomStickJoint>("createCustomStickJoint")
        .ownedMethod<&E::jointTable, &JointTable::createHingeJoint>(
            "createHingeJoint", {core::Value(), core::Value(), -1, false, false, false, 0, 0, 0, 0})
        .ownedMethod<&E::jointTable, &JointTable::createSlidingJoint>(
            "createSlidingJoint", {core::Value(), core::Value(), -1, false, false, false, 0, 0, 0, 0})
        .method<&E::loadTerrain>("loadTerrain")
        .method<&E::loadRegions>("loadRegions")
        .method<&E::loadTerrainRegions>("loadTerrainRegions")
        .method<&E::loadActors>("loadActors")
        .method<&E::loadDeferredActors>("loadDeferredActors")
        .method<&E::initActorScripts>("initActorScripts")
        .method<&E::createRegion>("createRegion", {false})
        .method<&E::createBoxRegion>("createBoxRegion")
        .method<&E::createCircularRegion>("createCircularRegion")
        .method<&E::addRegion>("addRegion")
        .method<&E::removeRegion>("removeRegion")
        .method<&E::getRegion>("getRegion")
        .method<&E::getRegions>("getRegions")
        .method<&E::nextRegionID>("nextRegionID")
        .method<&E::isInRegion>("isInRegion")
        .method<&E::createTerrainRegion>("createTerrainRegion", {false, core::Value(GameModel::TERRAIN_ID)})
        .method<&E::createBoxTerrainRegion>("createBoxTerrainRegion", {core::Value(GameModel::TERRAIN_ID)})
        .method<&E::createCircularTerrainRegion>("createCircularTerrainRegion", {core::Value(GameModel::TERRAIN_ID)})
        .method<&E::addTerrainRegion>("addTerrainRegion")
        .method<&E::removeTerrainRegion>("removeTerrainRegion")
        .method<&E::getTerrainRegion>("getTerrainRegion")
        .method<&E::getTerrainRegions>("getTerrainRegions")
        .method<&E::nextTerrainRegionID>("nextTerrainRegionID")
        .method<&E::initLayers>("initLayers")
        .method<&E::setColorBackground>("setColorBackground")
        .method<&E::cleanup>("cleanup")
        .method<&E::switchScene>("switchScene")
        .method<&E::enterScene>("enterScene")
        .method<&E::isTransitioning>("isTransitioning")
        .method<&E::isTransitioningOut>("isTransitioningOut")
        .method<&E::createActorInNextScene>("createActorInNextScene")
        .method<&E::createActor>("createActor")
        .method<&E::createActorOfType>("createActorOfType")
        .method<&E::getActor>("getActor")
        .method<&E::getActorsOfType>("getActorsOfType")
        .method<&E::getRecycledActorsOfType>("getRecycledActorsOfType")
        .method<&E::removeActor>("removeActor")
        .method<&E::getGroup>("getGroup")
        .method<&E::handleCollision>("handleCollision")
        .method<&E::getGroupByName>("getGroupByName")
        .method<&E::enableGlobalSleeping>("enableGlobalSleeping")
        .method<&E::disableGlobalSleeping>("disableGlobalSleeping")
        .method<&E::recycleActor>("recycleActor")
        .method<&E::getRecycledActorOfType>("getRecycledActorOfType")
        .method<&E::getRecycledActorOfTypeOnLayer>("getRecycledActorOfTypeOnLayer")
        .method<&E::optimizePool>("optimizePool")
        .method<&E::addHUDActor>("addHUDActor")
        .method<&E::removeHUDActor>("removeHUDActor")
        .method<&E::moveActorToLayer>("moveActorToLayer")
        .method<&E::removeActorFromLayer>("removeActorFromLayer")
        .method<&E::getTopLayer>("getTopLayer")
        .method<&E::getBottomLayer>("getBottomLayer")
        .method<&E::getMiddleLayer>("getMiddleLayer")
        .method<&E::getLayer>("getLayer")
        .method<&E::moveToLayer>("moveToLayer")
        .method<&E::sendToBack>("sendToBack")
        .method<&E::sendBackward>("sendBackward")
        .method<&E::bringToFront>("bringToFront")
        .method<&E::bringForward>("bringForward")
        .method<&E::getNumberOfActorsWithinLayer>("getNumberOfActorsWithinLayer")
        .method<&E::getNumberOfLayers>("getNumberOfLayers")
        .method<&E::getOrderOfLayer>("getOrderOfLayer")
        .method<&E::moveLayerToOrder>("moveLayerToOrder")
        .ownedMethod<&E::layerStack, &LayerStack::getNextLayerID>("getNextLayerID")
        .ownedMethod<&E::layerStack, &LayerStack::insertLayer>("insertLayer")
        .ownedMethod<&E::layerStack, &LayerStack::removeLayer>("removeLayer")
        .ownedMethod<&E::layerStack, &LayerStack::refreshLayers>("refreshLayers")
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
        .method<&E::isInFullScreen>("isInFullScreen")
        .method<&E::toggleFullscreen>("toggleFullscreen")
        .method<&E::addShader>("addShader", {true})
        .method<&E::clearShaders>("clearShaders")
        .method<&E::resetShaders>("resetShaders")
        .method<&E::toggleShadersForHUD>("toggleShadersForHUD")
        .method<&E::onKeyDown>("onKeyDown")
        .method<&E::pause>("pause")
        .method<&E::unpause>("unpause")
        .method<&E::isPaused>("isPaused")
        .method<&E::draw>("draw")
        .method<&E::getValue>("getValue")
        .method<&E::setValue>("setValue")
        .method<&E::say>("say")
        .method<&E::shout>("shout")
        .staticMethod<&E::initBehaviors>("initBehaviors")
        .method<&E::getPhysicalWidth>("getPhysicalWidth")
        .method<&E::getPhysicalHeight>("getPhysicalHeight")
        .method<&E::setGameAttribute>("setGameAttribute")
        .method<&E::getGameAttribute>("getGameAttribute")
        .method<&E::setOffscreenTolerance>("setOffscreenTolerance")
        .method<&E::setScrollFactor>("setScrollFactor")
        .staticInit([] { Engine::events = std::make_shared<EventMaster>(); });
}

#undef VOSTRIK_OWNED

}  // namespace plindex
