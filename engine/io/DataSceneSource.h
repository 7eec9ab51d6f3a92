#pragma once
#include "engine/SceneSource.h"

namespace plindex {

/// The engine's scene source over the game data: start-up reads `Data` and the game model and
/// records the atlases active after it; a scene load brings the loaded atlases in line with what
/// the new scene keeps and what scripts asked for; groups, game attributes and sound channels come
/// from the game model. Reading a scene's own files is the scene's `load`.
class DataSceneSource : public SceneSource {
public:
    void beginGame(Engine& e) override;
    core::Ref<Scene> find(int sceneID) override;
    void load(Engine& e, Scene& scene) override;
    void unload(Scene& scene) override;
    void buildGroups(Engine& e) override;
    void copyGravity(Engine& e, Scene& scene) override;
    void copyGameAttributes(core::StrMap& into) override;
    void createChannels(Engine& e, core::Array& into) override;

    /// Unloads the loaded atlases the scene does not keep, then loads the ones it needs; `retains`:
    /// the scene keeps every loaded atlas; `sceneAtlases`: the scene's own list.
    static void updateAtlases(Engine& e, bool retains, const std::vector<int>& sceneAtlases);
};

}  // namespace plindex
