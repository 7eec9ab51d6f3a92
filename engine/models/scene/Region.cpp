/*
 * Tracks which actors are inside an area and tells listeners when they enter or leave. The
 * constructor makes either a body with sensor fixtures or, without physics, a plain box. addActor
 * and removeActor update containedActors at once but queue the events in justAdded and
 * justRemoved; innerUpdate later drops vanished actors and empties both queues into the listeners.
 * Sizes are kept in pixels and converted where shapes are built, and moves made through follow,
 * setLocation or placeAt end in one centre-based placement.
 */
#include "engine/models/scene/Region.h"

#include <cmath>
#include <exception>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/models/GameModel.h"
#include "engine/models/MadeByName.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/scene/ShapeListConv.h"
#include "engine/models/scene/ShapedRegion.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

namespace {
// Shared by the constructor and setRegionSize, so fixtures rebuilt on a resize keep the same
// settings.
const shaped::FixtureSettings kSensor{true, 1.0, 0, 0.1, GameModel::INHERIT_ID};

// Rounds the size without its sign, so a width of -12.5 gives 13 and the result is not negative.
double rounded(double v) {
    return std::floor(std::abs(v) + 0.5);
}

/// Whether two actors' boxes overlap (edges that only touch do not).
bool overlaps(const Actor& a, double aw, double ah, const Actor& b) {
    // The comparisons are strict: a box from 0 to 32 and one starting at 32 do not overlap. The
    // first box's size is passed in because a region uses its region size, not its cached one.
    return a.colX < b.colX + b.cacheWidth && b.colX < a.colX + aw && a.colY < b.colY + b.cacheHeight &&
           b.colY < a.colY + ah;
}
}  // namespace

Region::Region(double x, double y, ShapeList shapes, core::Ref<platform::Rectangle> bounds)
    : simpleBounds(std::move(bounds)) {
    ID = UNSET_ID;
    groupID = GameModel::REGION_ID;
    // Without an engine the region falls back to layer 0.
    layerID = Engine::engine ? Engine::engine->getTopLayer() : 0;
    alwaysSimulate = true;
    isRegion = true;
    solid = false;
    name = "Region";
    copy = shapes.empty() ? nullptr : shapes[0];
    const double px = Engine::toPixelUnits(x), py = Engine::toPixelUnits(y);
    // Without physics the shapes play no part in the size: it comes from simpleBounds, or is 0 by
    // 0 when that is null. No body is made.
    if (Engine::NO_PHYSICS) {
        physicsMode = 1;
        regionWidth = originalWidth = cacheWidth = simpleBounds ? rounded(simpleBounds->width) : 0;
        regionHeight = originalHeight = cacheHeight = simpleBounds ? rounded(simpleBounds->height) : 0;
        currOffset->x = -cacheWidth * 0.5;
        currOffset->y = -cacheHeight * 0.5;
        realX = drawX = colX = px;
        realY = drawY = colY = py;
        return;
    }
    // The size first: a list it refuses leaves no body behind in the world.
    const bool polygons = shaped::polygonSize(shapes, regionWidth, regionHeight);
    shaped::makeBody(*this, x, y);
    if (polygons) {
        for (const auto& s : shapes) shaped::addFixture(*this, *s, kSensor);
    } else if (auto circle = std::dynamic_pointer_cast<physics::P2CircleShape>(copy)) {
        isCircle = true;
        regionWidth = regionHeight = Engine::toPixelUnits(circle->m_radius * 2);
        shaped::addFixture(*this, *circle, kSensor);
    }
    // The original size is what resetSize goes back to.
    originalWidth = cacheWidth = regionWidth;
    originalHeight = cacheHeight = regionHeight;
    shaped::placeCentre(*this, px, py, regionWidth, regionHeight);
}

bool Region::containsActor(const core::Ref<Actor>& a) const {
    return a && containedActors->table.exists(a->ID);
}

