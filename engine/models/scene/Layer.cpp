#include "engine/models/scene/Layer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/models/scene/TileLayer.h"

namespace plindex {

Layer::Layer(int ID, std::string layerName, int order, double scrollFactorX, double scrollFactorY,
             double opacity, const std::string& blendMode, core::Ref<TileLayer> tiles)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      tiles(tiles ? std::move(tiles) : std::make_shared<TileLayer>()),
      actorContainer(std::make_shared<platform::Sprite>()),
      overlay(std::make_shared<platform::Sprite>()),
      bitmapOverlay(std::make_shared<platform::Sprite>()) {
    addChild(actorContainer);
    addChild(overlay);
    addChild(bitmapOverlay);
}

void Layer::updatePosition(double x, double y, double elapsedTime) {
    RegularLayer::updatePosition(x, y, elapsedTime);
    const double tw = tileWidth * Engine::SCALE, th = tileHeight * Engine::SCALE;
    auto cell = [](double v, double size) { return size > 0 ? std::floor(v / size) : v; };
    if (cell(this->x, tw) != cell(cameraOldX, tw) || cell(this->y, th) != cell(cameraOldY, th))
        cameraMoved = true;
    cameraOldX = this->x;
    cameraOldY = this->y;
}

VOSTRIK_REGISTER(Layer, "com.plindex.models.scene.Layer", "com.plindex.models.scene.layers.RegularLayer") {
    c.constructor<int, std::string, int, double, double, double, std::string, core::Ref<TileLayer>>()
        .field("tiles", &Layer::tiles)
        .field("actorContainer", &Layer::actorContainer)
        .field("overlay", &Layer::overlay)
        .field("bitmapOverlay", &Layer::bitmapOverlay)
        .field("color", &Layer::color)
        .field("drawnOn", &Layer::drawnOn)
        .field("cameraMoved", &Layer::cameraMoved)
        .field("cameraOldX", &Layer::cameraOldX)
        .field("cameraOldY", &Layer::cameraOldY);
}

}  // namespace plindex
