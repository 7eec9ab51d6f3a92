#include "engine/models/scene/layers/RegularLayer.h"

#include "platform/display/BlendMode.h"

namespace plindex {

RegularLayer::RegularLayer(int ID, std::string layerName, int order, double scrollFactorX,
                           double scrollFactorY, double opacity, const std::string& blendMode)
    : ID(ID),
      layerName(std::move(layerName)),
      order(order),
      scrollFactorX(scrollFactorX),
      scrollFactorY(scrollFactorY),
      opacity(opacity) {
    alpha = opacity;
    name = this->layerName;
    if (!blendMode.empty()) setBlendModeText(blendMode);
}

void RegularLayer::updatePosition(double x, double y, double) {
    this->x = x * scrollFactorX;
    this->y = y * scrollFactorY;
}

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
