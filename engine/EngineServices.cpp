/*
 * Carries engine requests to the parts that serve them: input calls go to the static Input and
 * Script state, tween calls to the shared Tweener, and physics calls to the world held by the
 * Engine. The display calls have empty bodies or return null or false, apart from
 * aimAtTransitionLayer, which resets the drawing state. createWorld has to run before
 * destroyWorldContents, which uses the world without testing for it, while stepPhysics and
 * setPhysicsScreenBounds do nothing when there is no world.
 */
#include "engine/EngineServices.h"

#include <cmath>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/G.h"
#include "engine/input/Input.h"
#include "engine/models/actor/Actor.h"
#include "physics/collision/P2AABB.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

namespace plindex::services {

namespace {
/// The debug layer's vector graphics as the physics' debug drawer sees them.
physics::P2DebugGraphics* debugGraphicsOf(Engine&) {
    // createWorld passes this null on as the drawer's sprite, which is why clearDebugDrawing tests
    // the sprite before clearing it.
    return nullptr;
}
}  // namespace

// ---- input ----

Mouse mouse() {
    return Mouse{Input::mouseX, Input::mouseY, Input::mouseDown, Input::mousePressed, Input::mouseReleased};
}
void inputUpdate() {
    Input::update();
}
void inputEnable() {
    Input::enable();
}
// Input::define takes a dynamic value, so the key codes are boxed into a script array in their
// given order; an empty vector defines the control with an empty array.
void inputDefine(const std::string& control, std::vector<int> keys) {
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
// Press and release points live in separate Script statics, so a release does not overwrite where
// the press happened.
void setMousePress(int x, int y) {
    Script::mpx = x;
    Script::mpy = y;
}
void setMouseRelease(int x, int y) {
    Script::mrx = x;
    Script::mry = y;
}

// ---- tweens ----

namespace {
/// A fraction that the tweening facility drives from 0 to 1; reports each write.
class TweenProgress : public core::Object {
    VOSTRIK_CLASS(TweenProgress)
    double progress = 0;
};
VOSTRIK_REGISTER(TweenProgress, "com.plindex.TweenProgress", "") {
    // The tween finds its target by name, so this string must stay equal to the "progress" key
    // that tween() hands to the Tweener.
    c.field("progress", &TweenProgress::progress);
}
}  // namespace

// Reports fractions, not values: a caller moving from 20 to 60 computes 20 + 40 * fraction, so
// 0.25 gives 30. Either callback may be empty and is then not installed.
void tween(double seconds, std::function<void(double)> onUpdate, std::function<void()> onComplete) {
    auto p = std::make_shared<TweenProgress>();
    // The starting fraction is reported here, before the tween exists, so the caller's target
    // takes its start value at once and not at the first update.
    if (onUpdate) onUpdate(0.0);
    core::Ref<platform::Tween> t = platform::Tweener::shared().to(p, seconds, {{"progress", 1.0}});
    if (onUpdate)
        t->onUpdate(core::Value(core::Closure::make([p, onUpdate](std::span<const core::Value>) {
            // The closure shares ownership of p, so the progress object lives as long as the
            // closure does and can be read on each update.
            onUpdate(p->progress);
            return core::Value();
        })));
    if (onComplete)
        t->onComplete(core::Value(core::Closure::make([onComplete](std::span<const core::Value>) {
            onComplete();
            return core::Value();
        })));
}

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
    // A missing world and a world without bounds both end in a null box, and both leave the bounds
    // as they are.
    physics::P2AABB* box = e.world ? e.world->getScreenBounds() : nullptr;
    if (!box) return;
    const double ps = Engine::physicsScale;
    // The camera offset loses its sign and its display scale, is widened by the padding and is
    // then turned into physics units. With cameraX -640, SCALE 2, paddingLeft 16 and physicsScale
    // 10 the lower x is (320 - 16) / 10 = 30.4.
    box->lowerBound.x = (std::fabs(Engine::cameraX / Engine::SCALE) - Engine::paddingLeft) / ps;
    box->lowerBound.y = (std::fabs(Engine::cameraY / Engine::SCALE) - Engine::paddingTop) / ps;
    // Measured from the lower corner just computed, so that one must be set first. Continuing the
    // example with paddingRight 16 and screenWidth 480, the upper x is 30.4 + 512 / 10 = 81.6.
    box->upperBound.x =
        box->lowerBound.x + (Engine::paddingRight + Engine::screenWidth + Engine::paddingLeft) / ps;
    box->upperBound.y =
        box->lowerBound.y + (Engine::screenHeight + Engine::paddingBottom + Engine::paddingTop) / ps;
}

void stepPhysics(Engine& e) {
    if (!e.world) return;
    // The step length is a constant, not the elapsed time, so the speed of the simulation depends
    // on how often this is called.
    e.world->step(0.01, 3, 3);
    // Forces are dropped after the step; otherwise a push applied once would act again in the next
    // step.
    e.world->clearForces();
    if (Engine::DEBUG_DRAW) e.world->drawDebugData();
}

bool bodyActive(const Actor& a) {
    return a.body && a.body->isActive();
}

void createWorld(Engine& e) {
    e.screenBounds_ = std::make_shared<physics::P2AABB>();
    // Sizes are divided by physicsScale because the box is in physics units: a 640 pixel width at
    // scale 10 becomes 64.
    e.screenBounds_->upperBound.x = Engine::screenWidth / Engine::physicsScale;
    e.screenBounds_->upperBound.y = Engine::screenHeight / Engine::physicsScale;
    e.world = std::make_shared<physics::P2World>(physics::P2Vec2(e.gravityX, e.gravityY), false);
    // These switches are static, so they apply to every world and not just to the new one.
    physics::P2World::m_continuousPhysics = false;
    physics::P2World::m_warmStarting = true;
    // The world gets a bare pointer; the engine's screenBounds_ owns the box and must keep it for
    // as long as the world uses it. The same holds for debugDrawer below.
    e.world->setScreenBounds(e.screenBounds_.get());
    Engine::debugDrawer = std::make_shared<physics::P2DebugDraw>();
    Engine::debugDrawer->setSprite(debugGraphicsOf(e));
    Engine::debugDrawer->setLineThickness(3.0);
    Engine::debugDrawer->setDrawScale(Engine::SCALE * 10.0);
    Engine::debugDrawer->setFillAlpha(0);
    Engine::debugDrawer->setFlags(physics::P2DebugDraw::e_shapeBit | physics::P2DebugDraw::e_jointBit);
    e.world->setDebugDraw(Engine::debugDrawer.get());
}

// Empties the world but keeps the world object itself. e.world must be set. Joints go first, while
// the bodies they connect still exist.
void destroyWorldContents(Engine& e) {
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
        // User data that is null or not an Actor makes the cast null, and the body is then
        // destroyed with nobody to tell.
        if (auto* owner = dynamic_cast<Actor*>(body->getUserData())) owner->body = nullptr;
        w.destroyBody(body);
        body = next;
    }
}

