// Script statics: scene layers, the drawing layer, the camera and the screen shake.
#include <cctype>
#include <cmath>
#include <set>

#include "core/Log.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/graphics/G.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

namespace plindex {

namespace {
/// References already reported as unknown: each is logged once.
std::set<std::string>& reported() {
    // Built on first use and kept until the program ends, so entries outlive a scene unless
    // forgetReportedLayers empties the set.
    static std::set<std::string> refs;
    return refs;
}

/// The referenced layer; an unknown one is logged the first time it is named and gives null.
core::Ref<RegularLayer> knownLayer(int refType, const std::string& ref) {
    core::Ref<RegularLayer> l = Script::getLayer(refType, ref);
    // The leading digit keeps the two kinds of reference apart: "3" is stored as "03" for refType
    // 0 and "13" for any other type. insert().second is true only for a new key, which limits the
    // log to one line, and found layers never enter the set.
    if (!l && reported().insert(std::to_string(refType == 0 ? 0 : 1) + ref).second)
        core::log("Script", 1385, "Layer does not exist: " + ref);
    return l;
}

/// Aims the drawing context at a layer's overlays; layers without them change nothing.
void drawOn(const core::Ref<Layer>& layer) {
    Engine* e = Engine::engine.get();
    // Both overlays are required before either target changes, so graphics and canvas never end up
    // on different layers.
    if (!e || !e->g || !layer || !layer->overlay || !layer->bitmapOverlay) return;
    e->g->graphics = layer->overlay->graphicsRef();
    e->g->canvas = layer->bitmapOverlay;
}

/// A layer that must draw: a background layer is a cast error for the calling script.
core::Ref<Layer> drawable(const core::Ref<RegularLayer>& l) {
    // Null passes through and drawOn ignores it, so a missing layer leaves the drawing target
    // alone while a layer of the wrong kind throws.
    if (!l) return nullptr;
    auto layer = std::dynamic_pointer_cast<Layer>(l);
    if (!layer) throw core::CastError("Cannot cast layer " + std::to_string(l->ID) + " to a tile and actor layer");
    return layer;
}
}  // namespace

// After this call, an unknown layer that was already reported is logged again at its next use.
void Script::forgetReportedLayers() {
    reported().clear();
}

core::Ref<RegularLayer> Script::getLayer(int refType, const std::string& ref) {
    return engine ? engine->layerStack.getLayer(refType, ref) : nullptr;
}

void Script::setBlendModeForLayer(int refType, const std::string& ref, const std::string& blendMode) {
    // A missing layer and a background layer both give null here, so neither is logged nor raises
    // an error.
    auto layer = std::dynamic_pointer_cast<Layer>(getLayer(refType, ref));
    if (!layer || !layer->tiles) return;
    std::string name = blendMode;
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast to unsigned char.
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    layer->tiles->blendName = name;
    // Places the tiles again for the current camera once the new name is set. Each offset is cut
    // to a whole pixel: factor 0.5 with cameraX -75 gives -37.5, then -37.
    layer->tiles->setPosition(double(core::truncToInt(layer->scrollFactorX * Engine::cameraX)),
                              double(core::truncToInt(layer->scrollFactorY * Engine::cameraY)));
}

void Script::showTileLayer(int refType, const std::string& ref) {
    if (auto l = knownLayer(refType, ref)) l->alpha = 1;
}

void Script::hideTileLayer(int refType, const std::string& ref) {
    if (auto l = knownLayer(refType, ref)) l->alpha = 0;
}

void Script::fadeTileLayerTo(int refType, const std::string& ref, double alpha, double duration,
                             const core::Value& easing) {
    auto l = knownLayer(refType, ref);
    if (!l) return;
    core::Ref<platform::Tween> t = platform::Tweener::shared().to(l, duration, {{"alpha", alpha}}, true);
    if (t) t->ease(easing.as<platform::Easing>());
}

void Script::transitionToLayer(core::Ref<RegularLayer> layer) {
    // A background layer casts to null and is ignored here, whereas setDrawingLayer throws for it.
    drawOn(std::dynamic_pointer_cast<Layer>(layer));
}

void Script::setDrawingLayer(int refType, const std::string& ref) {
    drawOn(drawable(getLayer(refType, ref)));
}

void Script::setDrawingLayerToActorLayer(core::Ref<Actor> actor) {
    if (!actor || !Engine::engine || !Engine::engine->layerStack.layers) return;
    drawOn(drawable(Engine::engine->layerStack.layers->get(actor->layerID)));
}

void Script::setDrawingLayerToSceneLayer() {
    Engine* e = Engine::engine.get();
    if (!e || !e->g) return;
    if (e->transitionLayer) e->g->graphics = e->transitionLayer->graphicsRef();
    e->g->canvas = e->transitionBitmapLayer;
}

double Script::getScreenX() {
    // The camera is stored scaled and negated; dividing and dropping the sign gives scene pixels.
    // At SCALE 2, cameraX -200 reads as 100.
    return std::fabs(Engine::cameraX / Engine::SCALE);
}

double Script::getScreenY() {
    return std::fabs(Engine::cameraY / Engine::SCALE);
}

double Script::getScreenXCenter() {
    // The screen width is added undivided: screen x 100 and width 640 give 420.
    return getScreenX() + Engine::screenWidth * 0.5;
}

double Script::getScreenYCenter() {
    return getScreenY() + Engine::screenHeight * 0.5;
}

core::Ref<Actor> Script::getCamera() {
    return engine ? engine->camera : nullptr;
}

void Script::startShakingScreen(double intensity, double duration) {
    if (engine) engine->shakeScreen(intensity, duration);
}

void Script::stopShakingScreen() {
    if (engine) engine->stopShakingScreen();
}

int Script::getTopLayer() {
    // Without an engine the answer is 0, which a caller cannot tell from a real position 0.
    return engine ? engine->getTopLayer() : 0;
}

int Script::getBottomLayer() {
    return engine ? engine->getBottomLayer() : 0;
}

int Script::getMiddleLayer() {
    return engine ? engine->getMiddleLayer() : 0;
}

}  // namespace plindex
