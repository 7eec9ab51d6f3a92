#include "engine/models/scene/layers/BackgroundLayer.h"
#include "core/Registry.h"

namespace plindex {

BackgroundLayer::BackgroundLayer(int ID, std::string layerName, int order, double scrollFactorX,
                                 double scrollFactorY, double opacity, const std::string& blendMode,
                                 int resourceID, bool customScroll)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      resourceID(resourceID),
      customScroll(customScroll) {}

void BackgroundLayer::load() {
    loaded = true;
}

VOSTRIK_REGISTER(BackgroundLayer, "com.plindex.models.scene.layers.BackgroundLayer",
                 "com.plindex.models.scene.layers.RegularLayer") {
    c.constructor<int, std::string, int, double, double, double, std::string, int, bool>()
        .field("resourceID", &BackgroundLayer::resourceID)
        .field("customScroll", &BackgroundLayer::customScroll)
        .method<&BackgroundLayer::load>("load");
}

}  // namespace plindex
