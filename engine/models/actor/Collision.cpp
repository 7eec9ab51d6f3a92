/*
 * Manages pooled collision records, their links to physics fixtures, and the table of responses
 * between actor groups. A record is taken with `get`, filled in, mirrored for the other actor by
 * `switchData`, and returned through `recycle`, which clears it. Fixtures named by the engine are
 * checked for life at each read, while those written by scripts are normally held by their handle.
 * `declareShapes` has to follow a change of held handles so that what is declared matches the
 * record. The pool, the response table and the count of live records are static and shared by all
 * users.
 */
#include "engine/models/actor/Collision.h"

#include "core/Registry.h"

#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/collision/Mask.h"
#include "engine/physics/HeldByName.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

// The serial is kept beside the address so that `get` can tell the named fixture from another one
// found at the same place later.
ShapeLink::ShapeLink(physics::P2Fixture* f) : raw_(f), serial_(f ? f->m_serial : 0) {
    // An empty weak pointer also counts as expired. `worldKnown_` separates "no world was found"
    // from "the world has ended"; without it, a fixture outside any world would read as null at
    // once.
    if (f && f->m_body && f->m_body->m_world) {
        world_ = physicsOwner(f->m_body->m_world);
        worldKnown_ = true;
    }
}

physics::P2Fixture* ShapeLink::get() const {
    if (!raw_) return nullptr;
    // A held handle answers for itself: its box knows whether the fixture is live, so the world
    // and serial, which `hold` leaves unset, are not consulted.
    if (held_) return static_cast<core::NativeBox*>(held_.get())->live() ? raw_ : nullptr;
    // This has to come before the serial is read, because the world owns its fixtures and `raw_`
    // may dangle once it has ended.
    if (worldKnown_ && world_.expired()) return nullptr;
    return raw_->m_serial == serial_ ? raw_ : nullptr;
}

// Null clears the link, a handle that leads back to the record becomes a plain engine-style link,
// and anything else is held strongly. Without the middle case the record and the handle would keep
// each other alive. A null `record` skips that search.
void ShapeLink::hold(const core::Value& handle, const std::shared_ptr<void>& record) {
    physics::P2Fixture* f = core::ConvOf<physics::P2Fixture*>::fromParam(handle);
    if (!f) {
        *this = ShapeLink();
    } else if (record && leadsBackTo(handle, record)) {
        *this = ShapeLink(f);
    } else {
        *this = ShapeLink();
        // Starting from an empty link drops the old world and serial, so nothing from the earlier
        // fixture remains beside the new handle.
        raw_ = f;
        held_ = handle.object();
    }
}

// Returns the very handle the script wrote while its fixture is live. After that `get` gives null,
// and the conversion is made from null instead.
core::Value ShapeLink::read() const {
    if (held_ && get()) return core::Value(held_);
    return core::ConvOf<physics::P2Fixture*>::to(get());
}

// `clear` works directly on `points` and `bounds`, so a new record gets its own empty list and
// zero rectangle at once.
Collision::Collision() : points(core::Array::make()), bounds(std::make_shared<platform::Rectangle>(0, 0, 0, 0)) {
    ++alive;
}

Collision::~Collision() {
    --alive;
}

// The points are removed in place, so a partner that shares the list through `switchData` sees it
// emptied too.
void Collision::clear() {
    while (!points->empty()) points->items.pop_back();
    thisFromTop = thisFromLeft = thisFromBottom = thisFromRight = false;
    thisCollidedWithActor = thisCollidedWithTile = thisCollidedWithSensor = thisCollidedWithTerrain = false;
    otherFromTop = otherFromLeft = otherFromBottom = otherFromRight = false;
    otherCollidedWithActor = otherCollidedWithTile = otherCollidedWithSensor = otherCollidedWithTerrain = false;
    useBounds = remove = solidCollision = false;
    thisActor = otherActor = actorA = actorB = nullptr;
    // This must be read before the links are reset, as they forget their handles. Records that
    // held none skip the new declaration below.
    const bool held = thisShape.held() || otherShape.held();
    thisShape = otherShape = nullptr;
    if (held) declareShapes();
    maskA = maskB = nullptr;
    linkedCollision.reset();
    bounds->setTo(0, 0, 0, 0);
}

// Sends the complete set of held handles, from none to two, not just the change. Locking the weak
// pointer gives null instead of throwing when no shared pointer owns the record.
void Collision::declareShapes() {
    heldByName::Held held;
    for (const ShapeLink* link : {&thisShape, &otherShape})
        if (link->held()) held.values.emplace_back(link->held());
    heldByName::declare(weak_from_this().lock(), this, "shapes", std::move(held));
}

