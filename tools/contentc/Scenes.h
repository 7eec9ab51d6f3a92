#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TextTree.h"

namespace contentc {

/// Writes "scene-<ID>.xml" and the binary tile-layer file "scene-<ID>.scn" into `dataDir` for
/// every scene of the scene source's root element, and "scenes.xml", the scene list. Rooms get
/// their size and tile shell from their cells on the zone map; shells are small fixed scenes.
/// Returns the scene list (ID, name) in source order.
std::vector<std::pair<int, std::string>> compileScenes(const Node& scenes, const std::filesystem::path& dataDir);

}  // namespace contentc
