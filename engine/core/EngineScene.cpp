// Start-up, scene switching, scene loading and scene clean-up.
#include <algorithm>
#include <stdexcept>

#include "core/Array.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineServices.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneSource.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/graphics/G.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Background.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/DeferredActor.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/display/Shape.h"
#include "platform/memory/Collector.h"

namespace plindex {

namespace {
/// Stores under a key of an integer-keyed map, replacing what was there (key = value by default).
void setKey(core::IntMap& m, int key, core::Value v = core::Value()) {
    while (m.table.remove(key)) {
    }
    m.table.set(key, v.isNull() ? core::Value(key) : std::move(v));
}
}  // namespace

// ---- start-up ----

void Engine::begin(int initSceneID) {
    loadedAtlases = core::IntMap::make();
    atlasesToLoad = core::IntMap::make();
    atlasesToUnload = core::IntMap::make();
    services::inputEnable();
    services::inputDefine(INTERNAL_SHIFT, {16});
    services::inputDefine(INTERNAL_CTRL, {17});
    landscape = ProjectSettings::getBool("landscape");
    screenWidth = ProjectSettings::getInt("stageWidth");
    screenHeight = ProjectSettings::getInt("stageHeight");
    screenWidthHalf = core::truncToInt(screenWidth * 0.5);
    screenHeightHalf = core::truncToInt(screenHeight * 0.5);
    sceneSource().beginGame();  // the game data and the scene list
    for (int id : sceneSource().activeAtlases()) setKey(*atlasesToLoad, id);
    g = std::make_shared<G>();
    started = true;
    shakeIntensity = 0.01;
    tileUpdated = false;
    shakeTimer = 0;
    isShaking = false;
    leave = nullptr;
    enter = nullptr;
    cameraX = 0;
    cameraY = 0;
    acc = 0;
    lastTime = double(timer());
    sceneWidth = screenWidth;
    sceneHeight = screenHeight;
    services::createDisplayLayers(*this);
    actorsToCreateInNextScene = core::Array::make();
    gameAttributes = core::StrMap::make();
    if (ProjectSettings::getBool("showConsole")) services::addStatsOverlay(*this);
    sceneSource().copyGameAttributes(*gameAttributes);
    channels = core::Array::make();
    sceneSource().createChannels(*this, *channels);
    enter = std::make_shared<FadeInTransition>(0.5);
    enter->start();
    sceneToEnter = initSceneID;
    loadScene(initSceneID);
}

// ---- scene switching ----

void Engine::switchScene(int sceneID, core::Ref<Transition> leaveT, core::Ref<Transition> enterT) {
    if (isTransitioning()) return;
    core::log("Engine", 1714, "Switching to scene " + std::to_string(sceneID));
    if (leaveT && leaveT->isComplete()) leaveT->reset();
    if (!leaveT || leaveT->duration == 0) leaveT = std::make_shared<Transition>(0);
    if (!enterT || enterT->duration == 0) enterT = std::make_shared<Transition>(1.0);
    leave = leaveT;
    enter = enterT;
    if (!leave->isComplete()) leave->start();
    sceneToEnter = sceneID;
}

void Engine::enterScene() {
    if (!enter->isComplete()) enter->start();
    // Also when the enter transition is already complete: the leave's last picture must go.
    if (leave) leave->cleanup();
    leave = nullptr;
    cleanup();
    loadScene(sceneToEnter);
}

bool Engine::isTransitioning() {
    return (enter && enter->isActive()) || (leave && leave->isActive());
}

bool Engine::isTransitioningOut() {
    return leave && leave->isActive();
}

void Engine::createActorInNextScene(core::Ref<ActorType> type, double x, double y, int layerID) {
    actorsToCreateInNextScene->push(
        core::Value(std::make_shared<DeferredActor>(std::move(type), x, y, layerID)));
}

// ---- scene loading ----

void Engine::stopLoop() {
    loopStopped_ = true;
    services::unbindEnterFrame(*this);
}

void Engine::loadScene(int sceneID) {
    collisionPairs = core::IntMap::make();
    paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
    tasks = core::Array::make();

    scene = sceneSource().find(sceneID);
    if (!scene) {
        const std::string message = "Could not load scene: " + std::to_string(sceneID);
        core::log("Engine", 810, message);
        stopLoop();
        // The loop is over for good; the top level tells the player why instead of leaving a
        // black window that no longer responds.
        throw std::runtime_error(message);
    }
    sceneSource().load(*scene);
    auto factsRef = std::make_shared<SceneSource::SceneFacts>(sceneSource().facts(*scene));
    sceneFacts_ = factsRef;
    const SceneSource::SceneFacts& facts = *factsRef;
    updateAtlases(facts.atlases, facts.retainsAtlases);
    if (facts.width > 0) sceneWidth = facts.width;
    if (facts.height > 0) sceneHeight = facts.height;
    behaviors = std::make_shared<BehaviorManager>();

    groups = core::IntMap::make();
    reverseGroups = core::StrMap::make();
    auto addGroup = [this](int id, const std::string& name) {
        core::Value g(std::make_shared<Group>(id, name));
        setKey(*groups, id, g);
        reverseGroups->set(name, g);
    };
    for (const auto& [id, name] : sceneSource().groupDefs()) addGroup(id, name);
    addGroup(GameModel::REGION_ID, "Regions");

    disableCollisionList = core::Array::make();
    actorsOfType = core::IntMap::make();
    recycledActorsOfType = core::IntMap::make();
    regions = std::make_shared<core::IntTable<core::Ref<Region>>>();
    terrainRegions = core::IntMap::make();
    joints = core::IntMap::make();
    dynamicTiles = core::StrMap::make();
    animatedTiles = core::Array::make();
    hudActors = std::make_shared<core::IntTable<core::Ref<Actor>>>();
    allActors = std::make_shared<core::IntTable<core::Ref<Actor>>>();
    actorsPerLayer = core::IntMap::make();
    nextID = 0;

    createListenerLists();

    gravityX = facts.gravityX;
    gravityY = facts.gravityY;
    if (!NO_PHYSICS) initPhysics();

    // Content: terrain (which first rebuilds the layers), regions, terrain regions, actors,
    // camera, joints, deferred actors; then the scene's and the actors' behaviours.
    initLayers();
    loadCamera();
    platform::Collector::collect();
}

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
    for (int32_t id : atlasesToUnload->table.keys()) keep.remove(id);
    for (int32_t id : loadedAtlases->table.keys())
        if (!keep.exists(id)) {
            source.unloadAtlas(id);
            while (loadedAtlases->table.remove(id)) {
            }
        }
    platform::Collector::collect();
    for (int32_t id : keep.keys())
        if (!loadedAtlases->table.exists(id)) {
            source.loadAtlas(id);
            setKey(*loadedAtlases, id);
        }
    atlasesToLoad = core::IntMap::make();
    atlasesToUnload = core::IntMap::make();
}

