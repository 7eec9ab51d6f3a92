#include "engine/models/scene/Layer.h"

#include <cctype>
#include <cmath>

#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/graphics/BlendModes.h"
#include "engine/models/scene/TileLayer.h"
#include "platform/display/BlendMode.h"

namespace plindex {

namespace {
/// The tile layer's name of a data blend-mode name ("add" draws as "ADD"); unknown: "NORMAL".
std::string tileBlendName(const std::string& blendMode) {
    const auto mode = BlendModes::get(blendMode);
    std::string name = mode ? platform::blendModeName(*mode) : "normal";
    for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return name;
}
}  // namespace

Layer::Layer(int ID, std::string layerName, int order, double scrollFactorX, double scrollFactorY,
             double opacity, const std::string& blendMode, core::Ref<TileLayer> tiles)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      tiles(tiles ? std::move(tiles) : std::make_shared<TileLayer>(ID, order, nullptr, 0, 0)),
      underActors(std::make_shared<platform::Sprite>()),
      overActors(std::make_shared<platform::Sprite>()),
      actorContainer(std::make_shared<platform::Sprite>()),
      overlay(std::make_shared<platform::Sprite>()),
      bitmapOverlay(std::make_shared<platform::Sprite>()) {
    this->tiles->reset();
    this->tiles->blendName = tileBlendName(blendMode);
    tileWidth = this->tiles->tileWidth;
    tileHeight = this->tiles->tileHeight;
    addChild(this->tiles);
    addChild(underActors);
    addChild(actorContainer);
    addChild(overActors);
    addChild(overlay);
    addChild(bitmapOverlay);
}

void Layer::updatePosition(double x, double y, double) {
    const int xi = core::truncToInt(x * scrollFactorX), yi = core::truncToInt(scrollFactorY * y);
    overlay->x = bitmapOverlay->x = -x;
    overlay->y = bitmapOverlay->y = -y;
    tiles->setPosition(-xi, -yi);
    this->x = core::truncToInt(std::floor(x + 0.5) * scrollFactorX);
    this->y = core::truncToInt(std::floor(y + 0.5) * scrollFactorY);
    const double tw = tileWidth * Engine::SCALE, th = tileHeight * Engine::SCALE;
    // Without a tile size every whole-pixel move counts as crossing a tile.
    const int tx = core::truncToInt(tw > 0 ? xi / tw : xi), ty = core::truncToInt(th > 0 ? yi / th : yi);
    cameraMoved = cameraMoved || tx != cameraOldX || ty != cameraOldY;
    cameraOldX = tx;
    cameraOldY = ty;
}

VOSTRIK_REGISTER(Layer, "com.plindex.models.scene.Layer", "com.plindex.models.scene.layers.RegularLayer") {
    c.constructor<int, std::string, int, double, double, double, std::string, core::Ref<TileLayer>>()
        .field("tiles", &Layer::tiles)
        .field("underActors", &Layer::underActors)
        .field("overActors", &Layer::overActors)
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
