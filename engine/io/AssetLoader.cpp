#include "engine/io/AssetLoader.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(AssetLoader, "com.plindex.AssetLoader", "") {}

}  // namespace plindex
