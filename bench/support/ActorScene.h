#pragma once
// The set-up of the actor benchmarks: one 4000 x 4000 scene with one layer for actors, game data
// of no files, and the engine on a manual clock over them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneSource.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/Data.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/scene/Layer.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Tweener.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2FixtureDef.h"

#include "bench/support/ManualClock.h"

namespace benchsupport {

/// An asset loader with nothing to load.
class NoAssets : public plindex::AssetLoader {
public:
    void loadResources(core::Ref<core::StrMap>) override {}
    void loadScenes(core::Ref<core::IntMap>) override {}
};

/// Every scene is one 4000 x 4000 scene whose only layer (`LAYER`) holds the actors.
class ActorScene : public plindex::SceneSource {
public:
    static constexpr int LAYER = 1;

    /// groups: the group definitions (ID, name); gravityY: the scene's vertical gravity.
    explicit ActorScene(std::vector<std::pair<int, std::string>> groups, double gravityY = 0)
        : groups(std::move(groups)), gravityY(gravityY) {}

    core::Ref<plindex::Scene> scene = std::make_shared<plindex::Scene>(1, "Bench");
    core::Ref<plindex::Layer> layer =
        std::make_shared<plindex::Layer>(LAYER, "Actors", 0, 1, 1, 1, "normal", nullptr);
    std::vector<std::pair<int, std::string>> groups;
    double gravityY;

    void beginGame() override {}
    std::vector<int> activeAtlases() override { return {}; }
    core::Ref<plindex::Scene> find(int) override { return scene; }
    void load(plindex::Scene&) override {}
    void unload(plindex::Scene&) override {}
    SceneFacts facts(plindex::Scene&) override {
        SceneFacts f;
        f.width = 4000;
        f.height = 4000;
        f.gravityY = gravityY;
        auto layers = std::make_shared<plindex::ObjectTable<plindex::RegularLayer>>();
        layers->set(LAYER, layer);
        f.layers = layers;
        return f;
    }
    bool atlasForAllScenes(int) override { return false; }
    void loadAtlas(int) override {}
    void unloadAtlas(int) override {}
    std::vector<std::pair<int, std::string>> groupDefs() override { return groups; }
    void copyGameAttributes(core::StrMap&) override {}
    void createChannels(plindex::Engine&, core::Array&) override {}
};

/// Reads game data of no files: a 480 x 320 game whose collision pairs element holds `cgroups`,
/// no resources, scenes or behaviours. The caller adds its resources to the returned data.
/// A box fixture of 0.8 half-width in physics units with density 1, as one animation's only
/// fixture; without `groupID` it keeps the fixture definition's default group.
inline core::IntTable<plindex::AnimationFixture> boxFixtures(std::optional<int> groupID = std::nullopt) {
    plindex::AnimationFixture box;
    auto poly = std::make_shared<physics::P2PolygonShape>();
    poly->setAsBox(0.8, 0.8);
    box.shape = poly;
    box.def = std::make_shared<physics::P2FixtureDef>();
    box.def->density = 1;
    if (groupID) box.def->groupID = *groupID;
    box.def->shape = poly.get();
    core::IntTable<plindex::AnimationFixture> shapes;
    shapes.set(0, box);
    return shapes;
}

inline core::Ref<plindex::Data> emptyGameData(std::string cgroups = "") {
    using plindex::Data;
    Data::textSource = [cgroups = std::move(cgroups)](const std::string& path) -> std::string {
        if (path == "assets/data/game.xml")
            return R"(<game name="B" width="480" height="320" awidth="480" aheight="320" scale="1">
                      <collisions/><atlases/><autotileFormats/><groups/><cgroups>)" +
                   cgroups + "</cgroups><attributes/></game>";
        if (path == "assets/data/resources.xml") return "<resources/>";
        if (path == "assets/data/scenes.xml") return "<scenes/>";
        return "<behaviors/>";
    };
    Data::loaderFactory = [] { return std::make_shared<NoAssets>(); };
    return Data::get();
}

/// The engine (scale 1) on a manual clock over an `ActorScene` of `groups` and `gravityY`, with
/// the game data that `makeGameData` sets up; the destructor cleans the engine up and drops the data.
class ActorEngine : public ManualClock {
public:
    ActorEngine(std::vector<std::pair<int, std::string>> groups, double gravityY,
                const std::function<void()>& makeGameData)
        : ManualClock(std::make_shared<ActorScene>(std::move(groups), gravityY)) {
        plindex::Data::reset();
        makeGameData();
        engine = plindex::Engine::create(std::make_shared<platform::Sprite>());
        plindex::Engine::SCALE = 1;
    }
    ~ActorEngine() {
        engine->cleanup();
        engine = nullptr;
        plindex::Engine::engine = nullptr;
        plindex::Data::reset();
        plindex::Animation::allAnimations.clear();
        platform::Tweener::shared().clear();
    }

    core::Ref<plindex::Engine> engine;
};

}  // namespace benchsupport
