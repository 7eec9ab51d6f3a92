/*
 * Assembles a scene layer from a tile layer and five sprites, and moves them with the view. The
 * constructor fixes the stacking by the order in which it adds the children. updatePosition then
 * shifts the layer and its parts, and notes in cameraMoved when the view enters another tile.
 * Parts replaced by name go through setPart, which keeps the display list and the member in step.
 */
#include "engine/models/scene/Layer.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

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
    // The cast matters: std::toupper is undefined for negative values, which a plain char can
    // hold.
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
    // `this->` is needed throughout the body: the parameter of the same name has been moved from
    // or is null, while the member is always set.
    this->tiles->reset();
    this->tiles->blendName = tileBlendName(blendMode);
    // updatePosition divides by these copies of the tile size.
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
    // Tiles move by whole pixels: x = 10.6 with a factor of 0.5 gives 5.3, cut to 5.
    const int xi = core::truncToInt(x * scrollFactorX), yi = core::truncToInt(scrollFactorY * y);
    // The overlays are shifted back by the full, unscaled position, whatever the layer's scroll
    // factor.
    overlay->x = bitmapOverlay->x = -x;
    overlay->y = bitmapOverlay->y = -y;
    tiles->setPosition(-double(xi), -double(yi));
    // Here the position is rounded before scaling, unlike xi: 10.6 becomes 11, then 5.5, then 5.
    this->x = core::truncToInt(std::floor(x + 0.5) * scrollFactorX);
    this->y = core::truncToInt(std::floor(y + 0.5) * scrollFactorY);
    // Tile sizes are game pixels, so they are scaled to match xi and yi. With 32-pixel tiles and
    // SCALE 2, xi = 70 falls in column 70 / 64 = 1.
    const double tw = tileWidth * Engine::SCALE, th = tileHeight * Engine::SCALE;
    // Without a tile size every whole-pixel move counts as crossing a tile.
    const int tx = core::truncToInt(tw > 0 ? xi / tw : xi), ty = core::truncToInt(th > 0 ? yi / th : yi);
    // The flag is raised here but not lowered, so a crossing is kept through later calls that
    // cross nothing.
    cameraMoved = cameraMoved || tx != cameraOldX || ty != cameraOldY;
    cameraOldX = tx;
    cameraOldY = ty;
}

namespace {
/// One of the layer's parts written by name. A part shows as the layer's child, in the place of
/// the part it replaces: the display list then keeps the layer out of its own parts, as it keeps
/// any object out of its descendants, and a part that holds the layer is refused here.
template <class P, core::Ref<P> Layer::*Part>
void setPart(Layer& l, const core::Value& v) {
    core::Ref<P> next = core::ConvOf<core::Ref<P>>::fromParam(v);
    if (!next) throw std::invalid_argument(core::objectNotNull(v));
    core::Ref<P>& part = l.*Part;
    // Writing the present part again must stop here, or the swap below would remove it from the
    // layer.
    if (next == part) return;
    // The walk starts at the layer itself and climbs through its parents, so it catches both the
    // layer and whatever holds it.
    for (const platform::DisplayObject* p = &l; p; p = p->parent())
        if (p == next.get()) throw std::invalid_argument("a layer's part cannot be the layer or hold it");
    const bool shown = part && part->parent() == &l;
    // The new part takes the old one's index, which pushes the old one up by one: at index 3, the
    // new part lands on 3 and the old on 4, then goes. If the old part is not a child of the
    // layer, the new one goes on top.
    l.addChildAt(next, shown ? l.getChildIndex(part) : l.numChildren());
    if (shown && part != next) l.removeChild(part);
    // The member changes last, so an exception from the display list leaves the old part in place.
    part = std::move(next);
}
template <class P, core::Ref<P> Layer::*Part>
core::Value getPart(Layer& l) {
    return core::ConvOf<core::Ref<P>>::to(l.*Part);
}
}  // namespace

// The parts use getPart and setPart instead of plain fields, so that a write by name also updates
// the display list.
VOSTRIK_REGISTER(Layer, "com.plindex.models.scene.Layer", "com.plindex.models.scene.layers.RegularLayer") {
    c.constructor<int, std::string, int, double, double, double, std::string, core::Ref<TileLayer>>()
        .custom("tiles", &getPart<TileLayer, &Layer::tiles>, &setPart<TileLayer, &Layer::tiles>)
        .custom("underActors", &getPart<platform::Sprite, &Layer::underActors>,
                &setPart<platform::Sprite, &Layer::underActors>)
        .custom("overActors", &getPart<platform::Sprite, &Layer::overActors>,
                &setPart<platform::Sprite, &Layer::overActors>)
        .custom("actorContainer", &getPart<platform::Sprite, &Layer::actorContainer>,
                &setPart<platform::Sprite, &Layer::actorContainer>)
        .custom("overlay", &getPart<platform::Sprite, &Layer::overlay>, &setPart<platform::Sprite, &Layer::overlay>)
        .custom("bitmapOverlay", &getPart<platform::Sprite, &Layer::bitmapOverlay>,
                &setPart<platform::Sprite, &Layer::bitmapOverlay>)
        .field("color", &Layer::color)
        .field("drawnOn", &Layer::drawnOn)
        .field("cameraMoved", &Layer::cameraMoved)
        .field("cameraOldX", &Layer::cameraOldX)
        .field("cameraOldY", &Layer::cameraOldY);
}

}  // namespace plindex
