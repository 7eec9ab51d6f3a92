#include "engine/core/LayerStack.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/core/ActorTables.h"
#include "engine/core/Engine.h"
#include "engine/graphics/G.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "engine/utils/Utils.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

namespace plindex {

namespace {
template <class F>
void forEachInteractive(const core::Ref<core::Array>& layers, F&& f) {
    if (!layers) return;
    for (const core::Value& v : layers->items)
        if (auto l = v.as<Layer>()) f(*l);
}

/// Notes the draw positions of the back-most, the middle and the front-most tile layer while the
/// tile layers are visited back to front. The middle one is the k-th from the back, k = count / 2.
struct TileLayerPositions {
    LayerStack& stack;
    int count;
    int k = 0;
    void visit(int position) {
        if (k == 0) stack.bottomLayer = position;
        if (k == count / 2) stack.middleLayer = position;
        stack.topLayer = position;
        ++k;
    }
};
}  // namespace

LayerStack::LayerStack() = default;
LayerStack::~LayerStack() = default;

void LayerStack::beginScene() {
    actorsPerLayer = core::IntMap::make();
    dynamicTiles = core::StrMap::make();
    animatedTiles = core::Array::make();
}

void LayerStack::build(IntTableRef<RegularLayer> sceneLayers, core::Ref<core::Array> sceneAnimatedTiles) {
    // Kept also when the scene has none: tiles placed at run time may animate.
    animatedTiles = sceneAnimatedTiles ? std::move(sceneAnimatedTiles) : core::Array::make();
    if (animatedTiles)
        for (const core::Value& v : animatedTiles->items)
            if (auto t = v.as<Tile>()) {
                t->currFrame = 0;
                t->currTime = 0;
            }
    layers = sceneLayers ? std::move(sceneLayers) : std::make_shared<ObjectTable<RegularLayer>>();
    layersToDraw = core::IntMap::make();
    layersByName = core::StrMap::make();
    interactiveLayers = core::Array::make();
    backgroundLayers = core::Array::make();

    int highest = -1;
    core::IntTable<core::Ref<RegularLayer>> byOrder;
    layers->forEach([&](int32_t, const core::Ref<RegularLayer>& l) {
        if (!l) return;
        highest = std::max(highest, l->order);
        byOrder.remove(l->order);
        byOrder.set(l->order, l);
        layersByName->set(l->layerName, core::Value(l));
        if (std::dynamic_pointer_cast<Layer>(l))
            interactiveLayers->push(core::Value(l));
        else if (std::dynamic_pointer_cast<BackgroundLayer>(l))
            backgroundLayers->push(core::Value(l));
    });
    // The scene data gives order 0 to the front-most layer; drawing order 0 is the back-most. A
    // gap in the orders leaves its draw position empty, and a layer below order 0 is not drawn.
    // Only the orders in use are visited: one a file wrote may be as large as an int.
    std::vector<std::pair<int, core::Ref<RegularLayer>>> drawn;  // draw position, layer
    byOrder.forEach([&](int32_t order, const core::Ref<RegularLayer>& l) {
        if (order >= 0) drawn.emplace_back(highest - order, l);
    });
    std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, l] : drawn) {
        l->order = d;
        replaceKey(*layersToDraw, d, core::Value(l));
    }
    TileLayerPositions positions{*this, interactiveLayers->length()};
    for (const auto& [d, l] : drawn) {
        if (auto bg = std::dynamic_pointer_cast<BackgroundLayer>(l)) {
            bg->load();
            master->addChild(bg);
        } else if (auto layer = std::dynamic_pointer_cast<Layer>(l)) {
            positions.visit(d);
            master->addChild(layer);
            replaceKey(*actorsPerLayer, layer->ID, core::Value(layer->actorContainer));
            defaultGroup = layer->actorContainer;
            if (Engine::NO_PHYSICS && layer->tiles) layer->tiles->mountGrid();
        }
    }
    if (!defaultGroup) {
        auto plain = std::make_shared<RegularLayer>(0, "", 0, 1, 1, 1, "normal");
        defaultGroup = plain;
        master->addChild(plain);
    }
}

void LayerStack::emptyDisplay() {
    if (master) Utils::removeAllChildren(master);
    if (actorsPerLayer)
        actorsPerLayer->table.forEach([](int32_t, const core::Value& v) {
            if (auto c = v.as<platform::DisplayObjectContainer>()) Utils::removeAllChildren(c);
        });
}

void LayerStack::clearTileBitmaps() {
    forEachInteractive(interactiveLayers, [](Layer& l) {
        if (l.tiles) l.tiles->clearBitmap();
    });
}

void LayerStack::endScene() {
    layers = nullptr;
    layersByName = nullptr;
    interactiveLayers = nullptr;
    backgroundLayers = nullptr;
    actorsPerLayer = nullptr;
    layersToDraw = nullptr;
    dynamicTiles = nullptr;
    animatedTiles = nullptr;
}