void clearDebugDrawing() {
    if (Engine::debugDrawer && Engine::debugDrawer->getSprite()) Engine::debugDrawer->getSprite()->clear();
}

// ---- scene content ----

void clearLastCreated() {
    // Letting go of these values also releases the objects they refer to, so scripts cannot reach
    // something left over from an earlier scene through them.
    Script::lastCreatedActor = nullptr;
    Script::lastCreatedJoint = core::Value();
    Script::lastCreatedRegion = core::Value();
    Script::lastCreatedTerrainRegion = core::Value();
}
void updateRegion(Region&, double) {}
void updateAnimations(double) {}
void updateAnimatedTiles(Engine&, double) {}
void updateLayerPositions(Engine&, double) {}

// ---- display ----

void bindRoot(Engine&) {}
void addShaderLayer(Engine&) {}
void createDisplayLayers(Engine&) {}
void bindEnterFrame(Engine&) {}
void unbindEnterFrame(Engine&) {}
void setPosition(platform::Sprite*, double, double) {}
std::shared_ptr<platform::Shape> coverScreen(int, double) {
    return nullptr;
}
// Like removeFromTransitionLayer, this ignores its pointer, so the null that coverScreen returns
// can be passed straight in.
void setAlpha(platform::Shape*, double) {}
void removeFromTransitionLayer(platform::Shape*) {}
void initLayers(Engine&) {}
void setScrollFactor(Engine&, int, double, double) {}
void emptySceneDisplay(Engine&) {}
void clearTileBitmaps(Engine&) {}
void clearLayerOverlays(Engine&) {}
bool aimAtActorLayer(Engine&, Actor&) {
    return false;
}
void redrawTileLayers(Engine&) {}
// Leaves the drawing object with no graphics, canvas or actor and with its origin at 0,0, so later
// drawing does not inherit an actor's offset. e.g must be set.
void aimAtTransitionLayer(Engine& e) {
    e.g->graphics = core::Value();
    e.g->canvas = core::Value();
    e.g->drawActor = false;
    e.g->actor = nullptr;
    e.g->x = 0;
    e.g->y = 0;
    e.g->resetGraphicsSettings();
}
void captureFirstShader(Engine&) {}
void refreshAnimationFrame(Actor&) {}

}  // namespace plindex::services
