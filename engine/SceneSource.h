#pragma once
#include <memory>

#include "core/Registry.h"

namespace core {
class Array;
class StrMap;
}  // namespace core

namespace plindex {

class Engine;
class Scene;

/// Where the engine gets its game data: the game-wide settings at start-up, scene definitions by
/// ID, their files, groups and gravity. The game data layer is the source in the program; tests
/// install a source of their own with scenes that hold no content.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Reads the game data and the scene list and queues the start-up atlases (`begin`).
    virtual void beginGame(Engine& e) = 0;
    /// The scene of that ID; an unknown ID or -1 gives the default scene; null when that is
    /// missing too.
    virtual core::Ref<Scene> find(int sceneID) = 0;
    /// Reads the scene's files, sets the scene size statics and brings the loaded atlases in line.
    virtual void load(Engine& e, Scene& scene) = 0;
    virtual void unload(Scene& scene) = 0;
    /// Rebuilds the engine's groups (and the "Regions" group) for a new scene.
    virtual void buildGroups(Engine& e) = 0;
    virtual void copyGravity(Engine& e, Scene& scene) = 0;
    virtual void copyGameAttributes(core::StrMap& into) = 0;
    /// Fills `into` with the sound channels, index = channel number.
    virtual void createChannels(Engine& e, core::Array& into) = 0;
};

/// The current source (the game data layer unless replaced).
SceneSource& sceneSource();
/// Installs a source; null restores the game data layer. Returns the previous one.
std::shared_ptr<SceneSource> setSceneSource(std::shared_ptr<SceneSource> source);

}  // namespace plindex
