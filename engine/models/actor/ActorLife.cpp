// The actor's layers and stacking, its behaviours, values, listeners and mouse, and its life
// cycle: pause, HUD anchoring, always-simulate, death and destruction.
#include <algorithm>
#include <cmath>

#include "core/Listeners.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorAngles.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "engine/models/collision/Mask.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/utils/Utils.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "platform/tween/Tweener.h"

namespace plindex {

namespace {

// Runs an actor's stacking, scripts, mouse tests and end of life. Layer moves go through the
// engine's layer stack and are skipped for HUD actors, while index moves act directly on the
// display parent. Closures registered through the actor are filed beside the list they belong to,
// so that die can take them out again once the death listeners have run. destroy lets go of body,
// images and tables but puts empty containers in place of many of them, so later calls still find
// something to read. Handing out the actor as a shared reference requires that a shared pointer
// already owns it.
core::Ref<Actor> self(Actor& a) {
    return std::static_pointer_cast<Actor>(a.shared_from_this());
}

core::Ref<platform::DisplayObject> me(Actor& a) {
    return std::static_pointer_cast<platform::DisplayObject>(a.shared_from_this());
}

}  // namespace

// Null when there is no engine or no layer table. Callers cast the result statically to
// RegularLayer, so whatever is stored under layerID has to be one; the cast itself checks nothing.
core::Ref<core::Object> Actor::layer() const {
    const Engine* e = Engine::engine.get();
    if (!e || !e->layerStack.layers) return nullptr;
    return e->layerStack.layers->get(layerID);
}

// ---- layers and z-order ----

std::string Actor::getLayerName() {
    auto l = std::static_pointer_cast<RegularLayer>(layer());
    return l ? l->layerName : std::string();
}

// -1 stands for an actor whose layer cannot be found, as it does for a missing parent in
// getZIndex.
int Actor::getLayerOrder() {
    auto l = std::static_pointer_cast<RegularLayer>(layer());
    return l ? l->order : -1;
}

// HUD actors are skipped here and in the four methods below because anchorToScreen has taken them
// out of the layer stack. Their order can still be changed through the index methods, which need
// only a parent.
void Actor::moveToLayer(int refType, const std::string& ref) {
    if (!isHUD && Engine::engine) Engine::engine->layerStack.moveToLayer(*this, refType, ref);
}

void Actor::bringToFront() {
    if (!isHUD && Engine::engine) Engine::engine->layerStack.bringToFront(*this);
}

void Actor::bringForward() {
    if (!isHUD && Engine::engine) Engine::engine->layerStack.bringForward(*this);
}

void Actor::sendToBack() {
    if (!isHUD && Engine::engine) Engine::engine->layerStack.sendToBack(*this);
}

void Actor::sendBackward() {
    if (!isHUD && Engine::engine) Engine::engine->layerStack.sendBackward(*this);
}

void Actor::moveToBottom() {
    if (platform::DisplayObjectContainer* p = parent()) p->setChildIndex(me(*this), 0);
}

// The last child index is the top, so the target is the child count minus one: with 5 children the
// actor goes to index 4.
void Actor::moveToTop() {
    if (platform::DisplayObjectContainer* p = parent()) p->setChildIndex(me(*this), p->numChildren() - 1);
}

void Actor::moveDown() {
    platform::DisplayObjectContainer* p = parent();
    if (!p) return;
    const int i = p->getChildIndex(me(*this));
    if (i > 0) p->setChildIndex(me(*this), i - 1);
}

// Swaps upward by one index and does nothing at the top, since index numChildren would lie past
// the end of the list.
void Actor::moveUp() {
    platform::DisplayObjectContainer* p = parent();
    if (!p) return;
    const int i = p->getChildIndex(me(*this));
    if (i < p->numChildren() - 1) p->setChildIndex(me(*this), i + 1);
}

int Actor::getZIndex() {
    platform::DisplayObjectContainer* p = parent();
    return p ? p->getChildIndex(me(*this)) : -1;
}

void Actor::setZIndex(int z) {
    platform::DisplayObjectContainer* p = parent();
    if (!p) return;
    // Clamps to the valid child indices instead of failing: with 5 children, 9 becomes 4 and -3
    // becomes 0.
    z = std::min(z, p->numChildren() - 1);
    z = std::max(z, 0);
    p->setChildIndex(me(*this), z);
}

// ---- behaviours and values ----

void Actor::initScripts() {
    // Mode 2 actors run no scripts at all: neither the behaviours nor the created listeners are
    // started, and collision handling is switched off.
    if (physicsMode == 2) {
        handlesCollisions = false;
        return;
    }
    handlesCollisions = true;
    // Behaviours start before the created listeners, so those listeners see an actor whose
    // behaviours are already set up.
    if (behaviors) behaviors->initScripts();
    // The listener list is passed as its own single argument, so a created listener receives the
    // list it is stored in.
    const core::Value self[] = {core::Value(whenCreatedListeners)};
    core::invokeListenerList(core::Value(whenCreatedListeners), std::span<const core::Value>(self, 1), "Actor", 923);
}

void Actor::addBehavior(const core::Value& b) {
    if (behaviors) behaviors->add(b.as<Behavior>());
}

bool Actor::hasBehavior(const std::string& behaviorName) {
    return behaviors && behaviors->hasBehavior(behaviorName);
}

void Actor::enableBehavior(const std::string& behaviorName) {
    if (behaviors) behaviors->enableBehavior(behaviorName);
}

void Actor::disableBehavior(const std::string& behaviorName) {
    if (behaviors) behaviors->disableBehavior(behaviorName);
}

bool Actor::isBehaviorEnabled(const std::string& behaviorName) {
    return behaviors && behaviors->isBehaviorEnabled(behaviorName);
}

// Sets the flag on the behaviours directly instead of going through enableBehavior by name;
// entries that are not a Behavior are passed over.
void Actor::enableAllBehaviors() {
    if (!behaviors || !behaviors->behaviors) return;
    for (const core::Value& v : behaviors->behaviors->items)
        if (auto b = v.as<Behavior>()) b->enabled = true;
}

// Without a behaviour manager the result is a null value, the same as in shout and say, so a
// caller has to be ready for null.
core::Value Actor::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return behaviors ? behaviors->getAttribute(behaviorName, attributeName) : core::Value();
}