void Region::addActor(const core::Ref<Actor>& a) {
    // The table check makes repeated calls harmless, for instance when several fixtures of one
    // actor touch the region: the first queues an enter event, the rest do nothing.
    if (!a || a->ID == UNSET_ID || containedActors->table.exists(a->ID)) return;
    containedActors->table.set(a->ID, core::Value(a->ID));
    const core::Value v(a);
    // Leaving and coming back before the next innerUpdate therefore fires neither event.
    if (justRemoved->contains(v))
        justRemoved->remove(v);  // the pending exit is cancelled: it never left
    else
        justAdded->push(v);
}

void Region::removeActor(const core::Ref<Actor>& a) {
    // An actor that is not inside has nothing to leave: no exit event for it.
    if (!a || a->ID == UNSET_ID || !containedActors->table.exists(a->ID)) return;
    const core::Value v(a);
    if (justRemoved->contains(v)) return;
    // Repeats until the table reports nothing left under this ID.
    while (containedActors->table.remove(a->ID)) {
    }
    // One that also entered this step keeps its enter event: enter, then exit.
    justRemoved->push(v);
}

namespace {
core::Ref<Actor> refOf(physics::P2ContactActor* a) {
    // A null pointer or a contact actor that is not an Actor gives null, which addActor and
    // removeActor ignore. shared_from_this needs the actor to be owned by a shared pointer
    // already.
    auto* actor = dynamic_cast<Actor*>(a);
    return actor ? std::static_pointer_cast<Actor>(actor->shared_from_this()) : nullptr;
}
}  // namespace

void Region::destroy() {
    Actor::destroy();
    // The lists stay readable, empty: a script holding the ended region can still touch them.
    justAdded->clear();
    // Events still waiting in the queues are dropped, not fired.
    justRemoved->clear();
    whenActorEntersListeners->clear();
    whenActorExitsListeners->clear();
}

void Region::addActor(physics::P2ContactActor* a) {
    addActor(refOf(a));
}

void Region::removeActor(physics::P2ContactActor* a) {
    removeActor(refOf(a));
}

void Region::innerUpdate(double, bool) {
    // Actors the engine no longer knows are gone from the scene: they leave the table.
    if (Engine::engine) {
        auto& actors = Engine::engine->actorTables.allActors;
        // The keys are copied first because the loop removes entries from the table.
        std::vector<int32_t> ids = containedActors->table.keys();
        for (int32_t id : ids) {
            core::Ref<Actor> a = actors ? actors->get(id) : nullptr;
            // An actor that vanished from the scene leaves without an exit event; one that merely
            // moved away goes through removeActor and gets its event below, in the same step.
            if (!a) {
                while (containedActors->table.remove(id)) {
                }
            } else if (Engine::NO_PHYSICS && !overlaps(*this, regionWidth, regionHeight, *a)) {
                removeActor(a);
            }
        }
    }
    // Each actor is taken off the queue before its listeners run, and the length is read again
    // every round. An actor added by an enter listener is thus reported in this same loop, while
    // one added by an exit listener waits for the next step.
    while (justAdded->length() > 0)
        Engine::invokeListeners2(core::Value(whenActorEntersListeners), justAdded->pop());
    while (justRemoved->length() > 0)
        Engine::invokeListeners2(core::Value(whenActorExitsListeners), justRemoved->pop());
    updateMouseState();
}

bool Region::isMouseOver() {
    // Turns the mouse position into scene pixels: with mouseX 300, cameraX -100 and SCALE 2, mx is
    // 400 / 2 = 200.
    const double mx = (Input::mouseX - Engine::cameraX) / Engine::SCALE;
    const double my = (Input::mouseY - Engine::cameraY) / Engine::SCALE;
    const double left = getX(true), top = getY(true);
    return left <= mx && mx < left + regionWidth && top <= my && my < top + regionHeight;
}

void Region::resetSize() {
    setRegionSize(originalWidth, originalHeight);
}

void Region::setRegionDiameter(double d) {
    // A box region becomes a square with sides of this length.
    setRegionSize(d, d);
}

