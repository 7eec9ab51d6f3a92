// Registry entries of the physics dynamics (see PhysicsRegistry.cpp).
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/PruneSchedule.h"
#include "core/Registry.h"
#include "core/Shared.h"
#include "engine/physics/HeldByName.h"
#include "engine/physics/ObjectsRequired.h"
#include "physics/collision/IBroadPhase.h"
#include "engine/physics/PhysicsCallbacks.h"
#include "engine/physics/PhysicsContacts.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/physics/RecordsByName.h"
#include "physics/collision/P2AABB.h"
#include "physics/collision/P2Manifold.h"
#include "physics/collision/P2RayCastInput.h"
#include "physics/collision/P2RayCastOutput.h"
#include "physics/collision/P2WorldManifold.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/math/P2Sweep.h"
#include "physics/common/math/P2Transform.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2ContactFilter.h"
#include "physics/dynamics/P2ContactImpulse.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/P2ContactManager.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "physics/dynamics/P2DestructionListener.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2Island.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2CircleContact.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/contacts/P2ContactConstraint.h"
#include "physics/dynamics/contacts/P2ContactFactory.h"
#include "physics/dynamics/contacts/P2ContactRegister.h"
#include "physics/dynamics/contacts/P2ContactSolver.h"
#include "physics/dynamics/contacts/P2EdgeAndCircleContact.h"
#include "physics/dynamics/contacts/P2PolyAndCircleContact.h"
#include "physics/dynamics/contacts/P2PolyAndEdgeContact.h"
#include "physics/dynamics/contacts/P2PolygonContact.h"
#include "physics/dynamics/contacts/P2PositionSolverManifold.h"
#include "physics/dynamics/controllers/P2Controller.h"
#include "physics/dynamics/controllers/P2ControllerEdge.h"
#include "physics/dynamics/joints/P2Joint.h"

using namespace physics;
using EPAxis = P2PolyAndEdgeContact::EPAxis;

template <>
struct core::NativeTraits<EPAxis> {
    static constexpr bool value = true;
    static std::shared_ptr<void> owner(const EPAxis*) { return nullptr; }
};

using TempPolygon = P2PolyAndEdgeContact::TempPolygon;
template <>
struct core::NativeTraits<TempPolygon> {
    static constexpr bool value = true;
    static std::shared_ptr<void> owner(const TempPolygon*) { return nullptr; }
};
/// The edge collider's separation tests read as many vertices as the working polygon counts.
template <>
struct core::FieldCheck<TempPolygon> {
    static void check(const TempPolygon& p) {
        if (p.count < 0 || p.count > P2PolyAndEdgeContact::kMaxPolygonVertices)
            throw std::out_of_range("the vertex count is from 0 to " +
                                    std::to_string(P2PolyAndEdgeContact::kMaxPolygonVertices) + ", not " +
                                    std::to_string(p.count));
    }
};
using ReferenceFace = P2PolyAndEdgeContact::ReferenceFace;
template <>
struct core::NativeTraits<ReferenceFace> {
    static constexpr bool value = true;
    static std::shared_ptr<void> owner(const ReferenceFace*) { return nullptr; }
};

/// The edge collider's clip record by name, `physics.dynamics.contacts.ClipVertex`: the same
/// record as the polygon collider's, a class of its own in the contacts package.
using EdgeContactClipVertex = P2PolyAndEdgeContact::EdgeClipVertex;
template <>
struct core::NativeTraits<EdgeContactClipVertex> {
    static constexpr bool value = true;
    static std::shared_ptr<void> owner(const EdgeContactClipVertex*) { return nullptr; }
};

/// The kinds of a separating axis by name, as `EPAxis.type` reads them: `UNKNOWN` 0, `EDGE_A` 1
/// (the edge's normal), `EDGE_B` 2 (a normal of the polygon).
struct SeparatingAxisKind {};
template <>
struct core::NativeTraits<SeparatingAxisKind> {
    static constexpr bool value = true;
    static std::shared_ptr<void> owner(const SeparatingAxisKind*) { return nullptr; }
};

