#pragma once
#include <cstdint>
#include <vector>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Class.h"
#include "core/Shared.h"

namespace physics {
class P2Fixture;
}
namespace platform {
class Rectangle;
}

namespace plindex {

class Actor;
class ActorType;
class Mask;

/// An actor named by a record, held weakly: records are filed in actors' tables, and a strong
/// link would keep the actors alive in a cycle.
class ActorLink {
public:
    ActorLink() = default;
    ActorLink(const core::Ref<Actor>& a) : weak_(a), raw_(a.get()) {}  // NOLINT: links read as actors
    ActorLink(std::nullptr_t) {}                                       // NOLINT
    /// The actor while it lives, else null.
    Actor* get() const { return weak_.expired() ? nullptr : raw_; }
    core::Ref<Actor> lock() const { return weak_.lock(); }
    Actor* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const core::Ref<Actor>& a) const { return get() == a.get(); }
    bool operator==(const ActorLink& o) const { return get() == o.get(); }

private:
    std::weak_ptr<Actor> weak_;
    Actor* raw_ = nullptr;
};

/// A fixture a collision record names. The engine names the fixtures of a live contact: the record
/// names one no longer once it is destroyed or its world has ended (a script may keep the record
/// past both). One written by name is held, with its world, as its handle holds it, unless the
/// fixture leads back to the record (the record would keep itself): then it is named as the
/// engine names one.
class ShapeLink {
public:
    ShapeLink() = default;
    ShapeLink(physics::P2Fixture* f);  // NOLINT: the engine names a fixture of a live contact
    ShapeLink(std::nullptr_t) {}       // NOLINT
    /// The fixture while it is the one named, else null.
    physics::P2Fixture* get() const;
    operator physics::P2Fixture*() const { return get(); }  // NOLINT: links read as fixtures
    physics::P2Fixture* operator->() const { return get(); }
    /// The handle a script wrote (null names none), held for `record` unless it leads back to it.
    void hold(const core::Value& handle, const std::shared_ptr<void>& record);
    /// The link as a script reads it: the handle held, else the fixture's handle while it is there.
    core::Value read() const;
    /// The handle held, if any.
    const core::Ref<core::Object>& held() const { return held_; }

private:
    physics::P2Fixture* raw_ = nullptr;
    std::weak_ptr<void> world_;  ///< what keeps the fixture's world, when known
    bool worldKnown_ = false;
    std::uint64_t serial_ = 0;
    core::Ref<core::Object> held_;
};

/// One contact point of a physics collision: the point and the normal in physics units.
class CollisionPoint : public core::Object {
    VOSTRIK_CLASS(CollisionPoint)
    CollisionPoint(double x, double y, double normalX, double normalY)
        : x(x), y(y), normalX(normalX), normalY(normalY) {}
    double x, y, normalX, normalY;
};

/// One collision as one actor sees it: the two actors, their sides and kinds, the points of a
/// physics contact or the masks of a simple collision. Records come from a pool
/// (`get` / `recycle`); a record and its partner (`linkedCollision`) are the same collision seen
/// from the two sides.
class Collision : public core::Object {
    VOSTRIK_CLASS(Collision)
    Collision();
    ~Collision() override;

    bool thisFromTop = false, thisFromLeft = false, thisFromBottom = false, thisFromRight = false;
    bool thisCollidedWithActor = false, thisCollidedWithTile = false, thisCollidedWithSensor = false,
         thisCollidedWithTerrain = false;
    bool otherFromTop = false, otherFromLeft = false, otherFromBottom = false, otherFromRight = false;
    bool otherCollidedWithActor = false, otherCollidedWithTile = false, otherCollidedWithSensor = false,
         otherCollidedWithTerrain = false;
    /// `CollisionPoint`s of a physics contact; empty on the simple path.
    core::Ref<core::Array> points;
    ActorLink thisActor, otherActor;
    /// The fixtures of a physics contact (owned by the world); null on the simple path.
    ShapeLink thisShape, otherShape;
    /// The pair in the producer's order; the same in both records of a pair.
    ActorLink actorA, actorB;
    core::Ref<Mask> maskA, maskB;
    int groupA = 0, groupB = 0;
    /// Simple path: the rectangle that was hit (a tile's cell for tiles), scene pixels.
    core::Ref<platform::Rectangle> bounds;
    bool useBounds = false;
    /// Withdrawn: not delivered until refiled.
    bool remove = false;
    bool solidCollision = false;
    /// The partner record. Held weakly: the two records of a pair point at each other.
    std::weak_ptr<Collision> linkedCollision;

    /// Empties `points`, resets flags, links and `bounds`; keeps `groupA` and `groupB`.
    virtual void clear();
    /// Fills `target` as this record's partner, links the two and returns `target` (null: null).
    virtual core::Ref<Collision> switchData(core::Ref<Collision> target);
    core::Ref<Collision> linked() const { return linkedCollision.lock(); }

    /// A record from the pool (cleared when it was recycled; its groups kept), or a new one when
    /// the pool is empty.
    static core::Ref<Collision> get();
    /// Clears the record and puts it back into the pool.
    static void recycle(const core::Ref<Collision>& c);
    /// Records `response` ("sensor" or anything else, solid) for the groups of the two types.
    static void addResponse(const core::Ref<ActorType>& a, const core::Ref<ActorType>& b, const std::string& response);
    /// The response between two groups: 0 none, 1 sensor, 2 solid.
    static int responseBetween(int groupA, int groupB);

    /// The pool, the array scripts read by name.
    static inline core::ArrayOf<Collision> recycledCollisions;
    /// Group ID to (group ID to response text).
    static inline core::Ref<core::IntMap> collisionResponses = core::IntMap::make();
    /// Records alive (pooled ones included): the lifetime checks read it.
    static inline int alive = 0;
    static void resetStatics();

private:
    friend struct CollisionShapes;
    /// Declares the handles the record holds (see engine/physics/HeldByName.h).
    void declareShapes();
};

}  // namespace plindex
