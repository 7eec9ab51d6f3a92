#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/IntMap.h"
#include "core/Class.h"
#include "engine/core/ObjectTable.h"

namespace core {
class Array;
class StrMap;
}  // namespace core

namespace plindex {

class Background;
class Engine;
class RegionDef;
class RegularLayer;
class Scene;
class TerrainDef;

/// Where the engine gets its game data: the game data, scene definitions by ID and their files,
/// atlases, groups and the start values of the game attributes. The game data layer is the
/// source in the program; tests install a source of their own with scenes that hold no content.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Reads the game data and the scene list (start-up).
    virtual void beginGame() = 0;
    /// IDs of the atlases active at start-up, in the game model's order.
    virtual std::vector<int> activeAtlases() = 0;
    /// The scene of that ID; an unknown ID or -1 gives the default scene; null when that is
    /// missing too.
    virtual core::Ref<Scene> find(int sceneID) = 0;
    /// Reads the scene's files.
    virtual void load(Scene& scene) = 0;
    virtual void unload(Scene& scene) = 0;
    /// What the engine reads of a loaded scene.
    struct SceneFacts {
        int width = 0, height = 0;  ///< pixels; 0 when the scene does not say
        double gravityX = 0, gravityY = 0;
        std::vector<int> atlases;
        bool retainsAtlases = false;
        /// The scene's layers by layer ID (null: none), its animated tiles (null: none) and its
        /// colour background (null: none).
        IntTableRef<RegularLayer> layers;
        core::Ref<core::Array> animatedTiles;
        std::shared_ptr<Background> colorBackground;
        /// The scene's region and terrain-region definitions (null: none).
        IntTableRef<RegionDef> regions;
        IntTableRef<TerrainDef> terrainRegions;
    };
    virtual SceneFacts facts(Scene& scene) = 0;
    /// True when the atlas stays loaded in every scene.
    virtual bool atlasForAllScenes(int atlasID) = 0;
    virtual void loadAtlas(int atlasID) = 0;
    virtual void unloadAtlas(int atlasID) = 0;
    /// The game's groups (ID, name) in definition order.
    virtual std::vector<std::pair<int, std::string>> groupDefs() = 0;
    /// Copies the game model's attributes (values shared, not copied).
    virtual void copyGameAttributes(core::StrMap& into) = 0;
    /// Fills `into` with the sound channels, index = channel number.
    virtual void createChannels(Engine& e, core::Array& into) = 0;
};

/// The current source (the game data layer unless replaced).
SceneSource& sceneSource();
/// Installs a source; null restores the game data layer. Returns the previous one.
std::shared_ptr<SceneSource> setSceneSource(std::shared_ptr<SceneSource> source);

}  // namespace plindex