void Actor::setValue(const std::string& behaviorName, const std::string& attributeName, const core::Value& v) {
    if (behaviors) behaviors->setAttribute(behaviorName, attributeName, v);
}

core::Value Actor::shout(const std::string& msg, const core::Ref<core::Array>& args) {
    return behaviors ? behaviors->call(msg, args) : core::Value();
}

core::Value Actor::say(const std::string& behaviorName, const std::string& msg, const core::Ref<core::Array>& args) {
    return behaviors ? behaviors->call2(behaviorName, msg, args) : core::Value();
}

void Actor::setActorValue(const std::string& key, const core::Value& value) {
    if (registry) registry->set(key, value);
}

core::Value Actor::getActorValue(const std::string& key) {
    return registry ? registry->get(key) : core::Value();
}

// Gives a null value, not false, when the registry is gone, as it is after destroy. A key that was
// stored with a null value counts as absent, because the test looks at the value and not at the
// key.
core::Value Actor::hasActorValue(const std::string& key) {
    if (!registry) return core::Value();
    return core::Value(!registry->get(key).isNull());
}

// ---- listeners ----

void Actor::registerListener(core::Ref<core::Array> list, const core::Value& closure) {
    // Files the closure under the index its list has in allListenerReferences; allListeners uses
    // the same index as key, and the two must stay in step. This only keeps the record: the
    // closure is not added to the list itself here.
    if (!list) return;
    const core::Value ref(list);
    int index = -1;
    for (int i = 0; i < allListenerReferences->length(); ++i)
        if (allListenerReferences->items[size_t(i)].object() == ref.object()) {
            index = i;
            break;
        }
    if (index < 0) {
        // Lists are matched by object identity, so two lists with equal contents get separate
        // entries.
        allListenerReferences->push(ref);
        index = allListenerReferences->length() - 1;
        // removeAllListeners clears the references but not this table, so an index that is used
        // again may still have an old array under it. It is replaced with a fresh one, or closures
        // of an earlier list would be counted as belonging to the new one.
        allListeners->table.remove(index);
        allListeners->table.set(index, core::Value(core::Array::make()));
    }
    if (core::Array* filed = allListeners->table.get(index).array()) filed->push(closure);
}

// Removes just the closures that were registered through this actor and leaves other entries of
// the lists alone. With f on file, a list of f, g, f becomes g.
void Actor::removeAllListeners() {
    const int n = allListenerReferences->length();
    for (int i = 0; i < n; ++i) {
        core::Array* list = allListenerReferences->get(i).array();
        core::Array* filed = allListeners->table.get(i).array();
        if (!list || !filed) continue;
        const size_t count = filed->items.size();
        for (size_t k = 0; k < count; ++k) {
            const core::Value closure = filed->items[k];
            // Runs from the end so that an erase does not shift entries still to be checked;
            // duplicates of the closure go as well.
            for (int j = list->length() - 1; j >= 0; --j)
                if (list->items[size_t(j)] == closure) list->items.erase(list->items.begin() + j);
        }
    }
    allListenerReferences->clear();
}

