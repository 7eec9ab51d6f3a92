#pragma once
#include "engine/core/SceneSource.h"

namespace plindex {

/// The engine's scene source over the game data: start-up reads `Data` and the game model;
/// scenes, atlases, groups, game attributes and sound channels come from the game model and the
/// data loader. Reading a scene's own files is the scene's `load`.
class DataSceneSource : public SceneSource {
public:
    void beginGame() override;
    std::vector<int> activeAtlases() override;
    core::Ref<Scene> find(int sceneID) override;
    void load(Scene& scene) override;
    void unload(Scene& scene) override;
    SceneFacts facts(Scene& scene) override;
    bool atlasForAllScenes(int atlasID) override;
    void loadAtlas(int atlasID) override;
    void unloadAtlas(int atlasID) override;
    std::vector<std::pair<int, std::string>> groupDefs() override;
    void copyGameAttributes(core::StrMap& into) override;
    void createChannels(Engine& e, core::Array& into) override;
};

}  // namespace plindex