void Engine::initPhysics() {
    services::createWorld(*this);
}

void Engine::loadCamera() {
    camera = std::make_shared<Actor>();
    camera->ID = -1;
    camera->groupID = 2;
    camera->layerID = topLayer;
    camera->cacheWidth = 2;
    camera->cacheHeight = 2;
    camera->name = "Camera";
    camera->isCamera = true;
    cameraX = 0;
    cameraY = 0;
}

void Engine::initLayers() {
    auto facts = std::static_pointer_cast<SceneSource::SceneFacts>(sceneFacts_);
    setColorBackground(facts ? facts->colorBackground : nullptr);
    animatedTiles = facts ? facts->animatedTiles : nullptr;
    if (animatedTiles)
        for (const core::Value& v : animatedTiles->items)
            if (auto t = v.as<Tile>()) {
                t->currFrame = 0;
                t->currTime = 0;
            }
    layers =
        facts && facts->layers ? facts->layers : std::make_shared<core::IntTable<core::Ref<RegularLayer>>>();
    layersToDraw = core::IntMap::make();
    layersByName = core::StrMap::make();
    interactiveLayers = core::Array::make();
    backgroundLayers = core::Array::make();

    int highest = -1;
    core::IntTable<core::Ref<RegularLayer>> byOrder;
    layers->forEach([&](int32_t, const core::Ref<RegularLayer>& l) {
        if (!l) return;
        highest = std::max(highest, l->order);
        byOrder.remove(l->order);
        byOrder.set(l->order, l);
        layersByName->set(l->layerName, core::Value(l));
        if (std::dynamic_pointer_cast<Layer>(l))
            interactiveLayers->push(core::Value(l));
        else if (std::dynamic_pointer_cast<BackgroundLayer>(l))
            backgroundLayers->push(core::Value(l));
    });
    // The scene data gives order 0 to the front-most layer; drawing order 0 is the back-most.
    for (int i = 0; i <= highest; ++i) {
        core::Ref<RegularLayer> l = byOrder.get(i);
        if (!l) continue;  // a gap in the orders: no layer draws at that position
        l->order = highest - i;
        setKey(*layersToDraw, highest - i, core::Value(l));
    }
    const int interactiveCount = interactiveLayers->length();
    bool bottomFound = false, middleFound = false;
    int k = 0;
    for (int d = 0; d <= highest; ++d) {
        core::Ref<RegularLayer> l = layersToDraw->table.get(d).as<RegularLayer>();
        if (auto bg = std::dynamic_pointer_cast<BackgroundLayer>(l)) {
            bg->load();
            master->addChild(bg);
        } else if (auto layer = std::dynamic_pointer_cast<Layer>(l)) {
            if (!bottomFound) {
                bottomLayer = d;
                bottomFound = true;
            }
            if (!middleFound && k == interactiveCount / 2) {
                middleLayer = d;
                middleFound = true;
            }
            master->addChild(layer);
            setKey(*actorsPerLayer, layer->ID, core::Value(layer->actorContainer));
            topLayer = d;
            defaultGroup = layer->actorContainer;
            if (NO_PHYSICS && layer->tiles) layer->tiles->mountGrid();
            ++k;
        }
    }
    if (!defaultGroup) {
        auto plain = std::make_shared<RegularLayer>(0, "", 0, 1, 1, 1, "normal");
        defaultGroup = plain;
        master->addChild(plain);
    }
}

