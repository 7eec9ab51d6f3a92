#pragma once
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/Convert.h"
#include "core/Native.h"
#include "core/PruneSchedule.h"
#include "core/ScriptError.h"

/// The physics classes that scripts reach by name (registered in engine/physics/PhysicsRegistry.cpp)
/// as native classes. Value classes and definitions belong to whoever holds them; an object of
/// a world handed out by pointer keeps that world alive (`physicsOwner`), and one the physics
/// recycles (fixture, contact, tree node) reads as destroyed once it is (`core::keepWhileSame`).
#define VOSTRIK_PHYSICS_VALUE(T)                                                  \
    namespace physics {                                                           \
    class T;                                                                      \
    }                                                                             \
    template <>                                                                   \
    struct core::NativeTraits<physics::T> {                                       \
        static constexpr bool value = true;                                       \
        static std::shared_ptr<void> owner(const physics::T*) { return nullptr; } \
    };
#define VOSTRIK_PHYSICS_IN_WORLD(T)                                                                    \
    namespace physics {                                                                                \
    class T;                                                                                           \
    }                                                                                                  \
    namespace plindex {                                                                                \
    std::shared_ptr<void> physicsOwner(const physics::T* p);                                           \
    }                                                                                                  \
    template <>                                                                                        \
    struct core::NativeTraits<physics::T> {                                                            \
        static constexpr bool value = true;                                                            \
        static std::shared_ptr<void> owner(const physics::T* p) { return ::plindex::physicsOwner(p); } \
    };
