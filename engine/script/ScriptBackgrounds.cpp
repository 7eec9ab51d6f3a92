// Script statics: the colour layer and the scene's background layers.
#include "core/Array.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/background/ColorBackground.h"
#include "engine/models/background/GradientBackground.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

namespace plindex {

// setColorBackground compares its arguments with TRANSPARENT, while kNoColor is a separate
// constant with the same meaning for callers. If one were changed alone, "no colour" would be
// drawn as a real colour, so the build stops instead.
static_assert(kNoColor == ColorBackground::TRANSPARENT);

namespace {
// Null both for an unknown reference and for a layer of another kind, so callers need just one
// test before they touch the layer.
core::Ref<BackgroundLayer> backgroundLayer(int refType, const std::string& ref) {
    return std::dynamic_pointer_cast<BackgroundLayer>(Script::getLayer(refType, ref));
}

/// A background layer of the given name and order at the next free layer ID, with no scroll.
core::Ref<BackgroundLayer> newBackgroundLayer(const std::string& layerName, int order, int resourceID) {
    // The engine is used untested, so callers must check it first. The layer is only built here:
    // it joins the scene when the caller hands it to insertLayer.
    return std::make_shared<BackgroundLayer>(Script::engine->layerStack.getNextLayerID(), layerName, order, 0, 0, 1,
                                             "normal", resourceID, false);
}
}  // namespace

void Script::setColorBackground(int color, int second) {
    if (!engine || !engine->colorLayer) return;
    // The old drawing is wiped before the colour is looked at, so TRANSPARENT needs no more work
    // and the function can return right after.
    engine->colorLayer->graphics().clear();
    if (color == ColorBackground::TRANSPARENT) return;
    // A second colour of TRANSPARENT means a plain fill with the first; with two real colours a
    // gradient is made.
    if (second == ColorBackground::TRANSPARENT)
        engine->setColorBackground(std::make_shared<ColorBackground>(color));
    else
        engine->setColorBackground(std::make_shared<GradientBackground>(color, second));
}

void Script::setScrollSpeedForBackground(int refType, const std::string& ref, double x, double y) {
    if (!engine) return;
    // Only this static reads ID "-1" as every background layer.
    if (refType == 0 && ref == "-1") {
        // Entries that are not background layers are passed over, and a missing list means there
        // is nothing to set.
        if (engine->layerStack.backgroundLayers)
            for (const core::Value& v : engine->layerStack.backgroundLayers->items)
                if (auto l = v.as<BackgroundLayer>()) l->setScrollSpeed(x, y);
        return;
    }
    if (auto l = backgroundLayer(refType, ref)) l->setScrollSpeed(x, y);
}

void Script::setScrollFactorForLayer(int refType, const std::string& ref, double x, double y) {
    core::Ref<RegularLayer> l = getLayer(refType, ref);
    // Background layers take the factor through their setter, plain layers through their two
    // fields. An unknown reference or another kind of layer matches neither branch and nothing
    // changes.
    if (auto bg = std::dynamic_pointer_cast<BackgroundLayer>(l)) {
        bg->setScrollFactor(x, y);
    } else if (auto layer = std::dynamic_pointer_cast<Layer>(l)) {
        layer->scrollFactorX = x;
        layer->scrollFactorY = y;
    }
}

void Script::changeBackground(int refType, const std::string& ref, const std::string& name) {
    // The last image background of that name in the game data's order.
    core::Ref<ImageBackground> candidate;
    const core::Ref<core::Array> all = Data::get()->getResourcesOfType(&ImageBackground::staticClass());
    for (const core::Value& v : all->items)
        if (auto bg = v.as<ImageBackground>(); bg && bg->name == name) candidate = bg;
    // An unknown name leaves the layer with the picture it already shows.
    if (!candidate) return;
    if (auto l = backgroundLayer(refType, ref)) l->reload(candidate->ID);
}

void Script::changeBackgroundImage(int refType, const std::string& ref, core::Ref<platform::BitmapData> image) {
    if (!image) return;
    if (auto l = backgroundLayer(refType, ref)) l->setImage(std::move(image));
}

void Script::addBackground(const std::string& name, const std::string& layerName, int order) {
    if (!engine) return;
    // The lookup is by resource name, and the two checks below log separate messages, so the log
    // tells a misspelt name from a resource of the wrong kind.
    const core::Ref<Resource> r = Data::get()->resourceMap->get(name).as<Resource>();
    if (!r) {
        core::log("Script", 0, "addBackground: no resource named \"" + name + "\"");
        return;
    }
    if (!std::dynamic_pointer_cast<ImageBackground>(r)) {
        core::log("Script", 0, "addBackground: resource \"" + name + "\" is no image background");
        return;
    }
    core::Ref<BackgroundLayer> layer = newBackgroundLayer(layerName, order, r->ID);
    // Loading comes before insertion: if it throws, the layer stack has not been touched. The same
    // order is kept in addBackgroundFromImage.
    layer->load();
    engine->layerStack.insertLayer(layer, order);
}

void Script::addBackgroundFromImage(core::Ref<platform::BitmapData> image, bool tiled, const std::string& layerName,
                                    int order) {
    if (!engine) return;
    if (!image) {
        core::log("Script", 0, "addBackgroundFromImage: no image");
        return;
    }
    // No resource stands behind this layer, so -1 takes the place of the resource ID, and the
    // picture comes from loadFromImg instead of load.
    core::Ref<BackgroundLayer> layer = newBackgroundLayer(layerName, order, -1);
    layer->loadFromImg(std::move(image), tiled);
    engine->layerStack.insertLayer(layer, order);
}

void Script::removeBackground(int refType, const std::string& ref) {
    if (!engine) return;
    // A reference to a layer that is not a background gives null here, so this static cannot
    // remove the scene's other layers.
    if (auto l = backgroundLayer(refType, ref)) engine->layerStack.removeLayer(l);
}

}  // namespace plindex