// Swaps the "this" and "other" halves: a record with `thisFromTop` and `otherFromBottom` gives a
// partner with `thisFromBottom` and `otherFromTop`. The A/B actors, masks and groups keep their
// order. This record must be owned by a shared pointer, or `shared_from_this` throws.
core::Ref<Collision> Collision::switchData(core::Ref<Collision> t) {
    if (!t) return nullptr;
    Collision& o = *t;
    o.thisActor = otherActor;
    o.thisShape = otherShape;
    o.thisFromTop = otherFromTop;
    o.thisFromLeft = otherFromLeft;
    o.thisFromBottom = otherFromBottom;
    o.thisFromRight = otherFromRight;
    o.thisCollidedWithActor = otherCollidedWithActor;
    o.thisCollidedWithTile = otherCollidedWithTile;
    o.thisCollidedWithSensor = otherCollidedWithSensor;
    o.thisCollidedWithTerrain = otherCollidedWithTerrain;
    o.otherActor = thisActor;
    o.otherShape = thisShape;
    o.otherFromTop = thisFromTop;
    o.otherFromLeft = thisFromLeft;
    o.otherFromBottom = thisFromBottom;
    o.otherFromRight = thisFromRight;
    o.otherCollidedWithActor = thisCollidedWithActor;
    o.otherCollidedWithTile = thisCollidedWithTile;
    o.otherCollidedWithSensor = thisCollidedWithSensor;
    o.otherCollidedWithTerrain = thisCollidedWithTerrain;
    o.actorA = actorA;
    o.actorB = actorB;
    // The list itself is shared, not copied, so points added through either record show in both.
    // `recycle` deals with this sharing.
    o.points = points;
    o.useBounds = useBounds;
    o.maskA = maskA;
    o.maskB = maskB;
    o.solidCollision = solidCollision;
    o.groupA = groupA;
    o.groupB = groupB;
    o.linkedCollision = std::static_pointer_cast<Collision>(shared_from_this());
    linkedCollision = t;
    // Copying the shape links may have given the partner held handles or replaced its old ones, so
    // its declaration is renewed. This record's own shapes have not changed.
    o.declareShapes();
    return t;
}

// Takes the most recently recycled record first, since `recycle` adds at the same end.
core::Ref<Collision> Collision::get() {
    // The pool is a script's array too: what it put there that is no record gives a new one.
    core::Ref<Collision> c = recycledCollisions.pop_back();
    if (!c) return std::make_shared<Collision>();
    // As `clear` does, the groups are kept: whoever fills the record sets them.
    return c;
}

// The caller gives the record up here and must do so once per `get`: a record pushed twice would
// be handed to two users. Clearing comes before the push, so a pooled record names no actors,
// fixtures or partner.
void Collision::recycle(const core::Ref<Collision>& c) {
    if (!c) return;
    c->clear();
    // A partner made by `switchData` shares the points list; the pooled record gets its own.
    if (c->points.use_count() > 1) c->points = core::Array::make();
    recycledCollisions.push_back(c);
}

// Groups 3 and 5 with "sensor" store that text under 3 then 5 and under 5 then 3, so a lookup
// works in either order. A later call for the same pair replaces the text, and a null type changes
// nothing.
void Collision::addResponse(const core::Ref<ActorType>& a, const core::Ref<ActorType>& b, const std::string& response) {
    if (!a || !b) return;
    // Finds the inner map for a group, or makes one. Scripts can reach the table, so a value that
    // is not an int map is replaced by a new map.
    auto row = [](int group) {
        core::Value v = collisionResponses->table.get(group);
        if (auto m = v.as<core::IntMap>()) return m;
        auto m = core::IntMap::make();
        collisionResponses->table.set(group, core::Value(m));
        return m;
    };
    auto setText = [&](const core::Ref<core::IntMap>& m, int key) {
        m->table.remove(key);
        m->table.set(key, core::Value(response));
    };
    core::Ref<core::IntMap> ra = row(a->groupID), rb = row(b->groupID);
    setText(ra, b->groupID);
    setText(rb, a->groupID);
}

// The comparison is exact: "sensor" gives 1, while "Sensor" or "solid" gives 2. A missing row or
// entry, or a null one, gives 0.
int Collision::responseBetween(int groupA, int groupB) {
    if (collisionResponses->table.empty()) return 0;
    // Looking up with `find` adds no row, unlike `addResponse`, so asking about unknown groups
    // leaves the table as it was.
    const core::Value* row = collisionResponses->table.find(groupA);
    const core::IntMap* m = row ? dynamic_cast<const core::IntMap*>(row->object().get()) : nullptr;
    const core::Value* r = m ? m->table.find(groupB) : nullptr;
    if (!r || r->isNull()) return 0;
    return r->toText() == "sensor" ? 1 : 2;
}