VOSTRIK_PHYSICS_VALUE(P2Vec2)
VOSTRIK_PHYSICS_VALUE(P2Vec3)
VOSTRIK_PHYSICS_VALUE(P2Mat22)
VOSTRIK_PHYSICS_VALUE(P2Mat33)
VOSTRIK_PHYSICS_VALUE(P2Transform)
VOSTRIK_PHYSICS_VALUE(P2Sweep)
VOSTRIK_PHYSICS_VALUE(P2Color)
VOSTRIK_PHYSICS_VALUE(P2AABB)
VOSTRIK_PHYSICS_VALUE(P2RayCastInput)
VOSTRIK_PHYSICS_VALUE(P2RayCastOutput)
VOSTRIK_PHYSICS_VALUE(P2MassData)
VOSTRIK_PHYSICS_VALUE(P2BodyDef)
VOSTRIK_PHYSICS_VALUE(P2FixtureDef)
VOSTRIK_PHYSICS_VALUE(P2FilterData)
VOSTRIK_PHYSICS_VALUE(P2TimeStep)
VOSTRIK_PHYSICS_VALUE(P2DebugDraw)
VOSTRIK_PHYSICS_VALUE(P2Jacobian)
VOSTRIK_PHYSICS_IN_WORLD(P2JointEdge)
VOSTRIK_PHYSICS_VALUE(P2JointDef)
VOSTRIK_PHYSICS_VALUE(P2DistanceJointDef)
VOSTRIK_PHYSICS_VALUE(P2RevoluteJointDef)
VOSTRIK_PHYSICS_VALUE(P2PrismaticJointDef)
VOSTRIK_PHYSICS_VALUE(P2LineJointDef)
VOSTRIK_PHYSICS_VALUE(P2WeldJointDef)
VOSTRIK_PHYSICS_VALUE(P2FrictionJointDef)
VOSTRIK_PHYSICS_VALUE(P2PulleyJointDef)
VOSTRIK_PHYSICS_VALUE(P2GearJointDef)
VOSTRIK_PHYSICS_VALUE(P2MouseJointDef)
VOSTRIK_PHYSICS_IN_WORLD(P2World)
VOSTRIK_PHYSICS_IN_WORLD(P2Body)
VOSTRIK_PHYSICS_IN_WORLD(P2Fixture)
VOSTRIK_PHYSICS_IN_WORLD(P2Shape)
VOSTRIK_PHYSICS_IN_WORLD(P2CircleShape)
VOSTRIK_PHYSICS_IN_WORLD(P2PolygonShape)
VOSTRIK_PHYSICS_IN_WORLD(P2EdgeShape)
VOSTRIK_PHYSICS_IN_WORLD(P2Joint)
VOSTRIK_PHYSICS_IN_WORLD(P2DistanceJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2RevoluteJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2PrismaticJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2LineJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2WeldJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2FrictionJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2PulleyJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2GearJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2MouseJoint)
VOSTRIK_PHYSICS_IN_WORLD(P2Contact)
VOSTRIK_PHYSICS_IN_WORLD(P2ContactEdge)
VOSTRIK_PHYSICS_IN_WORLD(P2Manifold)
VOSTRIK_PHYSICS_VALUE(P2ManifoldPoint)
VOSTRIK_PHYSICS_VALUE(P2WorldManifold)
VOSTRIK_PHYSICS_VALUE(P2Math)
VOSTRIK_PHYSICS_VALUE(P2Settings)
VOSTRIK_PHYSICS_VALUE(P2OBB)
VOSTRIK_PHYSICS_IN_WORLD(P2DynamicTreeNode)
VOSTRIK_PHYSICS_IN_WORLD(P2DynamicTree)
VOSTRIK_PHYSICS_VALUE(P2DynamicTreePair)
VOSTRIK_PHYSICS_IN_WORLD(IBroadPhase)
VOSTRIK_PHYSICS_IN_WORLD(P2DynamicTreeBroadPhase)
VOSTRIK_PHYSICS_VALUE(P2DistanceInput)
VOSTRIK_PHYSICS_VALUE(P2DistanceOutput)
VOSTRIK_PHYSICS_VALUE(P2Distance)
VOSTRIK_PHYSICS_VALUE(P2DistanceProxy)
VOSTRIK_PHYSICS_VALUE(P2SimplexCache)
VOSTRIK_PHYSICS_VALUE(P2SimplexVertex)
VOSTRIK_PHYSICS_VALUE(P2Simplex)
VOSTRIK_PHYSICS_VALUE(Features)
VOSTRIK_PHYSICS_VALUE(P2ContactID)
VOSTRIK_PHYSICS_VALUE(ClipVertex)
VOSTRIK_PHYSICS_VALUE(P2Collision)
VOSTRIK_PHYSICS_VALUE(P2SeparationFunction)
VOSTRIK_PHYSICS_VALUE(P2TOIInput)
VOSTRIK_PHYSICS_VALUE(P2TimeOfImpact)
VOSTRIK_PHYSICS_IN_WORLD(P2Island)
VOSTRIK_PHYSICS_IN_WORLD(P2ContactManager)
VOSTRIK_PHYSICS_IN_WORLD(P2DestructionListener)
VOSTRIK_PHYSICS_IN_WORLD(P2ContactFilter)
VOSTRIK_PHYSICS_VALUE(P2ContactImpulse)
VOSTRIK_PHYSICS_IN_WORLD(P2ContactListener)
VOSTRIK_PHYSICS_IN_WORLD(P2Controller)
VOSTRIK_PHYSICS_IN_WORLD(P2ControllerEdge)
VOSTRIK_PHYSICS_IN_WORLD(P2ContactRegister)
VOSTRIK_PHYSICS_IN_WORLD(P2ContactFactory)
VOSTRIK_PHYSICS_IN_WORLD(P2CircleContact)
VOSTRIK_PHYSICS_IN_WORLD(P2PolygonContact)
VOSTRIK_PHYSICS_IN_WORLD(P2PolyAndCircleContact)
VOSTRIK_PHYSICS_IN_WORLD(P2PolyAndEdgeContact)
VOSTRIK_PHYSICS_IN_WORLD(P2EdgeAndCircleContact)
VOSTRIK_PHYSICS_IN_WORLD(P2ContactSolver)
VOSTRIK_PHYSICS_VALUE(P2ContactConstraintPoint)
VOSTRIK_PHYSICS_IN_WORLD(P2ContactConstraint)
VOSTRIK_PHYSICS_VALUE(P2PositionSolverManifold)

namespace physics {
class P2UserData;
}
/// What the engine attaches to bodies and fixtures is one of its registered objects (an actor).
template <>
struct core::Conv<physics::P2UserData*> {
    static physics::P2UserData* fromParam(const core::Value& v);
    static core::Value to(physics::P2UserData* p);
};

