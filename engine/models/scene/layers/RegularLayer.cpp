#include "engine/models/scene/layers/RegularLayer.h"
#include "core/Registry.h"


namespace plindex {

RegularLayer::RegularLayer(int ID, std::string layerName, int order, double scrollFactorX,
                           double scrollFactorY, double opacity, const std::string& blendMode)
    : ID(ID),
      layerName(std::move(layerName)),
      order(order),
      scrollFactorX(scrollFactorX),
      scrollFactorY(scrollFactorY) {
    // The opacity lives in the display alpha; the field is declared for scripts and stays 0.
    alpha = opacity;
    name = this->layerName;
    (void)blendMode;  // the tile layers and backgrounds draw with it; the layer itself does not blend
}

void RegularLayer::updatePosition(double, double, double) {}

VOSTRIK_REGISTER(RegularLayer, "com.plindex.models.scene.layers.RegularLayer", "platform.display.Sprite") {
    c.constructor<int, std::string, int, double, double, double, std::string>()
        .field("ID", &RegularLayer::ID)
        .field("layerName", &RegularLayer::layerName)
        .field("order", &RegularLayer::order)
        .field("scrollFactorX", &RegularLayer::scrollFactorX)
        .field("scrollFactorY", &RegularLayer::scrollFactorY)
        .field("opacity", &RegularLayer::opacity)
        .method<&RegularLayer::updatePosition>("updatePosition");
}

}  // namespace plindex
