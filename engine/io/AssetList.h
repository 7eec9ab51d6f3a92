#pragma once
#include <functional>

#include "core/IntMap.h"
#include "core/StrMap.h"

namespace plindex {

/// The list of preloaded assets and the scene table that the content compiler writes to
/// "assets/data/assetlist.txt": lines "image <file> <key> <resource>", "text <file> <key>
/// <resource>" (files under "assets/graphics/" + image set; a resource's files stand together) and
/// "scene <id> <name>". The game's asset loader reads it.
class AssetList {
public:
    static constexpr const char* PATH = "assets/data/assetlist.txt";
    /// Loads every listed image and text into `assets` under its key, in list order (unreadable
    /// files are left out, so their resources read them again on demand). After the last file of
    /// the k-th resource (from 0) it reports 15 + floor(k * 50 / 169) percent to `progress`, or to
    /// the data loader's preloader when none is given.
    static void loadResources(core::StrMap& assets, const std::function<void(int)>& progress = {});
    /// Stores every listed scene's name under its ID; after the i-th (from 0) it reports
    /// 90 + floor(i * 10 / 51) percent, as `loadResources` does.
    static void loadScenes(core::IntMap& scenes, const std::function<void(int)>& progress = {});
};

}  // namespace plindex