namespace plindex {
/// What keeps a handle on a fixture's shape (see keepWhileStorageLives).
std::shared_ptr<void> fixtureShapeKeep(const physics::P2Fixture& f);
/// Lets go of what scripts handed worlds (and their bodies) by name that are gone, and forgets the
/// holds declared for them (runtime reset).
void releasePhysicsHolds();
/// Whether `value`, followed through arrays, maps and what is held by name for scripts (every hold
/// declares itself, see HeldByName.h), leads back to what `holder` keeps: a holder that held it strongly would
/// keep itself alive. Such a value is held weakly, and reads back while it lives.
bool leadsBackTo(const core::Value& value, const std::shared_ptr<void>& holder);
/// What last kept each physics object of class `T` (a world, a tree, a controller) alive for a
/// handle, in the order of their addresses (the object a pointer lies in is found by its key);
/// those gone are pruned on the schedule of every record table.
template <class T>
struct RememberedKeeps {
    std::map<const T*, std::weak_ptr<void>, std::less<>> keeps;
    core::PruneSchedule schedule;
    void prune() {
        schedule.prune(keeps, [](const auto& entry) { return entry.second.expired(); });
    }
};
/// What keeps a physics object (a world, a tree) for the handles made into it. `keep`: what keeps
/// it now, found through its own handle or its holder's, remembered in `remembered`; when null,
/// what was remembered last while it still lives. An object whose own handle is gone lives on
/// through the handles made into it, and the next handle must share their ownership.
template <class T>
std::shared_ptr<void> rememberedKeep(RememberedKeeps<T>& remembered, const T* object,
                                     std::shared_ptr<void> keep) {
    auto& keeps = remembered.keeps;
    if (keep) {
        remembered.prune();
        keeps[object] = keep;
        return keep;
    }
    auto it = keeps.find(object);
    if (it == keeps.end()) return nullptr;
    keep = it->second.lock();
    if (!keep) keeps.erase(it);
    return keep;
}
/// The world of the fixture whose own shape `shape` is (null for a shape of no fixture's, or of a
/// fixture on no body): found through the shape's link to its fixture, without a search.
const physics::P2World* shapesWorld(const physics::P2Shape& shape);
/// Refuses leaving a polygon that a fixture of a live world holds with fewer than one vertex
/// (`count`): the world's distance tests read its first vertex whatever its count.
void requireFixturePolygonKeepsVertices(const physics::P2PolygonShape& polygon, double count);
/// A script's value a physics object holds for it: strongly, or weakly where it leads back to
/// that holder; it reads back while it lives.
class HeldScriptValue {
public:
    HeldScriptValue(const core::Value& v, bool weakly)
        : held_(weakly ? core::Value() : v), weak_(weakly ? v.object() : nullptr), weakly_(weakly) {}
    core::Value value() const {
        if (!weakly_) return held_;
        core::Ref<core::Object> o = weak_.lock();
        return o ? core::Value(std::move(o)) : core::Value();
    }
    bool weakly() const { return weakly_; }

private:
    const core::Value held_;
    const std::weak_ptr<core::Object> weak_;
    const bool weakly_;
};
}  // namespace plindex

#undef VOSTRIK_PHYSICS_VALUE
#undef VOSTRIK_PHYSICS_IN_WORLD

namespace plindex {

/// A physics constant by name: numbers and flags as they are, texts as texts, other values boxed
/// once.
template <class F>
core::Value constantOf(const F& v) {
    if constexpr (std::is_pointer_v<F>) return core::Value(std::string(v));
    else return core::ConvOf<F>::to(v);
}

}  // namespace plindex

/// Counts a script writes by name stay within the arrays they count (engine/physics/PhysicsFieldChecks.cpp).
#define VOSTRIK_PHYSICS_FIELD_CHECK(T)               \
    template <>                                      \
    struct core::FieldCheck<physics::T> {            \
        static void check(const physics::T& object); \
    };
