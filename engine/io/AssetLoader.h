#pragma once
#include "core/IntMap.h"
#include "core/Class.h"
#include "core/StrMap.h"

namespace plindex {

/// What the game's settings class provides to the data loader: the assets it ships preloaded and
/// the scene names. The game registers its implementation as "scripts.MyAssets".
class AssetLoader : public core::Object {
    VOSTRIK_CLASS(AssetLoader)
    /// Puts every preloaded asset into `assets` under the key its resource asks for.
    virtual void loadResources(core::Ref<core::StrMap> assets) = 0;
    /// Stores every scene's name under its ID.
    virtual void loadScenes(core::Ref<core::IntMap> scenes) = 0;
};

}  // namespace plindex
