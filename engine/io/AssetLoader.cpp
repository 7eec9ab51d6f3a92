#include "engine/io/AssetLoader.h"

namespace plindex {

VOSTRIK_REGISTER(AssetLoader, "com.plindex.AssetLoader", "") {}

}  // namespace plindex
