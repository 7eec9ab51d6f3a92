/*
 * Supplies the engine with a scene source that loads nothing and reports default facts and empty
 * lists, leaving the engine's own work and whatever a benchmark adds as the cost being measured.
 */
#pragma once
// A scene source whose every scene is one empty scene: the engine runs its loop over nothing.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SceneSource.h"
#include "engine/models/Scene.h"

namespace benchsupport {

class EmptyScenes : public plindex::SceneSource {
public:
    core::Ref<plindex::Scene> scene = std::make_shared<plindex::Scene>(7, "Bench");
    void beginGame() override {}
    std::vector<int> activeAtlases() override { return {}; }
    // The ID is ignored: find(1) and find(7) return the same object, so changes made to it persist
    // across lookups.
    core::Ref<plindex::Scene> find(int) override { return scene; }
    void load(plindex::Scene&) override {}
    void unload(plindex::Scene&) override {}
    SceneFacts facts(plindex::Scene&) override { return SceneFacts{}; }
    bool atlasForAllScenes(int) override { return false; }
    void loadAtlas(int) override {}
    void unloadAtlas(int) override {}
    std::vector<std::pair<int, std::string>> groupDefs() override { return {}; }
    void copyGameAttributes(core::StrMap&) override {}
    void createChannels(plindex::Engine&, core::Array&) override {}
};

}  // namespace benchsupport