void Actor::resetListeners() {
    // Drops the records without taking closures out of their lists. Lists that are held elsewhere
    // too need removeAllListeners first, because afterwards nothing here knows which closures to
    // remove.
    allListeners = core::IntMap::make();
    allListenerReferences = core::Array::make();
    whenUpdatedListeners = core::Array::make();
    whenDrawingListeners = core::Array::make();
    whenKilledListeners = core::Array::make();
    mouseOverListeners = core::Array::make();
    positionListeners = core::Array::make();
    collisionListeners = core::Array::make();
    positionListenerCount = 0;
    collisionListenerCount = 0;
}

// ---- mouse ----

bool Actor::isMouseOver() {
    // Compares in unscaled units. For a scene actor the camera is taken off the mouse position
    // first, weighted by the layer's scroll factor: with SCALE 2, cameraX -200, factor 0.5 and the
    // mouse at 100, mx is (100 + 100) / 2 = 100.
    const double s = Engine::SCALE;
    double mx, my;
    if (isHUD) {
        mx = Input::mouseX / s;
        my = Input::mouseY / s;
    } else {
        auto l = std::static_pointer_cast<RegularLayer>(layer());
        const double fx = l ? l->scrollFactorX : 1, fy = l ? l->scrollFactorY : 1;
        mx = (Input::mouseX - fx * Engine::cameraX) / s;
        my = (Input::mouseY - fy * Engine::cameraY) / s;
    }
    // Growth per side when the actor is scaled about its middle: a width of 100 at scaleX 1.5
    // gives 50 * 0.5 = 25, so the box starts 25 further left and is 150 wide.
    const double ox = std::floor(cacheWidth * 0.5) * (scaleX - 1);
    const double oy = std::floor(cacheHeight * 0.5) * (scaleY - 1);
    const double left = colX - ox, top = colY - oy;
    const double w = cacheWidth + 2 * ox, h = cacheHeight + 2 * oy;
    if (rotation != 0) {
        const double px = left + currOrigin->x, py = top + currOrigin->y;
        // Turns the mouse point back by the actor's rotation about the origin point, so the test
        // below can use an upright box.
        const double dx = mx - px, dy = my - py, a = rotation * kRadiansPerDegree;
        mx = px + dx * std::cos(a) + dy * std::sin(a);
        my = py - dx * std::sin(a) + dy * std::cos(a);
    }
    // The left and top edges belong to the box, the right and bottom ones do not, so boxes that
    // touch never both claim a point.
    return mx >= left && mx < left + w && my >= top && my < top + h;
}

bool Actor::isMouseHover() {
    return isMouseOver() && Input::mouseUp;
}

bool Actor::isMouseDown() {
    return isMouseOver() && Input::mouseDown;
}

bool Actor::isMousePressed() {
    return isMouseOver() && Input::mousePressed;
}

bool Actor::isMouseReleased() {
    return isMouseOver() && Input::mouseReleased;
}

// ---- life cycle ----

void Actor::pause() {
    // An actor whose type is not pausable ignores both pause and unpause. The body has its own
    // paused flag, which has to follow the actor's in mode 0.
    if (!isPausable()) return;
    paused = true;
    if (physicsMode == 0 && body) body->setPaused(true);
}

void Actor::unpause() {
    if (!isPausable()) return;
    paused = false;
    if (physicsMode == 0 && body) body->setPaused(false);
}

void Actor::anchorToScreen() {
    // Keeps the body active wherever the actor is; unanchorFromScreen sets this back to what
    // alwaysSimulate asks for.
    if (physicsMode == 0 && body) body->setAlwaysActive(true);
    isHUD = true;
    if (Engine* e = Engine::engine.get()) {
        // Leaves the layer before joining the HUD layer. layerID is what unanchorFromScreen uses
        // to find the way back.
        e->layerStack.removeActorFromLayer(*this, layerID);
        e->addHUDActor(self(*this));
        if (e->hudLayer) e->hudLayer->addChild(me(*this));
    }
    updateMatrix = true;
}

void Actor::unanchorFromScreen() {
    if (physicsMode == 0 && body) body->setAlwaysActive(alwaysSimulate);
    isHUD = false;
    if (Engine* e = Engine::engine.get()) {
        e->removeHUDActor(self(*this));
        // The parent is checked because the actor may have been moved to another container since
        // it was anchored.
        if (e->hudLayer && parent() == e->hudLayer.get()) e->hudLayer->removeChild(me(*this));
        e->layerStack.moveActorToLayer(*this, layerID);
    }
    updateMatrix = true;
}