void Engine::setColorBackground(std::shared_ptr<Background> background) {
    if (!background || !colorLayer) return;
    background->draw(colorLayer->graphics(), 0, 0, core::truncToInt(screenWidth * SCALE),
                     core::truncToInt(screenHeight * SCALE));
}

// ---- actors ----

void Engine::removeActor(core::Ref<Actor> a) {
    if (!a) return;
    if (allActors) allActors->remove(a->ID);
    if (hudActors) hudActors->remove(a->ID);
    a->destroy();
    // The actor may be freed once it is out of the tables: its body must not stay behind in the
    // world pointing at it.
    services::releaseBody(*this, *a);
}

void Engine::recycleActor(core::Ref<Actor> a) {
    if (!a || a->recycled) return;
    a->recycled = true;
    if (allActors) allActors->remove(a->ID);
}

// ---- listener lists ----

void Engine::createListenerLists() {
#define VOSTRIK_CREATE_LIST(Kind, name) name = core::Kind::make();
    VOSTRIK_ENGINE_LISTENER_LISTS(VOSTRIK_CREATE_LIST)
#undef VOSTRIK_CREATE_LIST
    hasKeyPressedListeners = false;
}

void Engine::dropListenerLists() {
#define VOSTRIK_DROP_LIST(Kind, name) name = nullptr;
    VOSTRIK_ENGINE_LISTENER_LISTS(VOSTRIK_DROP_LIST)
#undef VOSTRIK_DROP_LIST
    hasKeyPressedListeners = false;
}

// ---- scene clean-up ----

void Engine::cleanup() {
    services::clearDebugDrawing();
    services::emptySceneDisplay(*this);
    if (behaviors) behaviors->destroy();
    if (camera) camera->destroy();
    camera = nullptr;
    if (world) services::destroyWorldContents(*this);

    auto emptyLists = [](const core::Ref<core::IntMap>& m) {
        if (m)
            m->table.forEach([](int32_t, const core::Value& v) {
                if (core::Array* list = v.array()) list->clear();
            });
    };
    emptyLists(actorsOfType);
    // Parked actors first (each at most once), then the live ones; a list is never walked while
    // it is being emptied.
    if (recycledActorsOfType)
        recycledActorsOfType->table.forEach([](int32_t, const core::Value& v) {
            core::Array* list = v.array();
            if (!list) return;
            std::vector<core::Value> parked = list->items;
            for (const core::Value& item : parked)
                if (auto a = item.as<Actor>(); a && !a->destroyed) a->destroy();
        });
    emptyLists(recycledActorsOfType);
    services::clearTileBitmaps(*this);
    if (allActors) {
        for (const core::Ref<Actor>& a : allActors->values())
            if (a) a->destroy();
        allActors->clear();
    }
    if (scene) sceneSource().unload(*scene);

    actorsOfType = nullptr;
    recycledActorsOfType = nullptr;
    hudActors = nullptr;
    layers = nullptr;
    layersByName = nullptr;
    interactiveLayers = nullptr;
    backgroundLayers = nullptr;
    actorsPerLayer = nullptr;
    layersToDraw = nullptr;
    dynamicTiles = nullptr;
    animatedTiles = nullptr;
    regions = nullptr;
    terrainRegions = nullptr;
    joints = nullptr;
    groups = nullptr;
    reverseGroups = nullptr;
    allActors = nullptr;
    scene = nullptr;
    sceneFacts_ = nullptr;  // it holds the scene's layers and animated tiles
    tasks = nullptr;
    collisionPairs = nullptr;
    disableCollisionList = nullptr;
    dropListenerLists();
    services::clearLastCreated();
    services::inputUpdate();
    world = nullptr;
}

}  // namespace plindex
