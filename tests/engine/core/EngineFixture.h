#pragma once
// Drives the engine frame by frame on a manual clock, with scenes that hold no content.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "platform/tween/Tweener.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneSource.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "platform/display/Sprite.h"

namespace enginetest {

/// Sets the test settings' physics mode (0 physics world, 1 simple collision only).
void TestSettings_physicsMode(int mode);

/// Scenes by ID with a default; records every load, unload and atlas change.
class TestScenes : public plindex::SceneSource {
public:
    using Facts = plindex::SceneSource::SceneFacts;
    std::map<int, core::Ref<plindex::Scene>> scenes;
    std::map<int, Facts> facts_;  // per scene ID
    std::vector<int> allScenesAtlases;
    std::vector<int> startAtlases;
    int defaultSceneID = 0;
    std::vector<std::string> calls;

    void add(int id) { scenes[id] = std::make_shared<plindex::Scene>(id, "Scene " + std::to_string(id)); }
    void beginGame() override { calls.push_back("beginGame"); }
    std::vector<int> activeAtlases() override { return startAtlases; }
    core::Ref<plindex::Scene> find(int id) override {
        auto it = scenes.find(id);
        if (id == -1 || it == scenes.end()) it = scenes.find(defaultSceneID);
        return it == scenes.end() ? nullptr : it->second;
    }
    void load(plindex::Scene& s) override { calls.push_back("load " + std::to_string(s.ID)); }
    void unload(plindex::Scene& s) override { calls.push_back("unload " + std::to_string(s.ID)); }
    Facts facts(plindex::Scene& s) override { return facts_[s.ID]; }
    bool atlasForAllScenes(int id) override {
        return std::find(allScenesAtlases.begin(), allScenesAtlases.end(), id) != allScenesAtlases.end();
    }
    void loadAtlas(int id) override { calls.push_back("load atlas " + std::to_string(id)); }
    void unloadAtlas(int id) override { calls.push_back("unload atlas " + std::to_string(id)); }
    std::vector<std::pair<int, std::string>> groupDefs() override { return {{0, "Players"}, {1, "Tiles"}}; }
    void copyGameAttributes(core::StrMap&) override {}
    void createChannels(plindex::Engine&, core::Array&) override {}
};

/// An engine on a manual millisecond clock, begun at scene 1 of scenes 1 and 2 (stage 480 x 320).
class EngineTest : public ::testing::Test {
protected:
    int now = 1000;
    std::shared_ptr<TestScenes> scenes = std::make_shared<TestScenes>();
    core::Ref<plindex::Engine> engine;
    core::Ref<platform::Sprite> root = std::make_shared<platform::Sprite>();
    std::vector<std::string> events;  // what the listeners saw, in order

    void SetUp() override {
        plindex::ProjectSettings::CLASS_NAME = "enginetest.Settings";
        plindex::Engine::timer = [this] { return now; };
        platform::Tweener::shared().setClock([this] { return now / 1000.0; });
        scenes->add(1);
        scenes->add(2);
        scenes->defaultSceneID = 1;
        plindex::setSceneSource(scenes);
    }
    /// Creates and begins the engine; `finishFadeIn` lets the opening fade-in end first.
    void start(bool finishFadeIn = true) {
        engine = plindex::Engine::create(root);
        if (finishFadeIn) {
            frame(600);  // the fade-in's tween ends in this frame's steps
            frame(10);   // and the transition is dropped at the start of the next
            ASSERT_FALSE(engine->enter) << "the start-up fade-in is over";
        }
        events.clear();
        scenes->calls.clear();
    }
    /// One frame `ms` after the previous one.
    void frame(int ms) {
        now += ms;
        engine->onUpdate(core::Value());
    }
    /// A closure that records `name` (and runs `extra` with its arguments).
    core::Value recorder(const std::string& name,
                         std::function<void(std::span<const core::Value>)> extra = {}) {
        return core::Value(core::Closure::make([this, name, extra](std::span<const core::Value> a) {
            events.push_back(name);
            if (extra) extra(a);
            return core::Value();
        }));
    }
    int count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }

private:
};

}  // namespace enginetest