// Puts new containers in place instead of emptying the old ones. `alive` is left alone because
// existing records still lower it when they are destroyed.
void Collision::resetStatics() {
    recycledCollisions = core::ArrayOf<Collision>();
    collisionResponses = core::IntMap::make();
}

VOSTRIK_REGISTER(CollisionPoint, "com.plindex.models.actor.CollisionPoint", "") {
    c.constructor<double, double, double, double>()
        .field("x", &CollisionPoint::x)
        .field("y", &CollisionPoint::y)
        .field("normalX", &CollisionPoint::normalX)
        .field("normalY", &CollisionPoint::normalY);
}

/// A record's shapes written by name: each holds the fixture's handle (see ShapeLink).
struct CollisionShapes {
    // One setter serves both shape fields. It passes the owning pointer on so that `hold` can
    // detect a handle leading back to this record.
    template <ShapeLink Collision::*M>
    static void set(Collision& r, const core::Value& v) {
        (r.*M).hold(v, r.weak_from_this().lock());
        // Declared after each write, including one that ended in null or a plain link, so that a
        // handle held before is no longer listed.
        r.declareShapes();
    }
};

// Actors and the partner are weak links, so their getters lock them and scripts read null once the
// target is gone.
VOSTRIK_REGISTER(Collision, "com.plindex.models.actor.Collision", "") {
    using C = Collision;
    c.constructor<>()
        .field("thisFromTop", &C::thisFromTop)
        .field("thisFromLeft", &C::thisFromLeft)
        .field("thisFromBottom", &C::thisFromBottom)
        .field("thisFromRight", &C::thisFromRight)
        .field("thisCollidedWithActor", &C::thisCollidedWithActor)
        .field("thisCollidedWithTile", &C::thisCollidedWithTile)
        .field("thisCollidedWithSensor", &C::thisCollidedWithSensor)
        .field("thisCollidedWithTerrain", &C::thisCollidedWithTerrain)
        .field("otherFromTop", &C::otherFromTop)
        .field("otherFromLeft", &C::otherFromLeft)
        .field("otherFromBottom", &C::otherFromBottom)
        .field("otherFromRight", &C::otherFromRight)
        .field("otherCollidedWithActor", &C::otherCollidedWithActor)
        .field("otherCollidedWithTile", &C::otherCollidedWithTile)
        .field("otherCollidedWithSensor", &C::otherCollidedWithSensor)
        .field("otherCollidedWithTerrain", &C::otherCollidedWithTerrain)
        .field("points", &C::points)
        .custom(
            "thisActor", [](C& r) { return core::Value(r.thisActor.lock()); },
            [](C& r, const core::Value& v) { r.thisActor = v.as<Actor>(); })
        .custom(
            "otherActor", [](C& r) { return core::Value(r.otherActor.lock()); },
            [](C& r, const core::Value& v) { r.otherActor = v.as<Actor>(); })
        .custom(
            "actorA", [](C& r) { return core::Value(r.actorA.lock()); },
            [](C& r, const core::Value& v) { r.actorA = v.as<Actor>(); })
        .custom(
            "actorB", [](C& r) { return core::Value(r.actorB.lock()); },
            [](C& r, const core::Value& v) { r.actorB = v.as<Actor>(); })
        .custom("thisShape", [](C& r) { return r.thisShape.read(); }, CollisionShapes::set<&C::thisShape>)
        .custom("otherShape", [](C& r) { return r.otherShape.read(); }, CollisionShapes::set<&C::otherShape>)
        .field("maskA", &C::maskA)
        .field("maskB", &C::maskB)
        .field("groupA", &C::groupA)
        .field("groupB", &C::groupB)
        .field("bounds", &C::bounds)
        .field("useBounds", &C::useBounds)
        .field("remove", &C::remove)
        .field("solidCollision", &C::solidCollision)
        .custom(
            "linkedCollision", [](C& r) { return core::Value(r.linked()); },
            [](C& r, const core::Value& v) { r.linkedCollision = v.as<C>(); })
        .method<&C::clear>("clear")
        .method<&C::switchData>("switchData")
        .staticMethod<&C::get>("get")
        .staticMethod<&C::recycle>("recycle")
        .staticField("recycledCollisions", &C::recycledCollisions, false)
        .staticMethod<&C::addResponse>("addResponse")
        .staticField("collisionResponses", &C::collisionResponses);
}

}  // namespace plindex