void LayerStack::removeActorFromLayer(Actor& a, int layerID) {
    core::Ref<platform::DisplayObjectContainer> container;
    if (actorsPerLayer) container = actorsPerLayer->table.get(layerID).as<platform::DisplayObjectContainer>();
    if (!container) {
        core::log("Engine", 1955, "Layer ID: " + std::to_string(layerID) + " does not exist");
        core::log("Engine", 1956, "Assuming default group");
        container = defaultGroup;
    }
    if (container && a.parent() == container.get())
        container->removeChild(std::static_pointer_cast<platform::DisplayObject>(a.shared_from_this()));
}

void LayerStack::moveActorToLayer(Actor& a, int layerID) {
    core::Ref<platform::DisplayObjectContainer> container;
    if (actorsPerLayer) container = actorsPerLayer->table.get(layerID).as<platform::DisplayObjectContainer>();
    if (!container) {
        core::log("Engine", 1973, "Layer ID: " + std::to_string(layerID) + " does not exist");
        core::log("Engine", 1974, "Putting actor inside default group");
        container = defaultGroup;
    }
    if (container) container->addChild(std::static_pointer_cast<platform::DisplayObject>(a.shared_from_this()));
    a.layerID = layerID;
}

int LayerStack::layerIDAt(int position) const {
    auto l = layersToDraw ? layersToDraw->table.get(position).as<RegularLayer>() : nullptr;
    return l ? l->ID : -1;
}

core::Ref<RegularLayer> LayerStack::getLayer(int refType, const std::string& ref) const {
    if (refType == 0) {
        if (!layers) return nullptr;
        return layers->get(int(readID(ref)));
    }
    return layersByName ? layersByName->get(ref).as<RegularLayer>() : nullptr;
}

