/*
 * Carries out the engine's work on input, tweens, physics, scene content and the display through
 * free functions that mostly take the Engine and change its members or static state.
 * createDisplayLayers should run before createWorld, since the physics debug drawer draws into the
 * debug layer made there. Within a scene, stepPhysics advances the world, updateAnimatedTiles and
 * updateLayerPositions prepare the layers, and redrawTileLayers repaints those that changed.
 * Script drawing goes through the engine's single G context, which aimAtActorLayer and
 * aimAtTransitionLayer point at a target before use. Many functions do nothing when the object
 * they need is absent, but destroyWorldContents and the two aiming functions rely on the world or
 * the context being there.
 */
#include "engine/core/EngineServices.h"

#include <cmath>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "engine/core/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/G.h"
#include "engine/input/Input.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/utils/Utils.h"
#include "physics/collision/P2AABB.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "platform/app/FrameStats.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

namespace plindex::services {

// ---- input ----

Mouse mouse() {
    // Returns a copy of the values at this moment, so a caller holding it does not see later input
    // changes.
    return Mouse{Input::mouseX, Input::mouseY, Input::mouseDown, Input::mousePressed, Input::mouseReleased};
}
void inputUpdate() {
    Input::update();
}
void inputEnable() {
    Input::enable();
}
void inputDefine(const std::string& control, std::vector<int> keys) {
    // The keys are always passed as a list, even when there is just one.
    auto list = core::Array::make();
    for (int k : keys) list->push(core::Value(k));
    Input::define(control, core::Value(list));
}
bool inputPressed(const std::string& control) {
    return Input::pressed(core::Value(control));
}
bool inputReleased(const std::string& control) {
    return Input::released(core::Value(control));
}
void setMousePress(int x, int y) {
    Script::mpx = x;
    Script::mpy = y;
}
void setMouseRelease(int x, int y) {
    Script::mrx = x;
    Script::mry = y;
}

// ---- tweens ----

void advanceTweens() {
    platform::Tweener::shared().update();
}

void clearTweens() {
    platform::Tweener::shared().clear();
}

void setTweenClock(std::function<double()> clock) {
    platform::Tweener::shared().setClock(std::move(clock));
}

// ---- physics ----

void setPhysicsScreenBounds(Engine& e) {
    physics::P2AABB* box = e.world ? e.world->getScreenBounds() : nullptr;
    if (!box) return;
    const double ps = Engine::physicsScale;
    // The camera offset is first unscaled and its sign dropped. With cameraX -600, SCALE 1.5,
    // paddingLeft 50 and physicsScale 10, the lower edge is (400 - 50) / 10 = 35.
    box->lowerBound.x = (std::fabs(Engine::cameraX / Engine::SCALE) - Engine::paddingLeft) / ps;
    box->lowerBound.y = (std::fabs(Engine::cameraY / Engine::SCALE) - Engine::paddingTop) / ps;
    // The left padding is added back because the lower edge has already moved out by it.
    // Continuing with a screen width of 640 and 50 of padding on each side, the upper edge is 35 +
    // 740 / 10 = 109, which is (400 + 640 + 50) / 10.
    box->upperBound.x =
        box->lowerBound.x + (Engine::paddingRight + Engine::screenWidth + Engine::paddingLeft) / ps;
    box->upperBound.y =
        box->lowerBound.y + (Engine::screenHeight + Engine::paddingBottom + Engine::paddingTop) / ps;
}

void stepPhysics(Engine& e) {
    if (!e.world) return;
    // The step length is fixed and does not depend on the time elapsed, so the caller decides how
    // many steps a frame gets.
    e.world->step(0.01, 3, 3);
    // Forces applied by scripts must not carry over into the next step, so they have to be applied
    // anew for each one.
    e.world->clearForces();
    if (Engine::DEBUG_DRAW) e.world->drawDebugData();
}

bool bodyActive(const Actor& a) {
    // An actor without a body counts as inactive.
    return a.body && a.body->isActive();
}

void createWorld(Engine& e) {
    // The engine owns this box and the world receives only a bare pointer to it, so screenBounds_
    // must live as long as the world uses it. It starts at the screen size in physics units: 640
    // pixels at a physicsScale of 10 give 64.
    e.screenBounds_ = std::make_shared<physics::P2AABB>();
    e.screenBounds_->upperBound.x = Engine::screenWidth / Engine::physicsScale;
    e.screenBounds_->upperBound.y = Engine::screenHeight / Engine::physicsScale;
    e.world = std::make_shared<physics::P2World>(physics::P2Vec2(e.gravityX, e.gravityY), false);
    // These two settings are static, so they apply to every world and not just the one made here.
    physics::P2World::m_continuousPhysics = false;
    physics::P2World::m_warmStarting = true;
    e.world->setScreenBounds(e.screenBounds_.get());
    // The drawer is held by a static member of Engine while the world gets a bare pointer, so it
    // must not be replaced while a world still draws with it.
    Engine::debugDrawer = std::make_shared<physics::P2DebugDraw>();
    Engine::debugDrawer->setSprite(debugGraphicsOf(e));
    Engine::debugDrawer->setLineThickness(3.0);
    Engine::debugDrawer->setDrawScale(Engine::SCALE * 10.0);
    // With a fill alpha of 0, shapes show as outlines only.
    Engine::debugDrawer->setFillAlpha(0);
    Engine::debugDrawer->setFlags(physics::P2DebugDraw::e_shapeBit | physics::P2DebugDraw::e_jointBit);
    e.world->setDebugDraw(Engine::debugDrawer.get());
}

void destroyWorldContents(Engine& e) {
    // The world is used without a null check, so callers must make sure there is one. Joints go
    // before bodies because each joint refers to the bodies it connects.
    physics::P2World& w = *e.world;
    physics::P2Body* body = w.getBodyList();
    // Each successor is read before its predecessor is destroyed, and an actor whose body is
    // destroyed here forgets it, so that destroying the actor later cannot destroy it again.
    for (physics::P2Joint* j = w.getJointList(); j;) {
        physics::P2Joint* next = j->getNext();
        w.destroyJoint(j);
        j = next;
    }
    while (body) {
        physics::P2Body* next = body->getNext();
        // User data that is null or not an Actor gives a null owner here, and such a body is
        // simply destroyed.
        if (auto* owner = dynamic_cast<Actor*>(body->getUserData())) owner->body = nullptr;
        w.destroyBody(body);
        body = next;
    }
}

void releaseBody(Engine& e, Actor& a) {
    if (!a.body) return;
    // The back link is cut before the lock is checked. A body left in a stepping world then no
    // longer points at the actor, and destroyWorldContents later destroys it without touching an
    // actor that may be gone.
    a.body->setUserData(nullptr);
    if (e.world && !e.world->isLocked()) e.world->destroyBody(a.body);
    a.body = nullptr;
}

void clearDebugDrawing() {
    if (Engine::debugDrawer && Engine::debugDrawer->getSprite()) Engine::debugDrawer->getSprite()->clear();
}

// ---- scene content ----

void clearLastCreated() {
    Script::lastCreatedActor = nullptr;
    Script::lastCreatedJoint = core::Value();
    Script::lastCreatedRegion = core::Value();
    Script::lastCreatedTerrainRegion = core::Value();
}
// Regions arrive with their own subsystem; the engine makes none yet.
void updateRegion(Region&, double) {}
void updateAnimations(double dt) {
    Animation::updateAll(dt);
}
void updateAnimatedTiles(Engine& e, double dt) {
    if (!e.animatedTiles) return;
    // The length is read once, so tiles added during the walk wait for the next update.
    const int n = e.animatedTiles->length();
    for (int i = 0; i < n; ++i)
        if (auto t = e.animatedTiles->get(i).as<Tile>()) {
            t->update(dt);
            // One changed tile is enough to set the flag, and a later unchanged tile cannot clear
            // it again. redrawTileLayers then repaints every interactive layer that has tiles.
            e.tileUpdated = e.tileUpdated || t->updateSource;
        }
}

void updateLayerPositions(Engine& e, double dt) {
    if (!e.layers) return;
    e.layers->forEach([dt](int32_t, const core::Ref<RegularLayer>& l) {
        if (l) l->updatePosition(Engine::cameraX, Engine::cameraY, dt);
    });
}

// ---- display ----

namespace {
platform::Graphics* graphicsOf(const core::Ref<platform::Sprite>& s) {
    return s ? &s->graphics() : nullptr;
}

/// The debug layer's vector graphics as the physics' debug drawer draws into them.
class DebugGraphics : public physics::P2DebugGraphics {
public:
    // Holding a shared reference keeps the debug layer's sprite alive for as long as the drawer
    // may draw into it.
    explicit DebugGraphics(core::Ref<platform::Sprite> sprite) : sprite_(std::move(sprite)) {}
    void clear() override { g().clear(); }
    void lineStyle(double thickness, int color, double alpha) override {
        g().lineStyle(thickness, uint32_t(color), alpha);
    }
    void moveTo(double x, double y) override { g().moveTo(x, y); }
    void lineTo(double x, double y) override { g().lineTo(x, y); }
    void drawCircle(double x, double y, double radius) override { g().drawCircle(x, y, radius); }
    void beginFill(int color, double alpha) override { g().beginFill(uint32_t(color), alpha); }
    void endFill() override { g().endFill(); }

private:
    platform::Graphics& g() { return sprite_->graphics(); }
    core::Ref<platform::Sprite> sprite_;
};
}  // namespace

physics::P2DebugGraphics* debugGraphicsOf(Engine& e) {
    if (!e.debugLayer) return nullptr;
    auto g = std::make_shared<DebugGraphics>(e.debugLayer);
    // The caller gets a bare pointer, so the engine must keep the owning reference; without it the
    // object would be gone as soon as this function returned. A further call replaces the object
    // and ends the life of the earlier one.
    e.debugGraphics_ = g;
    return g.get();
}

void bindRoot(Engine& e) {
    // The shader layer is made even without a root, but it is only attached by addShaderLayer, so
    // the moment of that call decides its place among the root's children.
    e.shaderLayer = std::make_shared<platform::Sprite>();
    if (!e.root) return;
    e.root->mouseChildren = false;
    e.root->mouseEnabled = false;
    Engine::screenScaleX = e.root->scaleX;
    Engine::screenScaleY = e.root->scaleY;
    Engine::screenOffsetX = core::truncToInt(e.root->x);
    Engine::screenOffsetY = core::truncToInt(e.root->y);
}

void addShaderLayer(Engine& e) {
    if (e.root) e.root->addChild(e.shaderLayer);
}

void createDisplayLayers(Engine& e) {
    e.colorLayer = std::make_shared<platform::Shape>();
    e.master = std::make_shared<platform::Sprite>();
    e.hudLayer = std::make_shared<platform::Sprite>();
    e.transitionLayer = std::make_shared<platform::Sprite>();
    e.transitionBitmapLayer = std::make_shared<platform::Sprite>();
    e.debugLayer = std::make_shared<platform::Sprite>();
    // The layers exist even when there is no root, so other code can use them without a display.
    if (!e.root) return;
    // Children are drawn in the order they are added, so this runs from back to front: colour,
    // game, HUD, transition, debug.
    e.root->addChild(e.colorLayer);
    e.root->addChild(e.master);
    e.root->addChild(e.hudLayer);
    e.root->addChild(e.transitionLayer);
    e.root->addChild(e.debugLayer);
}

void addStatsOverlay(Engine& e) {
    auto stats = std::make_shared<platform::FrameStats>();
    e.stats = stats;
    if (Engine::stage) Engine::stage->addChild(stats);
}

namespace {
core::Ref<Engine> self(Engine& e) {
    // Closures are bound to a shared pointer, so the engine must already be owned by one when this
    // is called.
    return std::static_pointer_cast<Engine>(e.shared_from_this());
}
}  // namespace

void bindEnterFrame(Engine& e) {
    if (!Engine::stage) return;
    auto me = self(e);
    Engine::stage->addEventListener(platform::Event::ENTER_FRAME,
                                    core::Value(core::Closure::bind<&Engine::onUpdate>(me)));
    Engine::stage->addEventListener(platform::Event::DEACTIVATE,
                                    core::Value(core::Closure::bind<&Engine::onFocusLost>(me)));
    Engine::stage->addEventListener(platform::Event::ACTIVATE,
                                    core::Value(core::Closure::bind<&Engine::onFocus>(me)));
}

void unbindEnterFrame(Engine& e) {
    if (!Engine::stage) return;
    // The listener is found by a closure equal to the one bindEnterFrame registered, so method and
    // object must match it exactly.
    Engine::stage->removeEventListener(platform::Event::ENTER_FRAME,
                                       core::Value(core::Closure::bind<&Engine::onUpdate>(self(e))));
}

void setPosition(platform::Sprite* obj, double x, double y) {
    if (!obj) return;
    obj->x = x;
    obj->y = y;
}

void setScrollFactor(Engine& e, int layerID, double x, double y) {
    // A layer ID that names no layer is ignored.
    if (!e.layers) return;
    if (core::Ref<RegularLayer> l = e.layers->get(layerID)) {
        l->scrollFactorX = x;
        l->scrollFactorY = y;
    }
}

void emptySceneDisplay(Engine& e) {
    if (e.master) Utils::removeAllChildren(e.master);
    if (e.hudLayer) Utils::removeAllChildren(e.hudLayer);
    if (e.actorsPerLayer)
        e.actorsPerLayer->table.forEach([](int32_t, const core::Value& v) {
            // Table values that are not display containers are passed over.
            if (auto c = v.as<platform::DisplayObjectContainer>()) Utils::removeAllChildren(c);
        });
}

namespace {
// Calls f for each Layer in the interactive list. Entries of other kinds are skipped, and without
// a list nothing happens.
template <class F>
void forEachInteractive(Engine& e, F&& f) {
    if (!e.interactiveLayers) return;
    for (const core::Value& v : e.interactiveLayers->items)
        if (auto l = v.as<Layer>()) f(*l);
}
}  // namespace

void clearTileBitmaps(Engine& e) {
    forEachInteractive(e, [](Layer& l) {
        if (l.tiles) l.tiles->clearBitmap();
    });
}

void clearLayerOverlays(Engine& e) {
    forEachInteractive(e, [](Layer& l) {
        l.overlay->graphics().clear();
        l.bitmapOverlay->graphics().clear();
    });
}

bool aimAtActorLayer(Engine& e, Actor& a) {
    // The layer table holds RegularLayer entries, and only those that are really a Layer have
    // overlays to draw on. In the other cases the context keeps its earlier target and the caller
    // must not draw.
    auto layer = e.layers ? std::dynamic_pointer_cast<Layer>(e.layers->get(a.layerID)) : nullptr;
    if (!layer) return false;
    layer->drawnOn = true;
    G& g = *e.g;
    g.graphics = core::Value(layer->overlay->graphicsRef());
    g.canvas = core::Value(layer->bitmapOverlay);
    g.drawActor = true;
    g.actor = std::static_pointer_cast<Actor>(a.shared_from_this());
    double px, py;
    if (a.smoothMove) {
        // A smoothly moving actor is drawn from its centre, so the top left corner is worked out
        // by taking off half the size and the offset. With drawX 100, cacheWidth 33 and no offset,
        // that is 100 - 16 = 84.
        px = a.drawX - std::floor(a.cacheWidth * 0.5) - a.currOffset->x;
        py = a.drawY - std::floor(a.cacheHeight * 0.5) - a.currOffset->y;
    } else {
        px = a.colX;
        py = a.colY;
    }
    // The context works in scaled pixels: 84 at a scaleX of 1.5 becomes 126.
    g.x = g.scaleX * px;
    g.y = g.scaleY * py;
    g.resetGraphicsSettings();
    return true;
}

void redrawTileLayers(Engine& e) {
    forEachInteractive(e, [&e](Layer& l) {
        // Tiles are redrawn only after the camera has moved for this layer or an animated tile has
        // changed, which spares unchanged layers the work.
        if ((l.cameraMoved || e.tileUpdated) && l.tiles)
            l.tiles->draw(core::truncToInt(l.scrollFactorX * Engine::cameraX),
                          core::truncToInt(l.scrollFactorY * Engine::cameraY));
        l.cameraMoved = false;
    });
}

void aimAtTransitionLayer(Engine& e) {
    G& g = *e.g;
    // Here the context draws for no actor, so the actor reference and offset left by
    // aimAtActorLayer are cleared, or later drawing would land at that actor's position.
    g.graphics = e.transitionLayer ? core::Value(e.transitionLayer->graphicsRef()) : core::Value();
    g.canvas = core::Value(e.transitionBitmapLayer);
    g.drawActor = false;
    g.actor = nullptr;
    g.x = 0;
    g.y = 0;
    // Both targets are emptied on each call, so every transition frame is drawn from nothing.
    if (platform::Graphics* tg = graphicsOf(e.transitionLayer)) tg->clear();
    if (platform::Graphics* bg = graphicsOf(e.transitionBitmapLayer)) bg->clear();
    g.resetGraphicsSettings();
}

// Shaders and sheet animations arrive with the graphics subsystem.
void captureFirstShader(Engine&) {}
void refreshAnimationFrame(Actor&) {}

}  // namespace plindex::services