void Actor::makeAlwaysSimulate(bool alterBody) {
    // The early return keeps the actor from being added to the engine's HUD actors again by a
    // repeated call. With alterBody false, the body's own flag is left as it was.
    if (alwaysSimulate) return;
    if (physicsMode == 0 && alterBody && body) body->setAlwaysActive(true);
    alwaysSimulate = true;
    if (Engine::engine) Engine::engine->addHUDActor(self(*this));
}

void Actor::makeSometimesSimulate(bool alterBody) {
    if (!alwaysSimulate) return;
    if (physicsMode == 0 && alterBody && body) body->setAlwaysActive(false);
    alwaysSimulate = false;
    if (Engine::engine) Engine::engine->removeHUDActor(self(*this));
}

void Actor::die() {
    dying = true;
    const Engine* e = Engine::engine.get();
    core::Value forType, forGroup;
    if (e && e->whenTypeGroupDiesListeners) {
        // Both lookups come before any listener runs, so a listener that changes the actor's group
        // does not change who is told of the death.
        if (core::Ref<ActorType> t = getType()) forType = e->whenTypeGroupDiesListeners->get(core::Value(t));
        if (core::Ref<Group> g = getGroup()) forGroup = e->whenTypeGroupDiesListeners->get(core::Value(g));
    }
    Engine::invokeListeners(core::Value(whenKilledListeners));
    const core::Value me(self(*this));
    if (!forType.isNull()) Engine::invokeListeners2(forType, me);
    if (!forGroup.isNull()) Engine::invokeListeners2(forGroup, me);
    // Has to come last, since it would otherwise take registered closures out of the lists before
    // they were invoked.
    removeAllListeners();
}

bool Actor::isOnScreen() {
    // An inactive body counts as off screen wherever it lies.
    if (physicsMode == 0 && body && !body->isActive()) return false;
    // The camera offset is negative when the view has moved right: with SCALE 2 and cameraX -200
    // the left edge lies at 100. Only the frame's top left corner is tested, so the paddings
    // decide how far past the edge it may be.
    const double left = -Engine::cameraX / Engine::SCALE;
    const double top = -Engine::cameraY / Engine::SCALE;
    const double x = getX(true), y = getY(true);
    return x >= left - Engine::paddingLeft && y >= top - Engine::paddingTop &&
           x < Engine::screenWidth + left + Engine::paddingRight && y < Engine::screenHeight + top + Engine::paddingBottom;
}

bool Actor::isInScene() {
    if (physicsMode == 0 && body && !body->isActive()) return false;
    const double x = getX(true), y = getY(true);
    return x >= 0 && x < Engine::sceneWidth && y >= 0 && y < Engine::sceneHeight;
}

void Actor::destroy() {
    // Makes a second call harmless, including one made from within this teardown.
    if (tornDown) return;
    tornDown = destroyed = true;
    if (animationMap)
        animationMap->map.forEach([](const std::string&, const core::Value& v) {
            if (auto d = v.as<platform::DisplayObject>()) d->visible = false;
        });
    // Children are detached while the images are still referenced by the actor.
    Utils::removeAllChildren(std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this()));
    // The body and its fixtures let go of the actor, also while the world steps and keeps them.
    letGoOfBody();
    body = nullptr;
    cancelTweens();
    lastCollided = nullptr;
    // What the actor held goes; the tables and lists stay readable (empty) so that a script
    // holding a destroyed actor can still touch it.
    shapeMap = core::StrMap::make();
    originMap = core::StrMap::make();
    defaultAnim.clear();
    animationMap = core::StrMap::make();
    backupAnimationMap = nullptr;
    currAnimation = nullptr;
    currAnim = nullptr;
    sprite = nullptr;
    label = nullptr;
    contacts.clear();
    regionContacts.clear();
    collisions = core::IntMap::make();
    simpleCollisions = core::IntMap::make();
    whenCreatedListeners = core::Array::make();
    resetListeners();
    registry = nullptr;
    contactCount = collisionsCount = 0;
    // The mask is detached from the actor before the reference is dropped, as someone else may
    // still hold it.
    if (_mask) _mask->assignTo(nullptr);
    _mask = HITBOX = colMask = nullptr;
    if (bodyDef) bodyDef->userData = nullptr;
    bodyDef = nullptr;
    // The manager is destroyed but the pointer stays, so the null checks in the behaviour methods
    // still pass after this.
    if (behaviors) behaviors->destroy();
}

}  // namespace plindex
