/*
 * Registers the loader interface's two methods by name; the game's own class implements them.
 */
#include "engine/io/AssetLoader.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(AssetLoader, "com.plindex.AssetLoader", "") {
    c.method<&AssetLoader::loadResources>("loadResources").method<&AssetLoader::loadScenes>("loadScenes");
}

}  // namespace plindex
