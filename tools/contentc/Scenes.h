#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TextTree.h"

namespace contentc {

/// What the scenes refer to besides their own source.
struct SceneInputs {
    std::filesystem::path contentDir;  ///< the content folder: room maps are rooms/<map>.vc
    const Node* resources = nullptr;   ///< root of resources.vc: tile set 0, actor types' sprites
    const Node* behaviors = nullptr;   ///< root of behaviors.vc: scene behaviours and event sheets
};

/// Writes "scene-<ID>.xml" and the binary tile-layer file "scene-<ID>.scn" into `dataDir` for
/// every scene of the scene source's root element, and "scenes.xml", the scene list. Rooms get
/// their size from their cells on the zone map, and their tiles, outlines, actors and regions
/// from their map (rooms/<map>.vc read against rooms/legend.vc) or, without one, a generated tile
/// shell; shells are scenes of a given size. Every scene gets the behaviours it names (rooms by
/// default the root's `roomBehaviors`) and its event sheet "scripts.SceneEvents_<ID>" when
/// behaviors.vc defines one. Returns the scene list (ID, name) in source order.
std::vector<std::pair<int, std::string>> compileScenes(const Node& scenes, const std::filesystem::path& dataDir,
                                                       const SceneInputs& inputs);

}  // namespace contentc