long LayerStack::readID(const std::string& ref) {
    const char* text = ref.c_str();
    while (*text == ' ' || *text == '\t') ++text;
    return (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? std::strtol(text + 2, nullptr, 16)
                                                                : std::strtol(text, nullptr, 10);
}

namespace {
/// The actor leaves its layer for the actor layer `target`.
void relocate(LayerStack& stack, Actor& a, int target) {
    stack.removeActorFromLayer(a, a.layerID);
    a.layerID = target;
    stack.moveActorToLayer(a, target);
}
}  // namespace

void LayerStack::moveToLayer(Actor& a, int refType, const std::string& ref) {
    auto target = std::dynamic_pointer_cast<Layer>(getLayer(refType, ref));
    if (target && target->ID != a.layerID) relocate(*this, a, target->ID);
}

void LayerStack::bringToFront(Actor& a) {
    auto l = layersToDraw ? layersToDraw->table.get(topLayer).as<RegularLayer>() : nullptr;
    relocate(*this, a, l ? l->ID : a.layerID);
}

void LayerStack::sendToBack(Actor& a) {
    auto l = layersToDraw ? layersToDraw->table.get(bottomLayer).as<RegularLayer>() : nullptr;
    relocate(*this, a, l ? l->ID : a.layerID);
}

namespace {
void step(LayerStack& stack, Actor& a, int direction) {
    core::Ref<RegularLayer> own = stack.layers ? stack.layers->get(a.layerID) : nullptr;
    if (!own || !stack.layersToDraw) return;
    for (int p = own->order + direction; stack.layersToDraw->table.exists(p); p += direction)
        if (auto l = stack.layersToDraw->table.get(p).as<Layer>()) {
            relocate(stack, a, l->ID);
            return;
        }
}
}  // namespace

void LayerStack::bringForward(Actor& a) {
    step(*this, a, +1);
}

void LayerStack::sendBackward(Actor& a) {
    step(*this, a, -1);
}

int LayerStack::getNumberOfActorsWithinLayer(int refType, const std::string& ref) const {
    auto l = std::dynamic_pointer_cast<Layer>(getLayer(refType, ref));
    return l && l->actorContainer ? l->actorContainer->numChildren() : 0;
}

int LayerStack::getNumberOfLayers() const {
    return master ? master->numChildren() : 0;
}

int LayerStack::getOrderOfLayer(int refType, const std::string& ref) const {
    core::Ref<RegularLayer> l = getLayer(refType, ref);
    return l ? l->order : -1;
}

void LayerStack::moveLayerToOrder(int refType, const std::string& ref, int order) {
    core::Ref<RegularLayer> l = getLayer(refType, ref);
    if (!l || !master || l->parent() != master.get()) return;
    order = std::clamp(order, 0, master->numChildren() - 1);
    if (l->order == order) return;
    master->setChildIndex(l, order);
    refreshLayers();
}

void LayerStack::setScrollFactor(int layerID, double x, double y) {
    if (!layers) return;
    if (core::Ref<RegularLayer> l = layers->get(layerID)) {
        l->scrollFactorX = x;
        l->scrollFactorY = y;
    }
}

int LayerStack::getNextLayerID() const {
    int highest = -1;
    if (layers)
        for (const core::Ref<RegularLayer>& l : layers->values())
            if (l) highest = std::max(highest, l->ID);
    return highest + 1;
}

void LayerStack::insertLayer(core::Ref<RegularLayer> layer, int order) {
    if (!layer || !master) return;
    // The next layer ID counts on from the highest: it stays where that keeps to an int.
    if (layer->ID > ActorTables::kHighestID)
        throw std::out_of_range("a layer of the scene has an ID of at most " + std::to_string(ActorTables::kHighestID) +
                                ", not " + std::to_string(layer->ID));
    master->addChildAt(layer, order);
    if (std::dynamic_pointer_cast<BackgroundLayer>(layer)) {
        if (backgroundLayers) backgroundLayers->push(core::Value(layer));
    } else if (auto l = std::dynamic_pointer_cast<Layer>(layer)) {
        if (interactiveLayers) interactiveLayers->push(core::Value(layer));
        // Actors moved onto the new layer by its ID go into its own container.
        if (actorsPerLayer) replaceKey(*actorsPerLayer, l->ID, core::Value(l->actorContainer));
    }
    if (layers) layers->set(layer->ID, layer);
    if (layersByName) layersByName->set(layer->layerName, core::Value(layer));
    refreshLayers();
}

void LayerStack::removeLayer(core::Ref<RegularLayer> layer) {
    if (!layer) return;
    if (master && layer->parent() == master.get()) master->removeChild(layer);
    core::Ref<core::Array> list =
        std::dynamic_pointer_cast<BackgroundLayer>(layer) ? backgroundLayers : interactiveLayers;
    if (list) list->remove(core::Value(layer));
    // Only this layer's own entries: another layer may share its ID or name.
    if (layers && layers->get(layer->ID) == layer) layers->remove(layer->ID);
    if (layersByName && layersByName->get(layer->layerName).object() == layer) layersByName->remove(layer->layerName);
    refreshLayers();
}

void LayerStack::refreshLayers() {
    if (!master || !layersToDraw) return;
    const int n = master->numChildren();
    TileLayerPositions positions{*this, interactiveLayers ? interactiveLayers->length() : 0};
    for (int i = 0; i < n; ++i) {
        auto layer = std::dynamic_pointer_cast<RegularLayer>(master->getChildAt(i));
        if (!layer) throw core::CastError("a child of the layer container is no layer");
        replaceKey(*layersToDraw, i, core::Value(layer));
        layer->order = i;
        if (std::dynamic_pointer_cast<Layer>(layer)) positions.visit(i);
    }
    // Positions past the last layer hold nothing any more.
    for (int32_t key : layersToDraw->table.keys())
        if (key >= n) layersToDraw->table.remove(key);
}

void LayerStack::updateAnimatedTiles(double dt) {
    if (!animatedTiles) return;
    const int n = animatedTiles->length();
    for (int i = 0; i < n; ++i)
        if (auto t = animatedTiles->get(i).as<Tile>()) {
            t->update(dt);
            tileUpdated = tileUpdated || t->updateSource;
        }
}

void LayerStack::followCamera(double dt) {
    if (!layers) return;
    layers->forEach([dt](int32_t, const core::Ref<RegularLayer>& l) {
        if (l) l->updatePosition(Engine::cameraX, Engine::cameraY, dt);
    });
}

void LayerStack::clearOverlays() {
    forEachInteractive(interactiveLayers, [](Layer& l) {
        l.overlay->graphics().clear();
        l.bitmapOverlay->graphics().clear();
    });
}

bool LayerStack::aimAtActorLayer(G& g, Actor& a) {
    auto layer = layers ? std::dynamic_pointer_cast<Layer>(layers->get(a.layerID)) : nullptr;
    if (!layer) return false;
    layer->drawnOn = true;
    g.graphics = layer->overlay->graphicsRef();
    g.canvas = layer->bitmapOverlay;
    g.translateToActor(std::static_pointer_cast<Actor>(a.shared_from_this()));
    g.resetGraphicsSettings();
    return true;
}

void LayerStack::redrawTiles() {
    forEachInteractive(interactiveLayers, [this](Layer& l) {
        if ((l.cameraMoved || tileUpdated) && l.tiles)
            l.tiles->draw(core::truncToInt(l.scrollFactorX * Engine::cameraX),
                          core::truncToInt(l.scrollFactorY * Engine::cameraY));
        l.cameraMoved = false;
    });
    tileUpdated = false;
}

}  // namespace plindex
