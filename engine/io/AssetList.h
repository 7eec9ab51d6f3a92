#pragma once
#include "core/IntMap.h"
#include "core/StrMap.h"

namespace plindex {

/// The list of preloaded assets and the scene table that the content compiler writes to
/// "assets/data/assetlist.txt": lines "image <file> <key>", "text <file> <key>" (files under
/// "assets/graphics/" + image set) and "scene <id> <name>". The game's asset loader reads it.
class AssetList {
public:
    static constexpr const char* PATH = "assets/data/assetlist.txt";
    /// Loads every listed image and text into `assets` under its key (unreadable files are left
    /// out, so their resources read them again on demand).
    static void loadResources(core::StrMap& assets);
    /// Stores every listed scene's name under its ID.
    static void loadScenes(core::IntMap& scenes);
};

}  // namespace plindex
