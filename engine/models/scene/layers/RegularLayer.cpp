#include "engine/models/scene/layers/RegularLayer.h"

#include <stdexcept>
#include <string>

#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectTable.h"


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
        // The scene's layer stack files a layer under its ID, and the actors on it name it by it:
        // a layer the running scene holds keeps its ID.
        .followed("ID", &RegularLayer::ID,
                  [](RegularLayer& l, int ID) {
                      const auto& layers = Engine::engine ? Engine::engine->layerStack.layers : nullptr;
                      if (ID != l.ID && layers &&
                          holdsEntry<core::Ref<RegularLayer>>(*layers, l.ID,
                                                              std::static_pointer_cast<RegularLayer>(l.shared_from_this())))
                          throw std::invalid_argument("a layer of the scene keeps its ID " + std::to_string(l.ID) +
                                                      ": the scene's tables and its actors name it by it");
                      l.ID = ID;
                  })
        .field("layerName", &RegularLayer::layerName)
        .field("order", &RegularLayer::order)
        .field("scrollFactorX", &RegularLayer::scrollFactorX)
        .field("scrollFactorY", &RegularLayer::scrollFactorY)
        .field("opacity", &RegularLayer::opacity)
        .method<&RegularLayer::updatePosition>("updatePosition");
}

}  // namespace plindex