void Region::setRegionSize(double width, double height) {
    // The old size is saved because the members may be overwritten before the position is worked
    // out.
    const double oldW = regionWidth, oldH = regionHeight;
    const double w = Engine::toPhysicalUnits(width), h = Engine::toPhysicalUnits(height);
    std::unique_ptr<physics::P2Shape> shape;
    if (isCircle) {
        // A circle takes its radius from the width alone.
        shape = std::make_unique<physics::P2CircleShape>(w * 0.5);
    } else {
        auto box = std::make_unique<physics::P2PolygonShape>();
        // setAsBox expects half the width and half the height.
        box->setAsBox(w * 0.5, h * 0.5);
        shape = std::move(box);
    }
    std::exception_ptr failure;
    // The pixel sizes change only if the fixtures were replaced, so they keep matching the shape
    // in use.
    if (shaped::replaceFixtures(*this, *shape, kSensor, failure)) {
        regionWidth = cacheWidth = Engine::toPixelUnits(w);
        regionHeight = cacheHeight = Engine::toPixelUnits(h);
    }
    const double left = std::round(realX - oldW / 2), top = std::round(realY - oldH / 2);
    setLocation(left + (regionWidth - oldW) * 0.5, top + (regionHeight - oldH) * 0.5);
    // A failure caught during the replacement is raised last, after the region has been placed.
    if (failure) std::rethrow_exception(failure);
}

void Region::follow(core::Ref<Actor> a) {
    // A null actor leaves the region where it is.
    if (a) placeAt(a->realX + a->cacheWidth * 0.5, a->realY + a->cacheHeight * 0.5);
}

void Region::setLocation(double x, double y) {
    // Goes from corner to centre with the current size: x = 80 and a width of 40 give 100.
    placeAt(x + regionWidth * 0.5, y + regionHeight * 0.5);
}

void Region::makeHitbox() {
    // Fractions of a pixel are cut off, so a width of 63.9 gives a 63-pixel box. The size is the
    // one at the time of the call.
    HITBOX = std::make_shared<Hitbox>(core::truncToInt(regionWidth), core::truncToInt(regionHeight), 0, 0,
                                      false, GameModel::REGION_ID);
    set_shape(HITBOX);
}

void Region::placeAt(double x, double y) {
    shaped::placeCentre(*this, x, y, regionWidth, regionHeight);
}

// addActor and removeActor each have two overloads; the casts pick the one taking an actor
// reference, not the contact listener's.
VOSTRIK_REGISTER(Region, "com.plindex.models.Region", "com.plindex.models.Actor") {
    // By name the engine comes first; a region belongs to the one engine there is.
    c.factory(madeFrom<core::Value, double, double, ShapeList, core::Ref<platform::Rectangle>>(
                  [](const core::Value&, double x, double y, ShapeList shapes, core::Ref<platform::Rectangle> bounds) {
                      return Actor::madeByName(std::make_shared<Region>(x, y, std::move(shapes), std::move(bounds)));
                  }),
              5)
        .field("isCircle", &Region::isCircle)
        .field("containedActors", &Region::containedActors)
        .field("simpleBounds", &Region::simpleBounds)
        .field("copy", &Region::copy)
        .field("regionWidth", &Region::regionWidth)
        .field("regionHeight", &Region::regionHeight)
        .field("originalWidth", &Region::originalWidth)
        .field("originalHeight", &Region::originalHeight)
        .field("whenActorEntersListeners", &Region::whenActorEntersListeners)
        .field("whenActorExitsListeners", &Region::whenActorExitsListeners)
        .field("justAdded", &Region::justAdded)
        .field("justRemoved", &Region::justRemoved)
        .constant("UNSET_ID", Region::UNSET_ID)
        .method<&Region::containsActor>("containsActor")
        .method<&Region::getContainedActors>("getContainedActors")
        .method<static_cast<void (Region::*)(const core::Ref<Actor>&)>(&Region::addActor)>("addActor")
        .method<static_cast<void (Region::*)(const core::Ref<Actor>&)>(&Region::removeActor)>("removeActor")
        .method<&Region::resetSize>("resetSize")
        .method<&Region::setRegionDiameter>("setRegionDiameter")
        .method<&Region::setRegionSize>("setRegionSize")
        .method<&Region::follow>("follow")
        .method<&Region::getWidth>("getWidth")
        .method<&Region::getHeight>("getHeight")
        .method<&Region::setLocation>("setLocation");
}

}  // namespace plindex