VOSTRIK_PHYSICS_FIELD_CHECK(P2World)
VOSTRIK_PHYSICS_FIELD_CHECK(P2Body)
VOSTRIK_PHYSICS_FIELD_CHECK(P2Shape)
VOSTRIK_PHYSICS_FIELD_CHECK(P2PolygonShape)
VOSTRIK_PHYSICS_FIELD_CHECK(P2Island)
VOSTRIK_PHYSICS_FIELD_CHECK(P2DynamicTree)
VOSTRIK_PHYSICS_FIELD_CHECK(P2DynamicTreeBroadPhase)
VOSTRIK_PHYSICS_FIELD_CHECK(P2Manifold)
VOSTRIK_PHYSICS_FIELD_CHECK(P2Simplex)
VOSTRIK_PHYSICS_FIELD_CHECK(P2SimplexCache)
VOSTRIK_PHYSICS_FIELD_CHECK(P2ContactSolver)
VOSTRIK_PHYSICS_FIELD_CHECK(P2ContactConstraint)
#undef VOSTRIK_PHYSICS_FIELD_CHECK

/// The fields a report of pairs reads after each pair it hands out, refused by name meanwhile
/// (engine/physics/PhysicsFieldChecks.cpp).
template <>
struct core::FieldGuard<physics::P2DynamicTreeBroadPhase> {
    static void guard(const physics::P2DynamicTreeBroadPhase& broadPhase, const char* member);
};

/// Links between physics objects of class `T` written by name, kept apart by `K` (which link of
/// the object). The objects link both ways, which holding would make a cycle: each link is
/// recorded weakly with the handle it was written with, both ends tied to the lives of the
/// objects they name (core::WeakKeep), not to the handles. A read gives that handle back while it
/// lives, else a handle made afresh on the linked object's life while that lives; a read of a
/// linked object that has ended (freed with its handle, its fixture or node destroyed, its world
/// gone) is a script error, never freed memory. A record left by an object that has ended says
/// nothing of a later one at its address.
template <class T, class K>
class WeakLinksByName {
public:
    /// Records that `from`'s link `which` is now what `v` holds (null clears it); returns that.
    T* record(const T& from, K which, const core::Value& v) {
        T* target = core::ConvOf<T*>::fromParam(v);
        // Only a record of a linking object that has ended goes: one whose linked object has ended
        // is what says so to a read (without it the read would box the link's bare pointer).
        pruneSchedule_.prune(links_, [](const auto& e) { return e.second.linker.expired(); });
        if (!target) {
            links_.erase({&from, which});
        } else {
            std::shared_ptr<core::Object> handle = v.object();
            core::NativeBox* self = core::findNativeBox(&from, &core::nativeClassInfo<T>());
            links_[{&from, which}] =
                Record{target, handle, core::WeakKeep(static_cast<core::NativeBox*>(handle.get())->keep()),
                       core::WeakKeep(self ? self->keep() : nullptr)};
        }
        return target;
    }
    /// Whether `from`'s link `which` to `target` was written with an object that has ended: a later
    /// object in its memory is another object, though at the same address.
    bool ended(const T& from, K which, const T* target) const {
        auto it = links_.find({&from, which});
        return it != links_.end() && it->second.target == target && !it->second.linker.expired() &&
               it->second.life.expired();
    }
    /// `from`'s link `which`, now `target`, as a script reads it; `gone()` makes the error's text
    /// when the object it was written with has ended.
    template <class Gone>
    core::Value read(const T& from, K which, T* target, Gone gone) const {
        if (!target) return core::Value();
        if (auto it = links_.find({&from, which});
            it != links_.end() && it->second.target == target && !it->second.linker.expired()) {
            const std::shared_ptr<void> keep = it->second.life.lock();
            if (!keep) throw core::ScriptError(gone());
            if (std::shared_ptr<core::Object> handle = it->second.handle.lock()) return core::Value(handle);
            return core::box(std::shared_ptr<T>(keep, target));
        }
        return core::ConvOf<T*>::to(target);
    }

private:
    struct Record {
        const T* target = nullptr;
        std::weak_ptr<core::Object> handle;
        core::WeakKeep life;    ///< the linked object's
        core::WeakKeep linker;  ///< the linking object's: the record is its while it lives
    };
    std::map<std::pair<const T*, K>, Record> links_;
    core::PruneSchedule pruneSchedule_;
};