namespace plindex {

std::shared_ptr<void> physicsOwner(const P2World* w);
std::shared_ptr<void> physicsOwner(const P2Fixture* f);
namespace {
/// The contact managers scripts made by name: each belongs to its handle and to no world.
/// By address, so that the one a pointer lies in is found by its key.
std::map<std::uintptr_t, std::weak_ptr<void>>& managersMadeAlone() {
    static std::map<std::uintptr_t, std::weak_ptr<void>> alone;
    return alone;
}
/// What keeps a manager made by name, when `p` lies in one (its factory, registers, ...).
std::shared_ptr<void> managerAloneHolding(const void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    auto& alone = managersMadeAlone();
    auto it = alone.upper_bound(at);
    if (it == alone.begin()) return nullptr;
    --it;
    return at < it->first + sizeof(P2ContactManager) ? it->second.lock() : nullptr;
}
}  // namespace
// A contact manager is part of its world (the engine's world for one of its own); one made by
// name belongs to its handle.
std::shared_ptr<void> physicsOwner(const P2ContactManager* m) {
    if (m && !m->m_world)
        if (std::shared_ptr<void> keep = managerAloneHolding(m)) return keep;
    return physicsOwner(m ? m->m_world : nullptr);
}
// A controller belongs to whoever made it: its own handle (made by name), else the engine's
// world. Once its own handle is gone it lives on through the handles made into it (its edges',
// another read of it), which a new handle shares (see rememberedKeep). It reuses the edges of
// bodies it lets go (odd serial while spare): an edge's handle keeps the controller and reads as
// destroyed from then on.
std::shared_ptr<void> physicsOwner(const P2Controller* c) {
    static RememberedKeeps<P2Controller> keeps;
    if (!c) return physicsOwner(static_cast<const P2World*>(nullptr));
    std::shared_ptr<void> keep;
    if (core::NativeBox* b = core::findNativeBox(c, core::nativeClassOf(typeid(*c), &core::nativeClassInfo<P2Controller>())))
        keep = b->keep();
    if (std::shared_ptr<void> remembered = rememberedKeep(keeps, c, std::move(keep))) return remembered;
    return physicsOwner(static_cast<const P2World*>(nullptr));
}
std::shared_ptr<void> physicsOwner(const P2ControllerEdge* e) {
    if (!e) return nullptr;
    return core::keepWhileSame(
        physicsOwner(e->controller), e,
        [](const void* p, std::uint64_t serial) {
            return serial % 2 == 0 && static_cast<const P2ControllerEdge*>(p)->serial == serial;
        },
        e->serial, &core::nativeClassInfo<P2ControllerEdge>());
}
namespace {
/// A part of a world's machinery handed out by pointer keeps the world it is in (a member of the
/// world, or what `holds` finds in a world), else its own handle keeps it (made by a script, or
/// its holder shares it), else it is the engine's or the physics' own (a class-wide default).
template <class T>
std::shared_ptr<void> machineryOwner(const T* p, bool (*holds)(const P2World&, const void*) = nullptr) {
    if (!p) return nullptr;
    if (std::shared_ptr<void> world = holds ? worldHolding(p, holds) : worldHavingMember(p, sizeof(T)))
        return world;
    if (core::NativeBox* b = core::findNativeBox(p, core::detail::dynamicNativeClass(p))) return b->keep();
    if (std::shared_ptr<void> manager = managerAloneHolding(p)) return manager;
    return physicsOwner(static_cast<const P2World*>(nullptr));
}
}  // namespace
std::shared_ptr<void> physicsOwner(const P2Island* p) { return machineryOwner(p); }
std::shared_ptr<void> physicsOwner(const P2ContactSolver* p) { return machineryOwner(p); }
std::shared_ptr<void> physicsOwner(const P2ContactFactory* p) { return machineryOwner(p); }
std::shared_ptr<void> physicsOwner(const P2ContactRegister* p) { return machineryOwner(p); }
std::shared_ptr<void> physicsOwner(const P2ContactListener* p) { return machineryOwner(p); }
std::shared_ptr<void> physicsOwner(const P2ContactFilter* p) { return machineryOwner(p); }
std::shared_ptr<void> physicsOwner(const P2DestructionListener* p) { return machineryOwner(p); }
// A solver's constraints live in its list, which the world's solver keeps on the heap.
std::shared_ptr<void> physicsOwner(const P2ContactConstraint* p) {
    return machineryOwner(p, [](const P2World& w, const void* c) {
        const auto& list = w.m_contactSolver.m_constraints;
        const auto at = reinterpret_cast<std::uintptr_t>(c), start = reinterpret_cast<std::uintptr_t>(list.data());
        return !list.empty() && at >= start && at < start + list.size() * sizeof(P2ContactConstraint);
    });
}
std::shared_ptr<void> physicsOwner(const P2Contact* c);
#define VOSTRIK_OWNED_AS_CONTACT(T)                            \
    std::shared_ptr<void> physicsOwner(const T* p) {           \
        return physicsOwner(static_cast<const P2Contact*>(p)); \
    }
VOSTRIK_OWNED_AS_CONTACT(P2CircleContact)
VOSTRIK_OWNED_AS_CONTACT(P2PolygonContact)
VOSTRIK_OWNED_AS_CONTACT(P2PolyAndCircleContact)
VOSTRIK_OWNED_AS_CONTACT(P2PolyAndEdgeContact)
VOSTRIK_OWNED_AS_CONTACT(P2EdgeAndCircleContact)
#undef VOSTRIK_OWNED_AS_CONTACT

void worldSetContactFilterKept(P2World& w, const core::Value& filter);
void worldSetContactListenerKept(P2World& w, const core::Value& listener);

namespace {
/// The world whose own manager `m` is: what it is given by name is held as its world's setters
/// hold it.
P2World& managersWorld(P2ContactManager& m) {
    if (!m.m_world || &m.m_world->m_contactManager != &m)
        throw core::ScriptError("The contact manager belongs to no world");
    return *m.m_world;
}
template <class T>
void holdWorldsOf(const void* holder, const std::shared_ptr<void>& owner, const std::vector<T*>& items) {
    std::vector<std::shared_ptr<void>> worlds;
    for (const T* p : items)
        if (p) worlds.push_back(physicsOwner(p));
    holdWorldsWhile(holder, owner, worlds);
}
/// By name the contacts come as an array, of which the first `contactCount` are taken (all of
/// them when the count is left out).
void initializeSolver(P2ContactSolver& solver, const P2TimeStep& step, const std::vector<P2Contact*>& contacts,
                      const core::Value& contactCount, const core::Value& /*allocator: never read*/) {
    const double count = contactCount.isNull() ? double(contacts.size()) : contactCount.toFloat();
    if (!(count >= 0 && count <= double(contacts.size())))
        throw core::ScriptError("The contact count is not within the " + std::to_string(contacts.size()) +
                                " contacts given");
    for (int i = 0; i < int(count); ++i) {
        const P2Contact* c = contacts[size_t(i)];
        if (!c || !c->m_fixtureA || !c->m_fixtureB) throw core::ScriptError("The solver takes contacts of two fixtures only");
        requireInWorld(*c);
    }
    holdWorldsOf(&solver, physicsOwner(&solver), contacts);
    solver.initialize(step, contacts.data(), int(count));
}
/// A solver's constraints written by name point at the bodies (and a contact's manifold) of the
/// records given: a world's own solver takes records of its world only; a solver made by name
/// keeps the worlds they belong to, as it keeps those of the contacts it is initialised with.
void solverSetConstraints(P2ContactSolver& solver, const core::Value& v, const char* member) {
    std::vector<const P2Body*> bodies;
    for (const P2ContactConstraint* c : recordsGiven<P2ContactConstraint>(v))
        for (const P2Body* b : {c->bodyA, c->bodyB})
            if (b) bodies.push_back(b);
    const std::shared_ptr<void> owner = physicsOwner(&solver);
    const bool worlds = worldHavingMember(&solver, sizeof(P2ContactSolver)) != nullptr;
    if (worlds)
        for (const P2Body* b : bodies) {
            const std::shared_ptr<void> world = physicsOwner(b);
            if (world.owner_before(owner) || owner.owner_before(world))
                throw core::ScriptError(std::string(member) + " of a world's solver takes records of its own world only");
        }
    if (!worlds) holdWorldsOf(&solver, owner, bodies);
    listWrite(solver.m_constraints, v, member);
}
using SolverConstraints = ListMember<&P2ContactSolver::m_constraints, &solverSetConstraints>;
/// By name the island keeps the worlds of the bodies, contacts and joints it is given.
template <class T, void (P2Island::*Add)(T*)>
void islandAddHeld(P2Island& island, T* p) {
    if constexpr (std::is_same_v<T, P2Body>)
        if (!p) throw core::ScriptError("An object is required where null was passed");
    holdWorldsOf(&island, physicsOwner(&island), std::vector<T*>{p});
    (island.*Add)(p);
}
template <class T, std::vector<T*> P2Island::*M>
void islandListWrite(P2Island& island, const core::Value& v, const char* member) {
    std::vector<T*> given;
    if (const core::Array* a = v.array())
        for (const core::Value& item : a->items) given.push_back(core::ConvOf<T*>::from(item));
    holdWorldsOf(&island, physicsOwner(&island), given);
    listWrite(island.*M, v, member);
}
/// An island's list by name is the list itself (`sharedList`): what a script writes in place
/// is written through.
template <class T, std::vector<T*> P2Island::*M>
struct IslandList {
    static std::function<core::Value(P2Island&)> get(const char* member) {
        return [member](P2Island& i) {
            return listView(i, member, i.*M, [&i, member](const core::Value& v) { islandListWrite<T, M>(i, v, member); });
        };
    }
    static std::function<void(P2Island&, const core::Value&)> set(const char* member) {
        return [member](P2Island& i, const core::Value& v) { islandListWrite<T, M>(i, v, member); };
    }
};
/// A constraint's manifold is its contact's, in the world that keeps the constraint (its solver's
/// world, or the worlds a script's solver holds): it ends with that contact, which its world pools
/// for a later pair.
core::Value constraintManifold(P2ContactConstraint& c) {
    if (!c.manifold) return core::Value();
    std::shared_ptr<void> keep = physicsOwner(&c);
    if (c.contact)
        keep = keepWhileStorageLives(std::move(keep), c.contact->m_serial, c.contactSerial,
                                     &core::nativeClassInfo<P2Contact>());
    return core::box(std::shared_ptr<P2Manifold>(std::move(keep), c.manifold));
}
using SharedVec2 = std::shared_ptr<P2Vec2>;
/// What keeps a contact a script calls by name: its handle's keep, else its world.
template <class C>
std::shared_ptr<void> keeperOfContact(const C& c) {
    if (core::NativeBox* b = core::findNativeBox(&c, core::detail::dynamicNativeClass(&c))) return b->keep();
    return physicsOwner(static_cast<const P2Contact*>(&c));
}
/// The edges handed by name to a contact that they lead back to (an edge of the contact's own
/// world): the contact names them without holding them, which would keep its world for ever.
/// Those of contacts or edges that have ended are pruned on the schedule of every record table.
struct EdgeNamed {
    const void* edge = nullptr;
    core::WeakKeep keep;
    core::WeakKeep contact;  ///< what kept the contact: the record is its while that lives
};
struct EdgesNamed {
    std::unordered_map<const void*, EdgeNamed> byContact;
    core::PruneSchedule schedule;
};
EdgesNamed& edgesNamed() {
    static EdgesNamed named;
    return named;
}
std::unordered_map<const void*, EdgeNamed>& edgesNamedByContacts() {
    return edgesNamed().byContact;
}
/// The edge an edge contact's last collision was given, with what keeps it: the contact's own
/// edge fixture's shape, or the edge a script handed in by name; none once that edge is gone.
template <class C>
std::pair<const P2EdgeShape*, std::shared_ptr<void>> collidedEdge(const C& c) {
    const P2EdgeShape* e = c.m_edge;
    if (!e) return {};
    if (c.m_heldEdge && c.m_heldEdge.get() == static_cast<const void*>(e)) {
        if (std::shared_ptr<void> keep = core::WeakKeep(c.m_heldEdge).lock()) return {e, keep};
        return {};
    }
    if (auto it = edgesNamedByContacts().find(&c); it != edgesNamedByContacts().end() && it->second.edge == e) {
        if (std::shared_ptr<void> keep = it->second.keep.lock()) return {e, keep};
        return {};
    }
    if (c.m_fixtureA && c.m_fixtureA->m_shape && c.m_fixtureA->m_shape.get() == e &&
        c.m_fixtureA->m_shape->m_type == P2Shape::e_edgeShape)
        return {e, fixtureShapeKeep(*c.m_fixtureA)};
    return {};
}
/// An edge contact's `m_v0` to `m_v3` by name: the very vertex objects of the edge of its last
/// collision (null before one, or once that edge is gone). They are the edge's own: a write
/// takes only the same object.
template <class C, int K>
struct CollidedEdgeVertex {
    static SharedVec2 shared(const C& c) {
        auto [e, keep] = collidedEdge(c);
        if (!e) return nullptr;
        const P2ShapePoint& p = K == 0 ? e->m_v0 : K == 1 ? e->m_v1 : K == 2 ? e->m_v2 : e->m_v3;
        if (p.held()) return p.held();
        return SharedVec2(keep, &*p);
    }
    static core::Value get(C& c) {
        SharedVec2 v = shared(c);
        return v ? core::box(std::move(v)) : core::Value();
    }
    static void set(C& c, const core::Value& v) {
        static const char* const names[] = {"m_v0", "m_v1", "m_v2", "m_v3"};
        requireOwnObject<P2Vec2>(shared(c).get(), v, names[K]);
    }
};
/// An edge contact's four vertices by name.
template <class C>
void edgeVertices(core::ClassBuilder<C>& c) {
    c.custom("m_v0", CollidedEdgeVertex<C, 0>::get, CollidedEdgeVertex<C, 0>::set)
        .custom("m_v1", CollidedEdgeVertex<C, 1>::get, CollidedEdgeVertex<C, 1>::set)
        .custom("m_v2", CollidedEdgeVertex<C, 2>::get, CollidedEdgeVertex<C, 2>::set)
        .custom("m_v3", CollidedEdgeVertex<C, 3>::get, CollidedEdgeVertex<C, 3>::set);
}
/// An edge collider called by name on a contact: the contact keeps the edge it was handed (not
/// its own fixture's, which its world keeps), as its vertices by name refer to it; an edge that
/// leads back to the contact (another edge of its world) is only named.
template <class C, class S, void (C::*Fn)(P2Manifold&, const P2EdgeShape&, const P2Transform&, const S&, const P2Transform&)>
void collideByName(C& c, P2Manifold& manifold, std::shared_ptr<P2EdgeShape> edge, const P2Transform& xfA,
                   const S& shapeB, const P2Transform& xfB) {
    if (!edge) throw core::ScriptError("An object is required where null was passed");
    (c.*Fn)(manifold, *edge, xfA, shapeB, xfB);
    const bool own = c.m_fixtureA && c.m_fixtureA->m_shape.get() == edge.get();
    const std::shared_ptr<void> contactKeep = keeperOfContact(c);
    edgesNamedByContacts().erase(&c);
    if (own) {
        c.m_heldEdge = nullptr;
    } else if (leadsBackTo(core::box(edge), contactKeep)) {
        c.m_heldEdge = nullptr;
        EdgesNamed& named = edgesNamed();
        named.byContact[&c] = EdgeNamed{edge.get(), core::WeakKeep(edge), core::WeakKeep(contactKeep)};
        named.schedule.prune(named.byContact, [](const auto& e) {
            return e.second.keep.expired() || e.second.contact.expired();
        });
    } else {
        c.m_heldEdge = std::shared_ptr<void>(std::move(edge));
    }
    heldByName::declareKeep(contactKeep, &c.m_heldEdge, "edge", c.m_heldEdge);
}
/// An edge contact's working function reached as an operation of a contact by name; the
/// contact itself takes no part in it.
template <class C, auto Fn, class F = decltype(Fn)>
struct EdgeContactOperation;
template <class C, auto Fn, class... A>
struct EdgeContactOperation<C, Fn, void (*)(A...)> {
    static void call(C&, A... a) { Fn(std::forward<A>(a)...); }
};
/// By name: clips the segment `vIn` (two clip vertices) into the records of `vOut`, from its
/// first, one for each vertex kept; returns how many.
int polyEdgeClipInto(const core::Value& vOut, const core::Value& vIn, const P2Vec2& normal, double offset,
                     int vertexIndexA) {
    const EdgeContactClipVertex in[2] = {recordIn<EdgeContactClipVertex>(vIn, 0, "vIn"),
                                         recordIn<EdgeContactClipVertex>(vIn, 1, "vIn")};
    EdgeContactClipVertex out[2];
    const int n = P2PolyAndEdgeContact::clipSegmentToLine(out, in, normal, offset, vertexIndexA);
    EdgeContactClipVertex* records[2] = {};
    for (int i = 0; i < n; ++i) records[i] = &recordIn<EdgeContactClipVertex>(vOut, std::size_t(i), "vOut");
    for (int i = 0; i < n; ++i) *records[i] = out[i];
    return n;
}
void edgeClipVertexSet(EdgeContactClipVertex& self, const EdgeContactClipVertex& other) {
    self.set(other);
}
/// An axis's kind by name: null until a separation test sets it, else `Type`'s index.
core::Value axisKind(EPAxis& a) {
    return a.type ? core::Value(int(*a.type)) : core::Value();
}
void setAxisKind(EPAxis& a, const core::Value& v) {
    if (v.isNull()) {
        a.type.reset();
        return;
    }
    const double k = v.isNumber() ? v.toFloat() : -1.0;
    if (k != 0.0 && k != 1.0 && k != 2.0)
        throw core::ScriptError("An axis type is UNKNOWN, EDGE_A, EDGE_B or null, not " + v.toText());
    a.type = P2PolyAndEdgeContact::Type(int(k));
}

/// What an island holds of a listener or solver it is handed by name: the object, unless it
/// leads back to the island's holder (its world's own solver), which lives as long as the island
/// and whose hold would keep the world from ever going.
template <class T>
std::shared_ptr<void> heldByIsland(const P2Island& island, std::shared_ptr<T> p) {
    p = keptByHolder(std::move(p), nullptr, core::nativeClassInfo<T>().name.c_str());
    if (!p || !leadsBackTo(core::box(p), physicsOwner(&island))) return p;
    if (worldHavingMember(p.get(), sizeof(T))) return nullptr;
    // Any other object that leads back would have to be held (or it may go first): held, it would
    // keep the island's world for ever.
    throw core::ScriptError("The island's world is kept by this " + core::nativeClassInfo<T>().name +
                            ": the island cannot hold it");
}

/// By name the island holds the listener and solver it is handed (a script's objects may go first).
void islandInitialize(P2Island& island, int bodyCapacity, int contactCapacity, int jointCapacity,
                      const core::Value& /*allocator: handed through, never read*/,
                      std::shared_ptr<P2ContactListener> listener, std::shared_ptr<P2ContactSolver> solver) {
    std::shared_ptr<void> heldListener = heldByIsland(island, listener);
    std::shared_ptr<void> heldSolver = heldByIsland(island, solver);
    island.initialize(bodyCapacity, contactCapacity, jointCapacity, listener.get(), solver.get());
    island.m_heldListener = std::move(heldListener);
    island.m_heldSolver = std::move(heldSolver);
    heldByName::declareKeep(physicsOwner(&island), &island.m_heldListener, "held", island.m_heldListener);
    heldByName::declareKeep(physicsOwner(&island), &island.m_heldSolver, "held", island.m_heldSolver);
}

/// The island's listener or solver by name: what it holds, else (a world's island) a part of
/// its world; a write is held as initialize's is.
template <class T, T* P2Island::*Ptr, std::shared_ptr<void> P2Island::*Held>
struct IslandLink {
    static core::Value get(P2Island& island) {
        T* p = island.*Ptr;
        if (p && (island.*Held).get() == static_cast<void*>(p))
            return core::box(std::shared_ptr<T>(island.*Held, p));
        return core::box(p);
    }
    static void set(P2Island& island, const core::Value& v) {
        std::shared_ptr<T> p = core::ConvOf<std::shared_ptr<T>>::fromParam(v);
        std::shared_ptr<void> held = heldByIsland(island, p);
        island.*Ptr = p.get();
        island.*Held = std::move(held);
        heldByName::declareKeep(physicsOwner(&island), &(island.*Held), "held", island.*Held);
    }
};
using IslandListener = IslandLink<P2ContactListener, &P2Island::m_listener, &P2Island::m_heldListener>;
using IslandSolver = IslandLink<P2ContactSolver, &P2Island::m_contactSolver, &P2Island::m_heldSolver>;

/// The island's counts written by name stay within its lists, but the lists hold nothing past
/// what was added: every body, contact and joint counted must be there before the island works
/// through them, and every body and contact still in its world. A world's own island is reused
/// from step to step and still counts the last step's: a body destroyed since, or a contact whose
/// fixture was, is refused as the solver's `initialize` refuses it.
void requireCountedEntries(const P2Island& island) {
    const auto filled = [](const auto& list, int count, const char* what) {
        for (int i = 0; i < count; ++i)
            if (!list[static_cast<std::size_t>(i)])
                throw std::invalid_argument("the island counts " + std::to_string(count) + " " + what + " but has none at " +
                                        std::to_string(i));
    };
    filled(island.m_bodies, island.m_bodyCount, "bodies");
    filled(island.m_contacts, island.m_contactCount, "contacts");
    filled(island.m_joints, island.m_jointCount, "joints");
    for (int i = 0; i < island.m_bodyCount; ++i) requireInWorld(*island.m_bodies[static_cast<std::size_t>(i)]);
    for (int i = 0; i < island.m_contactCount; ++i) requireInWorld(*island.m_contacts[static_cast<std::size_t>(i)]);
}
/// An island solves only once it has been given its contact solver.
void islandSolve(P2Island& island, const P2TimeStep& step, const P2Vec2& gravity, bool allowSleep) {
    if (!island.m_contactSolver) throw core::ScriptError("The island has not been initialized");
    requireCountedEntries(island);
    island.solve(step, gravity, allowSleep);
}
/// A contact manager made by name is in no world: it has no contacts to update or find.
template <void (P2ContactManager::*Fn)()>
void managerOfAWorld(P2ContactManager& m) {
    if (!m.m_world) throw core::ScriptError("The contact manager belongs to no world");
    (m.*Fn)();
}
/// The broad phase's pair callback by name: both values must be fixtures.
void contactManagerAddPair(P2ContactManager& manager, P2Fixture* fixtureA, P2Fixture* fixtureB) {
    if (!fixtureA || !fixtureB) throw core::ScriptError("addPair needs two fixtures");
    manager.addPair(fixtureA, fixtureB);
}
/// The island reports the impulses of its solver's constraints, which are what it is handed.
void islandReport(P2Island& island, const core::Value& /*constraints*/) {
    if (island.m_listener && island.m_contactCount > 0 &&
        (!island.m_contactSolver || island.m_contactCount > int(island.m_contactSolver->m_constraints.size()) ||
         island.m_contactCount > int(island.m_contacts.size())))
        throw core::ScriptError("The island has no constraints for its contacts");
    if (island.m_listener) requireCountedEntries(island);
    island.report();
}
void islandSolveTOI(P2Island& island, const P2TimeStep& subStep) {
    if (!island.m_contactSolver) throw core::ScriptError("The island has not been initialized");
    requireCountedEntries(island);
    island.solveTOI(subStep);
}
}  // namespace

VOSTRIK_REGISTER_NATIVE(P2Island, "physics.dynamics.P2Island", "") {
    c.constructor<>()
        .custom("m_listener", IslandListener::get, IslandListener::set)
        .custom("m_contactSolver", IslandSolver::get, IslandSolver::set)
        .custom(
            "m_allocator", [](P2Island&) { return core::Value(); }, nullptr)
        .custom(
            "m_bodies", IslandList<P2Body, &P2Island::m_bodies>::get("m_bodies"), IslandList<P2Body, &P2Island::m_bodies>::set("m_bodies"))
        .custom(
            "m_contacts", IslandList<P2Contact, &P2Island::m_contacts>::get("m_contacts"), IslandList<P2Contact, &P2Island::m_contacts>::set("m_contacts"))
        .custom(
            "m_joints", IslandList<P2Joint, &P2Island::m_joints>::get("m_joints"), IslandList<P2Joint, &P2Island::m_joints>::set("m_joints"))
        .field("m_bodyCount", &P2Island::m_bodyCount)
        .field("m_jointCount", &P2Island::m_jointCount)
        .field("m_contactCount", &P2Island::m_contactCount)
        .field("m_bodyCapacity", &P2Island::m_bodyCapacity)
        .field("m_contactCapacity", &P2Island::m_contactCapacity)
        .field("m_jointCapacity", &P2Island::m_jointCapacity)
        .methodOf<&islandInitialize>("initialize")
        .method<&P2Island::clear>("clear")
        .methodOf<&islandSolve>("solve")
        .methodOf<&islandSolveTOI>("solveTOI")
        .methodOf<&islandReport>("report")
        .staticCustom(
            "s_impulse", [] { return core::box(&P2Island::s_impulse); },
            [](const core::Value& v) { P2Island::s_impulse = core::ConvOf<P2ContactImpulse>::from(v); })
        .methodOf<&islandAddHeld<P2Body, &P2Island::addBody>>("addBody")
        .methodOf<&islandAddHeld<P2Contact, &P2Island::addContact>>("addContact")
        .methodOf<&islandAddHeld<P2Joint, &P2Island::addJoint>>("addJoint");
}

VOSTRIK_REGISTER_NATIVE(P2ContactManager, "physics.dynamics.P2ContactManager", "") {
    c.factory([](std::span<const core::Value>) {
         std::shared_ptr<P2ContactManager> m(new P2ContactManager(), [](P2ContactManager* p) {
             managersMadeAlone().erase(reinterpret_cast<std::uintptr_t>(p));
             delete p;
         });
         managersMadeAlone()[reinterpret_cast<std::uintptr_t>(m.get())] = m;
         return core::box(std::move(m)).object();
     }, 0)
        .custom("m_world", OwnMember<&P2ContactManager::m_world>::get, OwnMember<&P2ContactManager::m_world>::set("m_world"))
        .custom("m_broadPhase", OwnMember<&P2ContactManager::m_broadPhase>::get, OwnMember<&P2ContactManager::m_broadPhase>::set("m_broadPhase"))
        .custom("m_contactFactory", OwnMember<&P2ContactManager::m_contactFactory>::get,
                OwnMember<&P2ContactManager::m_contactFactory>::set("m_contactFactory"))
        .custom(
            "m_allocator", [](P2ContactManager&) { return core::Value(); }, nullptr)
        .custom("m_contactFilter", [](P2ContactManager& m) { return core::ConvOf<P2ContactFilter*>::to(m.m_contactFilter); },
                [](P2ContactManager& m, const core::Value& v) {
                    if (!m.m_world && core::ConvOf<P2ContactFilter*>::from(v) == m.m_contactFilter) return;
                    worldSetContactFilterKept(managersWorld(m), v);
                })
        .custom("m_contactListener",
                [](P2ContactManager& m) { return core::ConvOf<P2ContactListener*>::to(m.m_contactListener); },
                [](P2ContactManager& m, const core::Value& v) {
                    if (!m.m_world && core::ConvOf<P2ContactListener*>::from(v) == m.m_contactListener) return;
                    worldSetContactListenerKept(managersWorld(m), v);
                })
        .methodOf<&contactManagerAddPair>("addPair")
        .methodOf<&managerOfAWorld<&P2ContactManager::findNewContacts>>("findNewContacts")
        .method<&P2ContactManager::destroy>("destroy")
        .methodOf<&managerOfAWorld<&P2ContactManager::collide>>("collide");
}

VOSTRIK_REGISTER_NATIVE(P2DestructionListener, "physics.dynamics.P2DestructionListener", "") {
    c.constructor<>()
        .method<&P2DestructionListener::sayGoodbyeJoint>("sayGoodbyeJoint")
        .method<&P2DestructionListener::sayGoodbyeFixture>("sayGoodbyeFixture");
}

VOSTRIK_REGISTER_NATIVE(P2ContactFilter, "physics.dynamics.P2ContactFilter", "") {
    c.constructor<>()
        .constant("INHERIT_ID", constantOf(P2ContactFilter::INHERIT_ID))
        .constant("REGION_ID", constantOf(P2ContactFilter::REGION_ID))
        .constant("TERRAIN_ID", constantOf(P2ContactFilter::TERRAIN_ID))
        .constant("NONE_ID", constantOf(P2ContactFilter::NONE_ID))
        .staticCustom(
            "p2_defaultFilter", [] { return core::box(&P2ContactFilter::p2_defaultFilter); },
            [](const core::Value& v) {
                requireOwnObject(&P2ContactFilter::p2_defaultFilter, v, "p2_defaultFilter");
            })
        .methodOf<&plindex::ObjectsRequired<&P2ContactFilter::shouldCollide>::call>("shouldCollide")
        .method<&P2ContactFilter::rayCollide>("rayCollide")
        .staticMethod<&P2ContactFilter::groupOf>("groupOf");
}

namespace {
/// A record's impulses by name: the list itself, of any length (the physics writes the entries
/// of the points it reports and grows the list to them).
template <std::vector<double> P2ContactImpulse::*M>
struct ImpulseList {
    static void set(P2ContactImpulse& r, const core::Value& v, const char* member) {
        if (!v.isArray()) throw core::ScriptError(std::string(member) + " is written with an array, not " + v.toText());
        std::vector<double> values;
        for (const core::Value& entry : v.array()->items) values.push_back(core::ConvOf<double>::from(entry));
        r.*M = std::move(values);
    }
    static std::function<core::Value(P2ContactImpulse&)> get(const char* member) {
        return [member](P2ContactImpulse& r) {
            // The islands' record is class-wide: its lists are shared as the world's queue is.
            if (&r == &P2Island::s_impulse)
                return sharedList(&r, member,
                                  SharedListAccess{[&r] { return listEntries(r, nullptr, r.*M); },
                                                   [&r, member](const std::vector<core::Value>& entries) {
                                                       set(r, core::Value(std::make_shared<core::Array>(entries)), member);
                                                   },
                                                   nullptr, 0, true});
            return listView(r, member, r.*M, [&r, member](const core::Value& v) { set(r, v, member); });
        };
    }
    static std::function<void(P2ContactImpulse&, const core::Value&)> set(const char* member) {
        return [member](P2ContactImpulse& r, const core::Value& v) { set(r, v, member); };
    }
};
}  // namespace

VOSTRIK_REGISTER_NATIVE(P2ContactImpulse, "physics.dynamics.P2ContactImpulse", "") {
    using Normal = ImpulseList<&P2ContactImpulse::normalImpulses>;
    using Tangent = ImpulseList<&P2ContactImpulse::tangentImpulses>;
    c.constructor<>()
        .custom("normalImpulses", Normal::get("normalImpulses"), Normal::set("normalImpulses"))
        .custom("tangentImpulses", Tangent::get("tangentImpulses"), Tangent::set("tangentImpulses"));
}

VOSTRIK_REGISTER_NATIVE(P2ContactListener, "physics.dynamics.P2ContactListener", "") {
    c.constructor<>()
        .staticField("KEY_LOCK", &P2ContactListener::KEY_LOCK)
        .staticCustom(
            "p2_defaultListener", [] { return core::box(&P2ContactListener::p2_defaultListener); },
            [](const core::Value& v) {
                requireOwnObject(&P2ContactListener::p2_defaultListener, v, "p2_defaultListener");
            })
        .methodOf<&plindex::ObjectsRequired<&P2ContactListener::beginContact>::call>("beginContact")
        .methodOf<&plindex::ObjectsRequired<&P2ContactListener::endContact>::call>("endContact")
        .method<&P2ContactListener::preSolve>("preSolve")
        .method<&P2ContactListener::postSolve>("postSolve")
        .staticMethod<&P2ContactListener::assignKey>("assignKey")
        .staticMethod<&P2ContactListener::releaseKey>("releaseKey")
        .staticMethod<&P2ContactListener::nextKey>("nextKey")
        .staticMethod<&P2ContactListener::resetKeys>("resetKeys");
}

VOSTRIK_REGISTER_NATIVE(P2Controller, "physics.dynamics.controllers.P2Controller", "") {
    c.constructor<>()
        .custom("m_next", OwnMember<&P2Controller::m_next>::get, OwnMember<&P2Controller::m_next>::set("m_next"))
        .custom("m_prev", OwnMember<&P2Controller::m_prev>::get, OwnMember<&P2Controller::m_prev>::set("m_prev"))
        .custom("m_bodyList", OwnMember<&P2Controller::m_bodyList>::get, OwnMember<&P2Controller::m_bodyList>::set("m_bodyList"))
        .field("m_bodyCount", &P2Controller::m_bodyCount)
        .custom("m_world", OwnMember<&P2Controller::m_world>::get, OwnMember<&P2Controller::m_world>::set("m_world"))
        .method<&P2Controller::step>("step")
        .method<&P2Controller::draw>("draw")
        .methodOf<&plindex::ObjectsRequired<&P2Controller::addBody>::call>("addBody")
        .methodOf<&plindex::ObjectsRequired<&P2Controller::removeBody>::call>("removeBody")
        .method<&P2Controller::clear>("clear")
        .method<&P2Controller::getNext>("getNext")
        .method<&P2Controller::getWorld>("getWorld")
        .method<&P2Controller::getBodyList>("getBodyList");
}

VOSTRIK_REGISTER_NATIVE(P2ControllerEdge, "physics.dynamics.controllers.P2ControllerEdge", "") {
    c.constructor<>()
        .custom("controller", OwnMember<&P2ControllerEdge::controller>::get, OwnMember<&P2ControllerEdge::controller>::set("controller"))
        .custom("body", OwnMember<&P2ControllerEdge::body>::get, OwnMember<&P2ControllerEdge::body>::set("body"))
        .custom("prevBody", OwnMember<&P2ControllerEdge::prevBody>::get, OwnMember<&P2ControllerEdge::prevBody>::set("prevBody"))
        .custom("nextBody", OwnMember<&P2ControllerEdge::nextBody>::get, OwnMember<&P2ControllerEdge::nextBody>::set("nextBody"))
        .custom("prevController", OwnMember<&P2ControllerEdge::prevController>::get, OwnMember<&P2ControllerEdge::prevController>::set("prevController"))
        .custom("nextController", OwnMember<&P2ControllerEdge::nextController>::get, OwnMember<&P2ControllerEdge::nextController>::set("nextController"));
}

namespace {
constexpr std::string_view kContactPackage = "physics.dynamics.contacts.";
const char* const kContactClassNames[] = {"P2CircleContact", "P2PolyAndCircleContact", "P2PolygonContact",
                                          "P2EdgeAndCircleContact", "P2PolyAndEdgeContact"};
core::Value contactClassStatic(std::string_view cls, const char* name) {
    return core::Registry::getStatic(std::string(kContactPackage) + std::string(cls), name);
}
/// What keeps an object a script reads by name: its handle's keep, else its owner.
template <class T>
std::shared_ptr<void> keepOfHandled(const T& object) {
    if (core::NativeBox* b = core::findNativeBox(&object, &core::nativeClassInfo<T>())) return b->keep();
    return physicsOwner(&object);
}

/// A register's create or destroy function given by name: the script's function, which the
/// register holds (weakly where it leads back to what keeps the register).
class ScriptContactFcn final : public P2ContactRegister::Custom {
public:
    ScriptContactFcn(const core::Value& fn, bool weakly) : fn_(fn, weakly) {}
    core::Value value() const { return fn_.value(); }
    bool weakly() const { return fn_.weakly(); }

