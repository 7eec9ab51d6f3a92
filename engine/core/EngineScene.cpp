// Start-up, scene switching, scene loading and scene clean-up.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneSource.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/input/Input.h"
#include "engine/graphics/G.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Background.h"
#include "engine/models/GameModel.h"
#include "engine/models/MadeByName.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/DeferredActor.h"
#include "engine/models/scene/SceneRecords.h"
#include "engine/utils/Utils.h"
#include "platform/app/FrameStats.h"
#include "platform/display/Event.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "physics/dynamics/P2Body.h"
#include "platform/memory/Collector.h"

namespace plindex {

// ---- start-up ----

void Engine::begin(int initSceneID) {
    // The three atlas tables must exist before loadScene at the end of this method, because
    // updateAtlases walks each of them.
    loadedAtlases = core::IntMap::make();
    atlasesToLoad = core::IntMap::make();
    atlasesToUnload = core::IntMap::make();
    Input::enable();
    Input::define(INTERNAL_SHIFT, core::Value(core::Array::make({core::Value(16)})));
    Input::define(INTERNAL_CTRL, core::Value(core::Array::make({core::Value(17)})));
    landscape = ProjectSettings::getBool("landscape");
    screenWidth = ProjectSettings::getInt("stageWidth");
    screenHeight = ProjectSettings::getInt("stageHeight");
    // The halves are truncated to whole pixels, so a width of 641 gives 320.
    screenWidthHalf = core::truncToInt(screenWidth * 0.5);
    screenHeightHalf = core::truncToInt(screenHeight * 0.5);
    sceneSource().beginGame();  // the game data and the scene list
    // Atlases active from the start are only queued here; updateAtlases loads them during the
    // first loadScene and then empties the queue.
    for (int id : sceneSource().activeAtlases()) replaceKey(*atlasesToLoad, id, core::Value(id));
    g = std::make_shared<G>();
    started = true;
    shakeIntensity = 0.01;
    layerStack.tileUpdated = false;
    shakeTimer = 0;
    isShaking = false;
    leave = nullptr;
    enter = nullptr;
    cameraX = 0;
    cameraY = 0;
    acc = 0;
    lastTime = double(timer());
    // A provisional size: loadScene replaces it with the scene's own size, and it stays as it is
    // when the first scene cannot be found.
    sceneWidth = screenWidth;
    sceneHeight = screenHeight;
    createDisplayLayers();
    actorsToCreateInNextScene = core::Array::make();
    gameAttributes = core::StrMap::make();
    if (ProjectSettings::getBool("showConsole")) {
        // The frame-rate overlay sits on the stage itself, not scaled with the game.
        stats = std::make_shared<platform::FrameStats>();
        if (stage) stage->addChild(stats);
    }
    sceneSource().copyGameAttributes(*gameAttributes);
    channels = core::Array::make();
    sceneSource().createChannels(*this, *channels);
    // The opening fade is started by hand and the scene loaded directly, without enterScene, since
    // there is no earlier scene to clean up. While the fade is active, switchScene ignores
    // requests.
    enter = std::make_shared<FadeInTransition>(0.5);
    enter->start();
    sceneToEnter = initSceneID;
    loadScene(initSceneID);
}

// ---- scene switching ----

void Engine::switchScene(int sceneID, core::Ref<Transition> leaveT, core::Ref<Transition> enterT) {
    // A request made during either half of a running change is dropped, not queued, so the pending
    // leave, enter and sceneToEnter cannot be replaced midway.
    if (isTransitioning()) return;
    core::log("Engine", 1714, "Switching to scene " + std::to_string(sceneID));
    // The leave transition is started below only if it is not complete, so a finished one that is
    // being reused has to be reset first.
    if (leaveT && leaveT->isComplete()) leaveT->reset();
    // A missing or zero-length transition is replaced by a plain one, so leave and enter are both
    // set from here on. The replacements differ: 0 for leaving, 1.0 for entering.
    if (!leaveT || leaveT->duration == 0) leaveT = std::make_shared<Transition>(0);
    if (!enterT || enterT->duration == 0) enterT = std::make_shared<Transition>(1.0);
    leave = leaveT;
    enter = enterT;
    if (!leave->isComplete()) leave->start();
    // Only the target is recorded here. The old scene stays loaded until enterScene tears it down
    // and loads this one.
    sceneToEnter = sceneID;
}

// The second half of a scene change: it starts the enter transition, drops the leave transition,
// tears down the old scene and loads the recorded one. cleanup must come before loadScene, because
// it works on the old scene's tables, world and scene pointer, which loadScene overwrites.
void Engine::enterScene() {
    // Thrown before anything is torn down, so a call without a pending change leaves the current
    // scene as it was.
    if (!enter) throw core::ScriptError("Engine.enterScene: no scene change is pending");
    if (!enter->isComplete()) enter->start();
    // Also when the enter transition is already complete: the leave's last picture must go.
    if (leave) leave->cleanup();
    leave = nullptr;
    cleanup();
    loadScene(sceneToEnter);
}

// Covers both halves of a change, while isTransitioningOut covers only the leave half.
bool Engine::isTransitioning() {
    return (enter && enter->isActive()) || (leave && leave->isActive());
}

bool Engine::isTransitioningOut() {
    return leave && leave->isActive();
}

void Engine::createActorInNextScene(core::Ref<ActorType> type, double x, double y, int layerID) {
    // This queue is created in begin and touched by neither cleanup nor the resets in loadScene,
    // so its entries outlive the current scene and are there when loadDeferredActors runs for the
    // next one.
    actorsToCreateInNextScene->push(
        core::Value(std::make_shared<DeferredActor>(std::move(type), x, y, layerID)));
}

// ---- scene loading ----

void Engine::stopLoop() {
    // The flag is set before the stage is checked, so the stop is recorded even when there is no
    // stage to take the listener from.
    loopStopped_ = true;
    if (stage)
        stage->removeEventListener(
            platform::Event::ENTER_FRAME,
            core::Value(core::Closure::bind<&Engine::onUpdate>(std::static_pointer_cast<Engine>(shared_from_this()))));
}

// Builds a scene from its ID in a fixed order: atlases, empty tables, physics world, content, then
// scripts. It expects the previous scene to have been through cleanup, as enterScene arranges.
void Engine::loadScene(int sceneID) {
    collisionPairs = core::IntMap::make();
    paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
    tasks = core::Array::make();

    scene = sceneSource().find(sceneID);
    if (!scene) {
        core::log("Engine", 810, "Could not load scene: " + std::to_string(sceneID));
        // The loop is over for good and the engine stays without a scene.
        stopLoop();
        return;
    }
    sceneSource().load(*scene);
    // The facts are shared with sceneFacts_ so that initLayers can read them later. The local
    // reference keeps them alive for the whole method, even if the member is changed meanwhile.
    auto factsRef = std::make_shared<SceneSource::SceneFacts>(sceneSource().facts(*scene));
    sceneFacts_ = factsRef;
    const SceneSource::SceneFacts& facts = *factsRef;
    updateAtlases(facts.atlases, facts.retainsAtlases);
    sceneWidth = facts.width;
    sceneHeight = facts.height;
    behaviors = std::make_shared<BehaviorManager>();

    // The group tables are set up before any content, because loadTerrain looks up the terrain
    // group and loadJoints looks up actors by ID.
    actorTables.beginScene(sceneSource().groupDefs());
    regions = std::make_shared<ObjectTable<Region>>();
    terrainRegions = core::IntMap::make();
    jointTable.reset();
    layerStack.beginScene();

    // The listener lists must be in place before the behaviours and actor scripts start at the end
    // of this method, as those may register listeners.
    createListenerLists();

    // Gravity has to be set before initPhysics, which hands it to the new world.
    gravityX = facts.gravityX;
    gravityY = facts.gravityY;
    if (!NO_PHYSICS) initPhysics();

    // Content: terrain (which first rebuilds the layers), regions, terrain regions, actors,
    // camera, joints, deferred actors; then the scene's behaviours, then the placed actors'.
    loadTerrain();
    loadRegions();
    loadTerrainRegions();
    loadActors();
    loadCamera();
    // Joints come after the actors because each end is resolved to the body of an actor that must
    // already exist.
    if (!NO_PHYSICS) loadJoints();
    loadDeferredActors();
    auto self = std::static_pointer_cast<Engine>(shared_from_this());
    initBehaviors(behaviors, scene->behaviorValues, core::Value(self), self, true);
    initActorScripts();
    platform::Collector::collect();
}

// Works out which atlases to keep, unloads the rest, then loads what is lacking. With 1 and 2
// loaded, a scene that needs 2 and 3, no requests, and 1 not marked for all scenes, keep becomes 2
// and 3: 1 is unloaded, 2 is left alone and 3 is loaded.
void Engine::updateAtlases(const std::vector<int>& sceneAtlases, bool retainsAtlases) {
    SceneSource& source = sceneSource();
    core::IntTable<int> keep;
    auto add = [&keep](int id) {
        if (!keep.exists(id)) keep.set(id, id);
    };
    if (retainsAtlases) {
        for (int32_t id : loadedAtlases->table.keys()) add(id);
    } else {
        for (int32_t id : loadedAtlases->table.keys())
            if (source.atlasForAllScenes(id)) add(id);
        for (int id : sceneAtlases) add(id);
    }
    for (int32_t id : atlasesToLoad->table.keys()) add(id);
    // Unload requests are applied after all the additions, so they win even over a load request
    // for the same ID.
    for (int32_t id : atlasesToUnload->table.keys()) keep.remove(id);
    for (int32_t id : loadedAtlases->table.keys())
        if (!keep.exists(id)) {
            source.unloadAtlas(id);
            // Removal is repeated until it reports nothing left, so no second entry for the ID can
            // make the atlas look loaded.
            while (loadedAtlases->table.remove(id)) {
            }
        }
    // Collecting between unloading and loading lets the memory of dropped atlases be reclaimed
    // before new ones take more.
    platform::Collector::collect();
    for (int32_t id : keep.keys())
        if (!loadedAtlases->table.exists(id)) {
            source.loadAtlas(id);
            replaceKey(*loadedAtlases, id, core::Value(id));
        }
    // Requests count for one scene change only, so both tables start empty again.
    atlasesToLoad = core::IntMap::make();
    atlasesToUnload = core::IntMap::make();
}

void Engine::initPhysics() {
    physicsBridge.createWorld(gravityX, gravityY, debugLayer);
}

// The camera is an ordinary actor with ID -1, two pixels square, placed on the top layer. It
// therefore needs the layers that loadTerrain has rebuilt by now. The view is set back to the
// origin for each scene.
void Engine::loadCamera() {
    ActorArgs args;
    args.ID = -1;
    args.groupID = GameModel::DOODAD_ID;
    args.layerID = getTopLayer();
    args.width = 2;
    args.height = 2;
    // With physics on, a kinematic sensor body.
    args.isSensor = true;
    args.isKinematic = true;
    camera = Actor::create(args);
    camera->cacheWidth = 2;
    camera->cacheHeight = 2;
    camera->name = "Camera";
    camera->isCamera = true;
    cameraX = 0;
    cameraY = 0;
}

void Engine::loadJoints() {
    if (!scene || !scene->joints || !physicsBridge.world) return;
    jointTable.loadJoints(scene->joints->values(), [this](int actorID) -> physics::P2Body* {
        // An unknown actor ID and an actor without a body both give a null body, and jointTable
        // has to deal with that.
        const core::Ref<Actor>* actor = actorTables.allActors ? actorTables.allActors->find(actorID) : nullptr;
        return actor && *actor ? (*actor)->body : nullptr;
    });
}

// Rebuilds the layers and then makes one unseen actor for each wireframe. The layers are rebuilt
// even when there are no outlines or physics is off, so actors loaded later always have the new
// layers to go on.
void Engine::loadTerrain() {
    // The outlines, each a chain of edges, are read and the world checked before the layers are
    // rebuilt. Walked on a copy: the list is one a script can change.
    std::vector<std::pair<core::Ref<Wireframe>, ShapeList>> outlines;
    if (!NO_PHYSICS && scene)
        for (const core::Ref<Wireframe>& w : scene->wireframes.toVector())
            if (w) outlines.emplace_back(w, w->shapeList());
    if (!outlines.empty()) Actor::requireWorldOpen(physicsBridge.world.get(), "Engine.loadTerrain");
    initLayers();
    for (const auto& [w, edges] : outlines) {
        ActorArgs args;
        // All terrain actors share this one ID, so it cannot tell one outline from another.
        args.ID = Utils::INTEGER_MAX;
        args.groupID = GameModel::TERRAIN_ID;
        args.x = w->x;
        args.y = w->y;
        args.layerID = getTopLayer();
        // The fraction is dropped, so a width of 100.7 becomes 100.
        args.width = std::trunc(w->width);
        args.height = std::trunc(w->height);
        args.behaviorValues = core::StrMap::make();
        args.isStationary = true;
        // A body of many shapes, one terrain fixture each.
        args.shapeArray = true;
        // The arguments carry bare pointers; the outlines list owns the shapes and must stay alive
        // until Actor::create has returned.
        for (const std::shared_ptr<physics::P2Shape>& edge : edges) args.shapes.push_back(edge.get());
        core::Ref<Actor> a = Actor::create(args);
        a->name = "Terrain";
        a->typeID = -1;
        a->visible = false;
        if (auto g = getGroup(GameModel::TERRAIN_ID).as<Group>()) g->addChild(core::Value(a));
    }
}

void Engine::loadActors() {
    // Every placed actor is checked before the first is made: each names its type, and a world
    // that is stepping makes no body.
    std::vector<core::Ref<ActorInstance>> placed;
    bool bodies = false;
    if (scene && scene->actors)
        scene->actors->forEach([&placed, &bodies](int32_t, const core::Ref<ActorInstance>& ai) {
            if (!ai) return;
            // Only a type with physics mode 0 counts as needing a body. A scene with no such actor
            // skips the world check below.
            bodies = bodies || (!NO_PHYSICS && typeOf(ai)->physicsMode == 0);
            placed.push_back(ai);
        });
    if (bodies) Actor::requireWorldOpen(physicsBridge.world.get(), "Engine.loadActors");
    actorsToCreate = core::Array::make();
    // The local reference keeps every new actor going into this same list, even if the member
    // changes while actors are being created.
    core::Ref<core::Array> made = actorsToCreate;
    for (const core::Ref<ActorInstance>& ai : placed) made->push(core::Value(createActor(ai)));
}

// Runs the scripts only after all placed actors exist, so one actor's script can find the others.
// The member is cleared before the first script runs, which makes a repeated call return at once
// instead of starting the scripts twice.
void Engine::initActorScripts() {
    core::Ref<core::Array> made = actorsToCreate;
    actorsToCreate = nullptr;
    if (!made) return;
    for (const core::Value& v : made->items)
        if (auto a = v.as<Actor>()) a->initScripts();
}

void Engine::initLayers() {
    // sceneFacts_ does not carry its type, and this cast holds because loadScene stores nothing
    // but SceneFacts there. Without facts the layers are built from nulls and the colour
    // background is skipped.
    auto facts = std::static_pointer_cast<SceneSource::SceneFacts>(sceneFacts_);
    setColorBackground(facts ? facts->colorBackground : nullptr);
    layerStack.build(facts ? facts->layers : nullptr, facts ? facts->animatedTiles : nullptr);
}

void Engine::setColorBackground(std::shared_ptr<Background> background) {
    if (!background || !colorLayer) return;
    // The background is drawn at the scaled size: a screen width of 480 at a SCALE of 1.5 fills
    // 720 pixels.
    background->draw(colorLayer->graphics(), 0, 0, core::truncToInt(screenWidth * SCALE),
                     core::truncToInt(screenHeight * SCALE));
}

// ---- groups and sleeping ----

core::Value Engine::getGroup(int ID, core::Ref<Actor> actor) {
    return actorTables.getGroup(ID, actor.get());
}

core::Value Engine::getGroupByName(const std::string& name) {
    return actorTables.getGroupByName(name);
}

void Engine::enableGlobalSleeping() {
    physicsBridge.setSleepingAllowed(true);
}

void Engine::disableGlobalSleeping() {
    physicsBridge.setSleepingAllowed(false);
}

// ---- listener lists ----

void Engine::createListenerLists() {
// The engine's list macro applies this to every listener list it names, so a list added there is
// both created here and dropped in dropListenerLists without further edits.
#define VOSTRIK_CREATE_LIST(Kind, name) name = core::Kind::make();
    VOSTRIK_ENGINE_LISTENER_LISTS(VOSTRIK_CREATE_LIST)
#undef VOSTRIK_CREATE_LIST
    hasKeyPressedListeners = false;
}

void Engine::dropListenerLists() {
// Between cleanup and the next loadScene the lists are null, not empty, so code running in that
// gap must check before using them.
#define VOSTRIK_DROP_LIST(Kind, name) name = nullptr;
    VOSTRIK_ENGINE_LISTENER_LISTS(VOSTRIK_DROP_LIST)
#undef VOSTRIK_DROP_LIST
    hasKeyPressedListeners = false;
}

// ---- scene clean-up ----

void Engine::cleanup() {
    // Scene content is taken down while the physics world still exists, and the world itself goes
    // last.
    physicsBridge.clearDebugDrawing();
    layerStack.emptyDisplay();
    if (hudLayer) Utils::removeAllChildren(hudLayer);
    if (behaviors) behaviors->destroy();
    // The camera is destroyed before the world's contents, while its body can still be taken out
    // in the normal way.
    if (camera) camera->destroy();
    camera = nullptr;
    physicsBridge.destroyContents();
    layerStack.clearTileBitmaps();
    actorTables.endScene();
    // What scripts made by name for this scene ends with it, while the world is still there.
    releaseMadeByName();
    // The source needs the scene object to unload it, so this must come before the pointer is
    // cleared below.
    if (scene) sceneSource().unload(*scene);

    layerStack.endScene();
    regions = nullptr;
    terrainRegions = nullptr;
    jointTable.reset();
    scene = nullptr;
    sceneFacts_ = nullptr;  // it holds the scene's layers and animated tiles
    tasks = nullptr;
    collisionPairs = nullptr;
    dropListenerLists();
    // These records are static and outlive the scene; left set, they would keep its last objects
    // alive and show them to the next scene's scripts.
    Script::lastCreatedActor = nullptr;
    Script::lastCreatedJoint = core::Value();
    Script::lastCreatedRegion = nullptr;
    Script::lastCreatedTerrainRegion = core::Value();
    Input::update();
    // The world goes last because earlier steps, such as releasing what scripts made by name,
    // still need it.
    physicsBridge.dropWorld();
}

}  // namespace plindex
