#pragma once
// A running engine (manual clock, scene 1 of 480 x 320 with one actor layer) with a tiny game
// data: a sprite of two animations and three actor types, one per physics mode; the fixtures'
// default group (3) collides with itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/Data.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/scene/Layer.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/core/EngineFixture.h"

namespace actortest {

/// An asset loader with nothing to load.
class NoAssets : public plindex::AssetLoader {
    VOSTRIK_CLASS(NoAssets)
    NoAssets() = default;
    void loadResources(core::Ref<core::StrMap>) override {}
    void loadScenes(core::Ref<core::IntMap>) override {}
};

/// Sets whether groups a and b meet in the game's collision table, growing it to hold them.
inline void setGroupsMeet(int a, int b, bool meet = true) {
    const core::Ref<core::Array>& rows = plindex::GameModel::collisionMap.shared();
    const int n = std::max({a, b, rows->length() - 1}) + 1;
    for (int i = 0; i < n; ++i) {
        if (!rows->get(i).array()) rows->set(i, core::Value(core::Array::make()));
        core::Array& row = *rows->get(i).array();
        while (row.length() < n) row.push(false);
    }
    rows->get(a).array()->set(b, meet);
    rows->get(b).array()->set(a, meet);
}

inline constexpr int kSpriteID = 5;
inline constexpr int kLayerID = 7;
/// Actor type IDs by physics mode: kTypeOfMode[m].
inline constexpr int kTypeOfMode[3] = {10, 11, 12};

class ActorTest : public enginetest::EngineTest {
protected:
    core::Ref<plindex::Sprite> sprite;
    core::Ref<plindex::Layer> layer;

    void SetUp() override {
        EngineTest::SetUp();
        savedText_ = plindex::Data::textSource;
        savedLoader_ = plindex::Data::loaderFactory;
        plindex::Data::reset();
        plindex::Data::loaderFactory = [] { return std::make_shared<NoAssets>(); };
        plindex::Data::textSource = [](const std::string& path) -> std::string {
            if (path == "assets/data/game.xml")
                return R"(<game name="T" width="480" height="320" awidth="480" aheight="320" scale="1">
                          <collisions/><atlases/><autotileFormats/><groups/>
                          <cgroups><pair g1="3" g2="3"/></cgroups><attributes/></game>)";
            if (path == "assets/data/resources.xml") return "<resources/>";
            if (path == "assets/data/scenes.xml") return "<scenes/>";
            return "<behaviors/>";
        };
        core::Ref<plindex::Data> data = plindex::Data::get();

        // Sprite: "walk", 2 frames of 20 x 10 (origin at the centre, a 20 x 10 box), and "jump",
        // one 16 x 16 frame with its origin at the top-left corner.
        sprite = std::make_shared<plindex::Sprite>(kSpriteID, -1, "Hero", 20, 10, 1);
        sprite->animations.set(1, animation(1, "walk", 40, 10, 2, {100, 100}, 10, 5));
        sprite->animations.set(2, animation(2, "jump", 16, 16, 1, {50}, 0, 0));
        data->resources.set(kSpriteID, sprite);
        for (int mode = 0; mode < 3; ++mode) {
            physics::P2BodyDef def;
            def.type = 2;
            def.mass = 2;
            def.aMass = 3;
            data->resources.set(kTypeOfMode[mode],
                                std::make_shared<plindex::ActorType>(kTypeOfMode[mode], -1, "Mode" + std::to_string(mode),
                                                                     0, kSpriteID, nullptr, def, mode, true, true,
                                                                     false));
        }

        layer = std::make_shared<plindex::Layer>(kLayerID, "Actors", 0, 1, 1, 1, "normal", nullptr);
        auto layers = std::make_shared<plindex::ObjectTable<plindex::RegularLayer>>();
        layers->set(kLayerID, layer);
        addLayers(*layers);
        scenes->facts_[1].layers = layers;
        scenes->facts_[1].width = 2000;
        scenes->facts_[1].height = 1000;
        start();
        // Image pixels are scene pixels here.
        plindex::Engine::SCALE = 1;
    }

    void TearDown() override {
        engine = nullptr;
        plindex::Engine::engine = nullptr;
        plindex::Data::reset();
        plindex::Animation::allAnimations.clear();
        plindex::Data::textSource = savedText_;
        plindex::Data::loaderFactory = savedLoader_;
        EngineTest::TearDown();
    }

    /// Further layers of scene 1, before the engine starts.
    virtual void addLayers(plindex::ObjectTable<plindex::RegularLayer>&) {}

    core::Ref<plindex::ActorType> type(int mode) {
        return plindex::Data::instance->resource<plindex::ActorType>(kTypeOfMode[mode]);
    }
    /// A new actor of the mode's type at (x, y) scene pixels on the actor layer.
    core::Ref<plindex::Actor> spawn(int mode, double x = 100, double y = 50) {
        return engine->createActorOfType(type(mode), x, y, kLayerID);
    }
    /// Game steps of 10 ms (without the frame's drawing).
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            now += plindex::Engine::STEP_SIZE;
            engine->update(plindex::Engine::STEP_SIZE);
        }
    }

private:
    static core::Ref<plindex::Animation> animation(int id, const std::string& name, int w, int h, int frames,
                                                   std::vector<int> durations, double ox, double oy) {
        core::IntTable<plindex::AnimationFixture> shapes;
        plindex::AnimationFixture box;
        box.shape = std::make_shared<physics::P2PolygonShape>();
        static_cast<physics::P2PolygonShape&>(*box.shape).setAsBox(0.5 * w / frames / 10, 0.5 * h / 10);
        box.def = std::make_shared<physics::P2FixtureDef>();
        box.def->density = 1;
        box.def->shape = box.shape.get();
        shapes.set(0, box);
        auto a = plindex::Animation::create(id, name, kSpriteID, {}, std::move(shapes), true, false, w, h, ox, oy,
                                            std::move(durations), frames, frames, 1, -1);
        a->imgData = core::Value(std::make_shared<platform::BitmapData>(w, h, true, 0xFF336699u));
        return a;
    }

    std::function<std::string(const std::string&)> savedText_;
    std::function<core::Ref<plindex::AssetLoader>()> savedLoader_;
};

}  // namespace actortest