    // The function gives a new contact of a contact class (its static `create`); the world's
    // contact is made of that class in the factory's storage, and the script's handle moves onto
    // it, so that what the function returned is the contact the pair gets.
    P2Contact* create(P2ContactFactory& factory) override {
        const core::Value fn = fn_.value();
        const core::Closure* f = fn.closure();
        if (!f) throw core::ScriptError("The register's create function is gone");
        const core::Value made = f->call({core::Value()});
        P2Contact* alone = core::ConvOf<P2Contact*>::from(made);
        if (!alone || !contactsMadeAlone().count(alone) || !P2ContactFactory::createFcnOf(*alone))
            throw core::ScriptError("A register's create function gives a new contact of a contact class, not " +
                                    made.toText());
        P2Contact* c = factory.createLike(*alone);
        std::shared_ptr<void> keep = core::keepWhileSame(
            physicsOwner(&factory), c, sameContact, c->m_serial, &core::nativeClassInfo<P2Contact>());
        static_cast<core::NativeBox*>(made.object().get())->rebind(std::shared_ptr<void>(keep, c));
        return c;
    }
    // Called with the contact just pooled (live by name until its next reset) and the null
    // allocator.
    void destroy(P2Contact* contact, P2ContactFactory&) override {
        const core::Value fn = fn_.value();
        if (const core::Closure* f = fn.closure()) f->call({core::ConvOf<P2Contact*>::to(contact), core::Value()});
    }

private:
    HeldScriptValue fn_;
};

std::shared_ptr<P2ContactRegister::Custom> scriptContactFcn(const core::Value& fn, const std::shared_ptr<void>& holder,
                                                             const char* what) {
    if (!fn.closure()) throw core::ScriptError(std::string("A register's ") + what + " is a function, not " + fn.toText());
    auto custom = std::make_shared<ScriptContactFcn>(fn, leadsBackTo(fn, holder));
    if (!custom->weakly()) heldByName::declare(custom, custom.get(), "function", fn);
    return custom;
}
/// Declares the functions a register holds (see HeldByName.h).
void declareRegisterFunctions(P2ContactRegister& r) {
    heldByName::Held held;
    for (const auto& custom : {r.customCreate, r.customDestroy})
        if (custom) held.keeps.push_back(custom);
    heldByName::declare(keepOfHandled(r), &r, "functions", std::move(held));
}
core::Value registerCreateFcn(P2ContactRegister& r) {
    if (auto* own = dynamic_cast<const ScriptContactFcn*>(r.customCreate.get())) return own->value();
    if (const char* cls = P2ContactFactory::classMadeBy(r.createFcn)) return contactClassStatic(cls, "create");
    return core::Value();
}
core::Value registerDestroyFcn(P2ContactRegister& r) {
    if (auto* own = dynamic_cast<const ScriptContactFcn*>(r.customDestroy.get())) return own->value();
    if (!r.destroyFcn) return core::Value();
    // The one empty function of the five classes: read as the register's class's, else the first's.
    const char* cls = P2ContactFactory::classMadeBy(r.createFcn);
    return contactClassStatic(cls ? cls : kContactClassNames[0], "destroy");
}
/// A register's createFcn by name: null (no contact for the pair), a contact class's static
/// `create` (that class's own function), or a script's function.
void setRegisterCreateFcn(P2ContactRegister& r, const core::Value& v) {
    r.customCreate.reset();
    r.createFcn = nullptr;
    declareRegisterFunctions(r);
    if (v.isNull()) return;
    for (const char* cls : kContactClassNames)
        if (v == contactClassStatic(cls, "create")) {
            r.createFcn = P2ContactFactory::createFcnNamed(cls);
            return;
        }
    r.customCreate = scriptContactFcn(v, keepOfHandled(r), "createFcn");
    declareRegisterFunctions(r);
}
/// A register's destroyFcn by name: null, a contact class's static `destroy` (the built-in one,
/// which does nothing), or a script's function.
void setRegisterDestroyFcn(P2ContactRegister& r, const core::Value& v) {
    std::shared_ptr<P2ContactRegister::Custom> custom;
    P2ContactRegister::DestroyFcn builtIn = nullptr;
    if (!v.isNull()) {
        for (const char* cls : kContactClassNames)
            if (v == contactClassStatic(cls, "destroy")) builtIn = &P2ContactFactory::destroyNothing;
        if (!builtIn) custom = scriptContactFcn(v, keepOfHandled(r), "destroyFcn");
    }
    r.destroyFcn = builtIn;
    r.customDestroy = std::move(custom);
    declareRegisterFunctions(r);
}
/// `addType` by name: the two functions as the registers' fields take them, for both orders of
/// the pair.
void factoryAddType(P2ContactFactory& f, const core::Value& createFcn, const core::Value& destroyFcn, int type1,
                    int type2) {
    P2ContactRegister& r = f.registerFor(type1, type2);
    P2ContactRegister given;
    setRegisterCreateFcn(given, createFcn);
    setRegisterDestroyFcn(given, destroyFcn);
    r.createFcn = given.createFcn;
    r.destroyFcn = given.destroyFcn;
    r.customCreate = std::move(given.customCreate);
    r.customDestroy = std::move(given.customDestroy);
    r.primary = type1;
    declareRegisterFunctions(r);
}
/// The factory's registers by name: an array per shape type of fixture A, of the registers by the
/// shape type of fixture B; [i][j] and [j][i] are one register. The arrays are the factory's
/// table itself (`sharedList`), the same at every read. The registers are the factory's own, each
/// in its place (a contact is pooled in the register it was made by): a write takes back only the
/// same registers in the same places.
constexpr const char* kRegisterRows[P2Shape::e_shapeTypeCount] = {"m_registers[0]", "m_registers[1]", "m_registers[2]"};
void requireOwnRegisters(P2ContactFactory& f, int row, const core::Value& v) {
    const core::Array* entries = v.array();
    bool same = entries && entries->items.size() == std::size_t(P2Shape::e_shapeTypeCount);
    for (int j = 0; same && j < P2Shape::e_shapeTypeCount; ++j)
        same = core::ConvOf<P2ContactRegister*>::from(entries->items[std::size_t(j)]) == &f.registerFor(row, j);
    if (!same) throw core::ScriptError("The factory's registers are its own: m_registers takes back only them");
}
core::Value factoryRegisterRow(P2ContactFactory& f, int row, const std::shared_ptr<void>& keep) {
    P2ContactFactory* factory = &f;
    return sharedList(
        factory, kRegisterRows[row],
        SharedListAccess{[factory, row] {
                             const std::shared_ptr<void> keep = keepOfHandled(*factory);
                             std::vector<core::Value> entries;
                             for (int j = 0; j < P2Shape::e_shapeTypeCount; ++j)
                                 entries.push_back(core::box(
                                     std::shared_ptr<P2ContactRegister>(keep, &factory->registerFor(row, j))));
                             return entries;
                         },
                         [factory, row](const std::vector<core::Value>& entries) {
                             requireOwnRegisters(*factory, row, core::Value(std::make_shared<core::Array>(entries)));
                         },
                         keep});
}
core::Value factoryRegisters(P2ContactFactory& f) {
    const std::shared_ptr<void> keep = keepOfHandled(f);
    P2ContactFactory* factory = &f;
    return sharedList(factory, "m_registers",
                      SharedListAccess{[factory] {
                                           const std::shared_ptr<void> keep = keepOfHandled(*factory);
                                           std::vector<core::Value> rows;
                                           for (int i = 0; i < P2Shape::e_shapeTypeCount; ++i)
                                               rows.push_back(factoryRegisterRow(*factory, i, keep));
                                           return rows;
                                       },
                                       [factory](const std::vector<core::Value>& rows) {
                                           if (rows.size() != std::size_t(P2Shape::e_shapeTypeCount))
                                               throw core::ScriptError(
                                                   "The factory's registers are its own: m_registers takes back only them");
                                           for (int i = 0; i < P2Shape::e_shapeTypeCount; ++i)
                                               requireOwnRegisters(*factory, i, rows[std::size_t(i)]);
                                       },
                                       keep});
}
void setFactoryRegisters(P2ContactFactory& f, const core::Value& v) {
    const core::Array* rows = v.array();
    if (!rows || rows->items.size() != std::size_t(P2Shape::e_shapeTypeCount))
        throw core::ScriptError("The factory's registers are its own: m_registers takes back only them");
    for (int i = 0; i < P2Shape::e_shapeTypeCount; ++i) requireOwnRegisters(f, i, rows->items[std::size_t(i)]);
}
}  // namespace

VOSTRIK_REGISTER_NATIVE(P2ContactRegister, "physics.dynamics.contacts.P2ContactRegister", "") {
    c.constructor<>()
        .custom("createFcn", registerCreateFcn, setRegisterCreateFcn)
        .custom("destroyFcn", registerDestroyFcn, setRegisterDestroyFcn)
        .field("primary", &P2ContactRegister::primary)
        .custom("pool", OwnMember<&P2ContactRegister::pool>::get, OwnMember<&P2ContactRegister::pool>::set("pool"))
        .field("poolCount", &P2ContactRegister::poolCount);
}

VOSTRIK_REGISTER_NATIVE(P2ContactFactory, "physics.dynamics.contacts.P2ContactFactory", "") {
    // The allocator is handed through and never read.
    c.factory([](std::span<const core::Value>) { return core::box(std::make_shared<P2ContactFactory>()).object(); }, 1)
        .custom("m_registers", factoryRegisters, setFactoryRegisters)
        .custom(
            "m_allocator", [](P2ContactFactory&) { return core::Value(); }, nullptr)
        .methodOf<&factoryAddType>("addType")
        .method<&P2ContactFactory::initializeRegisters>("initializeRegisters")
        .methodOf<&plindex::ObjectsRequired<&P2ContactFactory::create>::call>("create")
        .methodOf<&plindex::ObjectsRequired<&P2ContactFactory::destroy>::call>("destroy")
        .method<&P2ContactFactory::registerFor>("registerFor")
        .method<&P2ContactFactory::getCreatedCount>("getCreatedCount")
        .method<&P2ContactFactory::adopt>("adopt");
}

VOSTRIK_REGISTER_NATIVE(P2CircleContact, "physics.dynamics.contacts.P2CircleContact", "physics.dynamics.contacts.P2Contact") {
    c.methodOf<&FixturesRequired<&P2CircleContact::evaluate>::call>("evaluate")
        .staticMethod<&contactMadeAlone<P2CircleContact>>("create", {core::Value()})
        .staticMethod<&contactDestroyNothing>("destroy", {core::Value()});
}

VOSTRIK_REGISTER_NATIVE(P2PolygonContact, "physics.dynamics.contacts.P2PolygonContact", "physics.dynamics.contacts.P2Contact") {
    c.methodOf<&FixturesRequired<&P2PolygonContact::evaluate>::call>("evaluate")
        .staticMethod<&contactMadeAlone<P2PolygonContact>>("create", {core::Value()})
        .staticMethod<&contactDestroyNothing>("destroy", {core::Value()});
}

VOSTRIK_REGISTER_NATIVE(P2PolyAndCircleContact, "physics.dynamics.contacts.P2PolyAndCircleContact", "physics.dynamics.contacts.P2Contact") {
    c.methodOf<&contactReset<P2PolyAndCircleContact>>("reset")
        .methodOf<&FixturesRequired<&P2PolyAndCircleContact::evaluate>::call>("evaluate")
        .staticMethod<&contactMadeAlone<P2PolyAndCircleContact>>("create", {core::Value()})
        .staticMethod<&contactDestroyNothing>("destroy", {core::Value()});
}

VOSTRIK_REGISTER_NATIVE(P2PolyAndEdgeContact, "physics.dynamics.contacts.P2PolyAndEdgeContact", "physics.dynamics.contacts.P2Contact") {
    using E = P2PolyAndEdgeContact;
    edgeVertices(c);
    c.constant("kMaxPolygonVertices", constantOf(P2PolyAndEdgeContact::kMaxPolygonVertices))
        .staticCustom("m_xf", StaticValue<&E::m_xf>::get, StaticValue<&E::m_xf>::set)
        .staticCustom("m_centroidB", StaticValue<&E::m_centroidB>::get, StaticValue<&E::m_centroidB>::set)
        .staticCustom("m_normal0", StaticValue<&E::m_normal0>::get, StaticValue<&E::m_normal0>::set)
        .staticCustom("m_normal1", StaticValue<&E::m_normal1>::get, StaticValue<&E::m_normal1>::set)
        .staticCustom("m_normal2", StaticValue<&E::m_normal2>::get, StaticValue<&E::m_normal2>::set)
        .staticCustom("m_normal", StaticValue<&E::m_normal>::get, StaticValue<&E::m_normal>::set)
        .staticCustom("m_lowerLimit", StaticValue<&E::m_lowerLimit>::get, StaticValue<&E::m_lowerLimit>::set)
        .staticCustom("m_upperLimit", StaticValue<&E::m_upperLimit>::get, StaticValue<&E::m_upperLimit>::set)
        .staticCustom("edge0", StaticValue<&E::edge0>::get, StaticValue<&E::edge0>::set)
        .staticCustom("edge1", StaticValue<&E::edge1>::get, StaticValue<&E::edge1>::set)
        .staticCustom("edge2", StaticValue<&E::edge2>::get, StaticValue<&E::edge2>::set)
        .staticCustom("m_polygonB", StaticValue<&E::m_polygonB>::get, StaticValue<&E::m_polygonB>::set)
        .staticCustom("edgeAxis", StaticValue<&E::edgeAxis>::get, StaticValue<&E::edgeAxis>::set)
        .staticCustom("polygonAxis", StaticValue<&E::polygonAxis>::get, StaticValue<&E::polygonAxis>::set)
        .staticCustom("rf", StaticValue<&E::rf>::get, StaticValue<&E::rf>::set)
        .staticCustom("ie", StaticList<&E::ie>::get("ie"), StaticList<&E::ie>::set("ie"))
        .staticCustom("clipPoints1", StaticList<&E::clipPoints1>::get("clipPoints1"),
                      StaticList<&E::clipPoints1>::set("clipPoints1"))
        .staticCustom("clipPoints2", StaticList<&E::clipPoints2>::get("clipPoints2"),
                      StaticList<&E::clipPoints2>::set("clipPoints2"))
        .staticCustom("n", StaticValue<&E::n>::get, StaticValue<&E::n>::set)
        .staticCustom("perp", StaticValue<&E::perp>::get, StaticValue<&E::perp>::set)
        .staticCustom("temp", StaticValue<&E::temp>::get, StaticValue<&E::temp>::set)
        .staticCustom("mat", StaticValue<&E::mat>::get, StaticValue<&E::mat>::set)
        .staticCustom("temp2", StaticValue<&E::temp2>::get, StaticValue<&E::temp2>::set)
        .field("m_radius", &P2PolyAndEdgeContact::m_radius)
        .field("m_front", &P2PolyAndEdgeContact::m_front)
        .methodOf<&contactReset<P2PolyAndEdgeContact>>("reset")
        .methodOf<&FixturesRequired<&P2PolyAndEdgeContact::evaluate>::call>("evaluate")
        .staticMethod<&contactMadeAlone<P2PolyAndEdgeContact>>("create", {core::Value()})
        .staticMethod<&contactDestroyNothing>("destroy", {core::Value()})
        .methodOf<&EdgeContactOperation<P2PolyAndEdgeContact, &P2PolyAndEdgeContact::multiplyRotationVector>::call>("multiplyRotationVector")
        .methodOf<&EdgeContactOperation<P2PolyAndEdgeContact, &P2PolyAndEdgeContact::multiplyRotationVectorInverse>::call>("multiplyRotationVectorInverse")
        .methodOf<&EdgeContactOperation<P2PolyAndEdgeContact, &P2PolyAndEdgeContact::multiplyTransformVector>::call>("multiplyTransformVector")
        .methodOf<&EdgeContactOperation<P2PolyAndEdgeContact, &P2PolyAndEdgeContact::multiplyRotationsInverse>::call>("multiplyRotationsInverse")
        .methodOf<&EdgeContactOperation<P2PolyAndEdgeContact, &P2PolyAndEdgeContact::multiplyTransformsInverse>::call>("multiplyTransformsInverse")
        .methodOf<&collideByName<E, P2PolygonShape, &E::p2CollidePolyAndEdge>>("p2CollidePolyAndEdge")
        .method<&P2PolyAndEdgeContact::computeEdgeSeparation>("computeEdgeSeparation")
        .method<&P2PolyAndEdgeContact::computePolygonSeparation>("computePolygonSeparation")
        .staticMethod<&polyEdgeClipInto>("clipSegmentToLine");
}

VOSTRIK_REGISTER_NATIVE(SeparatingAxisKind, "physics.dynamics.contacts.Type", "") {
    using K = P2PolyAndEdgeContact::Type;
    c.constant("UNKNOWN", int(K::UNKNOWN))
        .constant("EDGE_A", int(K::EDGE_A))
        .constant("EDGE_B", int(K::EDGE_B));
}

VOSTRIK_REGISTER_NATIVE(EPAxis, "physics.dynamics.contacts.EPAxis", "") {
    c.constructor<>()
        .custom("type", axisKind, setAxisKind)
        .field("index", &EPAxis::index)
        .field("separation", &EPAxis::separation);
}

VOSTRIK_REGISTER_NATIVE(TempPolygon, "physics.dynamics.contacts.TempPolygon", "") {
    c.constructor<>()
        .custom("vertices", ListMember<&TempPolygon::vertices>::get("vertices"),
                ListMember<&TempPolygon::vertices>::set("vertices"))
        .custom("normals", ListMember<&TempPolygon::normals>::get("normals"),
                ListMember<&TempPolygon::normals>::set("normals"))
        .field("count", &TempPolygon::count);
}

VOSTRIK_REGISTER_NATIVE(ReferenceFace, "physics.dynamics.contacts.ReferenceFace", "") {
    c.constructor<>()
        .field("i1", &ReferenceFace::i1)
        .field("i2", &ReferenceFace::i2)
        .field("v1", &ReferenceFace::v1)
        .field("v2", &ReferenceFace::v2)
        .field("normal", &ReferenceFace::normal)
        .field("sideNormal1", &ReferenceFace::sideNormal1)
        .field("sideNormal2", &ReferenceFace::sideNormal2)
        .field("sideOffset1", &ReferenceFace::sideOffset1)
        .field("sideOffset2", &ReferenceFace::sideOffset2);
}

VOSTRIK_REGISTER_NATIVE(EdgeContactClipVertex, "physics.dynamics.contacts.ClipVertex", "") {
    c.constructor<>()
        .field("v", &EdgeContactClipVertex::v)
        .field("id", &EdgeContactClipVertex::id)
        .methodOf<&edgeClipVertexSet>("set");
}

VOSTRIK_REGISTER_NATIVE(P2EdgeAndCircleContact, "physics.dynamics.contacts.P2EdgeAndCircleContact", "physics.dynamics.contacts.P2Contact") {
    using E = P2EdgeAndCircleContact;
    edgeVertices(c);
    c.staticCustom("q", StaticValue<&E::q>::get, StaticValue<&E::q>::set)
        .staticCustom("p", StaticValue<&E::p>::get, StaticValue<&E::p>::set)
        .staticCustom("e", StaticValue<&E::e>::get, StaticValue<&E::e>::set)
        .staticCustom("temp1", StaticValue<&E::temp1>::get, StaticValue<&E::temp1>::set)
        .staticCustom("temp2", StaticValue<&E::temp2>::get, StaticValue<&E::temp2>::set)
        .staticCustom("mat", StaticValue<&E::mat>::get, StaticValue<&E::mat>::set)
        .methodOf<&FixturesRequired<&P2EdgeAndCircleContact::evaluate>::call>("evaluate")
        .staticMethod<&contactMadeAlone<P2EdgeAndCircleContact>>("create", {core::Value()})
        .staticMethod<&contactDestroyNothing>("destroy", {core::Value()})
        .methodOf<&EdgeContactOperation<P2EdgeAndCircleContact, &P2EdgeAndCircleContact::multiplyRotationVector>::call>("multiplyRotationVector")
        .methodOf<&EdgeContactOperation<P2EdgeAndCircleContact, &P2EdgeAndCircleContact::multiplyRotationVectorInverse>::call>("multiplyRotationVectorInverse")
        .methodOf<&EdgeContactOperation<P2EdgeAndCircleContact, &P2EdgeAndCircleContact::multiplyTransformVector>::call>("multiplyTransformVector")
        .methodOf<&EdgeContactOperation<P2EdgeAndCircleContact, &P2EdgeAndCircleContact::multiplyRotationsInverse>::call>("multiplyRotationsInverse")
        .methodOf<&EdgeContactOperation<P2EdgeAndCircleContact, &P2EdgeAndCircleContact::multiplyTransformsInverse>::call>("multiplyTransformsInverse")
        .methodOf<&collideByName<E, P2CircleShape, &E::p2CollideEdgeAndCircle>>("p2CollideEdgeAndCircle");
}

VOSTRIK_REGISTER_NATIVE(P2ContactSolver, "physics.dynamics.contacts.P2ContactSolver", "") {
    c.constructor<>()
        .field("m_step", &P2ContactSolver::m_step)
        .field("m_constraintCount", &P2ContactSolver::m_constraintCount)
        .custom(
            "m_allocator", [](P2ContactSolver&) { return core::Value(); }, nullptr)
        .methodOf<&initializeSolver>("initialize")
        .custom("m_constraints", SolverConstraints::get("m_constraints"), SolverConstraints::set("m_constraints"))
        .method<&P2ContactSolver::initVelocityConstraints>("initVelocityConstraints")
        .method<&P2ContactSolver::solveVelocityConstraints>("solveVelocityConstraints")
        .method<&P2ContactSolver::finalizeVelocityConstraints>("finalizeVelocityConstraints")
        .method<&P2ContactSolver::solvePositionConstraints>("solvePositionConstraints")
        .staticCustom("s_worldManifold", StaticValue<&P2ContactSolver::s_worldManifold>::get,
                      StaticValue<&P2ContactSolver::s_worldManifold>::set)
        .staticCustom("s_psm", StaticValue<&P2ContactSolver::s_psm>::get, StaticValue<&P2ContactSolver::s_psm>::set);
}

VOSTRIK_REGISTER_NATIVE(P2ContactConstraintPoint, "physics.dynamics.contacts.P2ContactConstraintPoint", "") {
    c.constructor<>()
        .field("localPoint", &P2ContactConstraintPoint::localPoint)
        .field("rA", &P2ContactConstraintPoint::rA)
        .field("rB", &P2ContactConstraintPoint::rB)
        .field("normalImpulse", &P2ContactConstraintPoint::normalImpulse)
        .field("tangentImpulse", &P2ContactConstraintPoint::tangentImpulse)
        .field("normalMass", &P2ContactConstraintPoint::normalMass)
        .field("tangentMass", &P2ContactConstraintPoint::tangentMass)
        .field("equalizedMass", &P2ContactConstraintPoint::equalizedMass)
        .field("velocityBias", &P2ContactConstraintPoint::velocityBias);
}

VOSTRIK_REGISTER_NATIVE(P2ContactConstraint, "physics.dynamics.contacts.P2ContactConstraint", "") {
    c.constructor<>()
        .custom("points", ListMember<&P2ContactConstraint::points>::get("points"),
                ListMember<&P2ContactConstraint::points>::set("points"))
        .field("localPlaneNormal", &P2ContactConstraint::localPlaneNormal)
        .field("localPoint", &P2ContactConstraint::localPoint)
        .field("normal", &P2ContactConstraint::normal)
        .field("normalMass", &P2ContactConstraint::normalMass)
        .field("K", &P2ContactConstraint::K)
        .custom("bodyA", OwnMember<&P2ContactConstraint::bodyA>::get, OwnMember<&P2ContactConstraint::bodyA>::set("bodyA"))
        .custom("bodyB", OwnMember<&P2ContactConstraint::bodyB>::get, OwnMember<&P2ContactConstraint::bodyB>::set("bodyB"))
        .field("type", &P2ContactConstraint::type)
        .field("radius", &P2ContactConstraint::radius)
        .field("friction", &P2ContactConstraint::friction)
        .field("restitution", &P2ContactConstraint::restitution)
        .field("pointCount", &P2ContactConstraint::pointCount)
        .custom("manifold", constraintManifold, OwnMember<&P2ContactConstraint::manifold>::set("manifold"));
}

VOSTRIK_REGISTER_NATIVE(P2PositionSolverManifold, "physics.dynamics.contacts.P2PositionSolverManifold", "") {
    c.constructor<>()
        .field("m_normal", &P2PositionSolverManifold::m_normal)
        .custom("m_points", ListMember<&P2PositionSolverManifold::m_points>::get("m_points"),
                ListMember<&P2PositionSolverManifold::m_points>::set("m_points"))
        .custom("m_separations", ListMember<&P2PositionSolverManifold::m_separations>::get("m_separations"),
                ListMember<&P2PositionSolverManifold::m_separations>::set("m_separations"))
        .method<&P2PositionSolverManifold::initialize>("initialize");
}

}  // namespace plindex
