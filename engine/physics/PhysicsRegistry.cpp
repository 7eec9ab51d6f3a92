// Registry entries of the physics classes that scripts reach by name. The physics stays on the
// standard library; its classes are registered here as native classes (core/Native.h).
#include <array>
#include <cstdint>
#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <vector>
#include <unordered_map>
#include <unordered_set>
#include <type_traits>

#include "core/IntMap.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "core/Value.h"
#include "core/Shared.h"
#include "engine/core/Engine.h"
#include "engine/physics/DebugGraphics.h"
#include "engine/physics/HeldByName.h"
#include "engine/physics/ObjectsRequired.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/physics/RecordsByName.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/EventDispatcher.h"
#include "physics/collision/IBroadPhase.h"
#include "physics/collision/P2AABB.h"
#include "physics/collision/P2DynamicTreeNode.h"
#include "physics/collision/P2OBB.h"
#include "physics/collision/P2RayCastInput.h"
#include "physics/collision/P2RayCastOutput.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2MassData.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Color.h"
#include "physics/common/P2ThrownText.h"
#include "physics/common/P2UserData.h"
#include "physics/common/math/P2Mat22.h"
#include "physics/common/math/P2Mat33.h"
#include "physics/common/math/P2Sweep.h"
#include "physics/common/math/P2Transform.h"
#include "physics/common/math/P2Vec2.h"
#include "physics/common/math/P2Vec3.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "physics/dynamics/P2FilterData.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/P2ContactFilter.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/P2DestructionListener.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/controllers/P2Controller.h"
#include "physics/dynamics/controllers/P2ControllerEdge.h"
#include "engine/physics/PhysicsCallbacks.h"
#include "physics/dynamics/joints/P2DistanceJoint.h"
#include "physics/dynamics/joints/P2FrictionJoint.h"
#include "physics/dynamics/joints/P2GearJoint.h"
#include "physics/dynamics/joints/P2Jacobian.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "physics/dynamics/joints/P2JointDef.h"
#include "physics/dynamics/joints/P2JointEdge.h"
#include "physics/dynamics/joints/P2LineJoint.h"
#include "physics/dynamics/joints/P2MouseJoint.h"
#include "physics/dynamics/joints/P2PrismaticJoint.h"
#include "physics/dynamics/joints/P2PulleyJoint.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"
#include "physics/dynamics/joints/P2WeldJoint.h"

using namespace physics;

// A handle holds the object at the address of its most derived class and its members reach
// their own class's part at that address, so every base must be its class's primary base.
static_assert(std::is_polymorphic_v<P2Shape> && std::is_polymorphic_v<P2Joint> &&
              std::is_polymorphic_v<P2JointDef>);

namespace plindex {

// A world that is neither the engine's nor handled itself any more (the scene changed, its
// handle went) is still kept by the handles made into it.
std::shared_ptr<void> physicsOwner(const P2World* w) {
    if (!w) return Engine::engine ? Engine::engine->physicsBridge.world : nullptr;
    std::shared_ptr<void> keep;
    if (core::NativeBox* b = core::findNativeBox(w, &core::nativeClassInfo<P2World>())) keep = b->keep();
    else if (Engine::engine && Engine::engine->physicsBridge.world.get() == w) keep = Engine::engine->physicsBridge.world;
    return worldKeep(w, std::move(keep));
}
std::shared_ptr<void> physicsOwner(const P2Body* b) {
    return b ? physicsOwner(b->m_world) : nullptr;
}
const P2World* shapesWorld(const P2Shape& shape) {
    const P2Fixture* f = shape.m_fixture.fixture;
    return f && f->m_body ? f->m_body->m_world : nullptr;
}
void requireFixturePolygonKeepsVertices(const P2PolygonShape& polygon, double count) {
    if (count >= 1) return;
    if (shapesWorld(polygon)) throw std::invalid_argument("a fixture's polygon keeps at least one vertex");
}
namespace {
/// The fixtures scripts made by name: each belongs to its handle and is on no body's list.
std::unordered_map<const P2Fixture*, std::weak_ptr<void>>& fixturesMadeAlone() {
    static std::unordered_map<const P2Fixture*, std::weak_ptr<void>> alone;
    return alone;
}
}  // namespace
// The world reuses a destroyed fixture's memory (its serial is odd while the memory waits): a
// handle keeps the world, which keeps the memory, and reads as destroyed from then on. A fixture
// made by name is its handle's.
std::shared_ptr<void> physicsOwner(const P2Fixture* f) {
    if (!f) return nullptr;
    if (auto alone = fixturesMadeAlone().find(f); alone != fixturesMadeAlone().end()) return alone->second.lock();
    return core::keepWhileSame(
        physicsOwner(f->m_body), f,
        [](const void* p, std::uint64_t serial) {
            return serial % 2 == 0 && static_cast<const P2Fixture*>(p)->m_serial == serial;
        },
        f->m_serial, &core::nativeClassInfo<P2Fixture>());
}
// A fixture replaces or drops its shape by name (`create`, `destroy`): a handle on the shape
// keeps the fixture and ends with the shape.
std::shared_ptr<void> fixtureShapeKeep(const P2Fixture& f) {
    return keepWhileStorageLives(physicsOwner(&f), f.m_shapeLife, &core::nativeClassInfo<P2Shape>());
}
std::shared_ptr<void> physicsOwner(const P2Joint* j) {
    return j ? physicsOwner(j->m_bodyA ? j->m_bodyA : j->m_bodyB) : nullptr;
}
// A joint edge is part of its joint, which the world keeps.
std::shared_ptr<void> physicsOwner(const P2JointEdge* e) {
    return e && e->joint ? physicsOwner(e->joint) : nullptr;
}
// A fixture's own shape is kept by its fixture and ends with it (see fixtureShapeKeep); a shape
// of no fixture handed out by pointer is one the engine's world can own.
std::shared_ptr<void> physicsOwner(const P2Shape* s) {
    if (s && s->m_fixture.fixture) return fixtureShapeKeep(*s->m_fixture.fixture);
    return physicsOwner(static_cast<const P2World*>(nullptr));
}
#define VOSTRIK_OWNED_AS(T, Base)                         \
    std::shared_ptr<void> physicsOwner(const T* p) {      \
        return physicsOwner(static_cast<const Base*>(p)); \
    }
VOSTRIK_OWNED_AS(P2CircleShape, P2Shape)
VOSTRIK_OWNED_AS(P2PolygonShape, P2Shape)
VOSTRIK_OWNED_AS(P2EdgeShape, P2Shape)
VOSTRIK_OWNED_AS(P2DistanceJoint, P2Joint)
VOSTRIK_OWNED_AS(P2RevoluteJoint, P2Joint)
VOSTRIK_OWNED_AS(P2PrismaticJoint, P2Joint)
VOSTRIK_OWNED_AS(P2LineJoint, P2Joint)
VOSTRIK_OWNED_AS(P2WeldJoint, P2Joint)
VOSTRIK_OWNED_AS(P2FrictionJoint, P2Joint)
VOSTRIK_OWNED_AS(P2PulleyJoint, P2Joint)
VOSTRIK_OWNED_AS(P2GearJoint, P2Joint)
VOSTRIK_OWNED_AS(P2MouseJoint, P2Joint)
#undef VOSTRIK_OWNED_AS

namespace {
void declareShapeHolds(const std::shared_ptr<void>& keep, P2Shape& shape);
/// A shape's copy by name: a new shape of its class, or null for a bare shape. It shares the
/// vectors the shape shares, which it declares as its own holds.
std::shared_ptr<P2Shape> shapeCopy(P2Shape& shape) {
    std::shared_ptr<P2Shape> copy(shape.copy());
    if (copy) declareShapeHolds(copy, *copy);
    return copy;
}

}  // namespace
bool polygonHeldByDistanceProxy(const P2PolygonShape* polygon);
namespace {
// A polygon's vertices and normals read by name are handles on the polygon's own vectors, which
// live in its arrays: while a script holds one, the arrays cannot move, so the polygon cannot grow.
constexpr const char* kVertices = "m_vertices";
constexpr const char* kNormals = "m_normals";
void requireRoomFor(const P2PolygonShape& p, double count) {
    if (!(count > double(p.m_vertices.size()))) return;
    if (polygonHeldByDistanceProxy(&p))
        throw core::ScriptError("The polygon cannot grow to " + core::numberToText(count) +
                                " vertices while a distance proxy holds its vertices");
    const core::ClassInfo* vec = &core::nativeClassInfo<P2Vec2>();
    for (size_t i = 0; i < p.m_vertices.size(); ++i)
        if (core::findNativeBox(&p.m_vertices[i], vec) || core::findNativeBox(&p.m_normals[i], vec))
            throw core::ScriptError("The polygon cannot grow to " + core::numberToText(count) +
                                    " vertices while a script holds one of its vertices or normals");
}
double vertexCountOf(const std::vector<P2Vec2>& vertices, double vertexCount) {
    return vertexCount == 0 ? double(vertices.size()) : vertexCount;
}
/// A vector of the polygon that a setter replaces with a new one (rather than writing it): a
/// script's handle on the old vector keeps it, holding `value` (its last coordinates) from then
/// on, while the polygon's storage takes the new one.
void replacedByNew(P2Vec2& element, const P2Vec2& value) {
    if (core::NativeBox* box = core::findNativeBox(&element, &core::nativeClassInfo<P2Vec2>()))
        box->rebind(std::make_shared<P2Vec2>(value));
}
/// The centroid `setAsVector` replaces with a new vector once it has computed one.
template <class F>
void withNewCentroid(P2PolygonShape& p, F&& setter) {
    const bool own = !p.m_centroid.held();
    const P2Vec2 old = *p.m_centroid;
    setter();
    if (own) replacedByNew(*p.m_centroid, old);
}
void polygonSetAsArray(P2PolygonShape& p, const std::vector<P2Vec2>& vertices, double vertexCount) {
    requireRoomFor(p, vertexCountOf(vertices, vertexCount));
    requireFixturePolygonKeepsVertices(p, vertexCountOf(vertices, vertexCount));
    withNewCentroid(p, [&] { p.setAsArray(vertices, vertexCount); });
}
void polygonSetAsVector(P2PolygonShape& p, const std::vector<P2Vec2>& vertices, double vertexCount) {
    requireRoomFor(p, vertexCountOf(vertices, vertexCount));
    requireFixturePolygonKeepsVertices(p, vertexCountOf(vertices, vertexCount));
    withNewCentroid(p, [&] { p.setAsVector(vertices, vertexCount); });
}
void polygonSet(P2PolygonShape& p, const P2Shape& other) {
    if (auto* polygon = dynamic_cast<const P2PolygonShape*>(&other)) {
        requireRoomFor(p, polygon->m_vertexCount);
        requireFixturePolygonKeepsVertices(p, polygon->m_vertexCount);
    }
    p.set(other);
}
void polygonReserve(P2PolygonShape& p, int count) {
    requireRoomFor(p, count);
    p.reserve(count);
}
void polygonSetAsBox(P2PolygonShape& p, double hx, double hy) {
    requireRoomFor(p, 4);
    p.setAsBox(hx, hy);
}
std::shared_ptr<P2Vec2> sharedVec2(const core::Value& v, const char* what);
/// What keeps an object a script handles (its handle's keep), or null.
template <class H>
std::shared_ptr<void> handledKeep(H& object) {
    core::NativeBox* self = core::findNativeBox(&object, &core::nativeClassInfo<H>());
    return self ? self->keep() : nullptr;
}
/// Declares what a member holding a shared vector now holds (see HeldByName.h).
void declareVec2(const std::shared_ptr<void>& holderKeep, const void* member, const std::shared_ptr<P2Vec2>& held) {
    heldByName::declareKeep(holderKeep, member, "vector", held);
}
/// Declares the vectors a shape shares (see HeldByName.h), in the places their writes use.
void declareShapeHolds(const std::shared_ptr<void>& keep, P2Shape& shape) {
    if (auto* e = dynamic_cast<P2EdgeShape*>(&shape)) {
        for (P2ShapePoint* p : {&e->m_v0, &e->m_v1, &e->m_v2, &e->m_v3}) declareVec2(keep, p, p->held());
        for (std::shared_ptr<P2Vec2>* v : {&e->m_coreV1, &e->m_coreV2, &e->m_normal, &e->m_cornerDir1, &e->m_cornerDir2})
            declareVec2(keep, v, *v);
    } else if (auto* p = dynamic_cast<P2PolygonShape*>(&shape)) {
        declareVec2(keep, &p->m_centroid, p->m_centroid.held());
    }
}
// By name an oriented box's centroid is the centre vector given, which the polygon shares; one it
// may not share (see keptByHolder: a vector of the polygon itself, or in storage that ends) is
// taken by value.
void polygonSetAsOrientedBox(P2PolygonShape& p, double hx, double hy, const core::Value& center, double angle) {
    std::shared_ptr<P2Vec2> given = sharedVec2(center, "A centre");
    std::shared_ptr<P2Vec2> c = keptByHolder(given, handledKeep(p), "A centre");
    requireRoomFor(p, 4);
    // The corners and normals take the axis-aligned box's values, then each is replaced by a new
    // vector turned and moved; the centroid is replaced by the centre.
    const P2Vec2 corners[4] = {P2Vec2(-hx, -hy), P2Vec2(hx, -hy), P2Vec2(hx, hy), P2Vec2(-hx, hy)};
    const P2Vec2 normals[4] = {P2Vec2(0, -1), P2Vec2(1, 0), P2Vec2(0, 1), P2Vec2(-1, 0)};
    for (std::size_t i = 0; i < 4 && i < p.m_vertices.size(); ++i) {
        replacedByNew(p.m_vertices[i], corners[i]);
        replacedByNew(p.m_normals[i], normals[i]);
    }
    if (!p.m_centroid.held()) replacedByNew(*p.m_centroid, *p.m_centroid);
    if (c != given) p.setAsOrientedBox(hx, hy, *c, angle);
    else p.setAsOrientedBox(hx, hy, std::move(c), angle);
    declareVec2(handledKeep(p), &p.m_centroid, p.m_centroid.held());
}
std::shared_ptr<P2PolygonShape> polygonAsOrientedBox(double hx, double hy, const core::Value& center, double angle) {
    auto p = std::make_shared<P2PolygonShape>();
    p->setAsOrientedBox(hx, hy, keptByHolder(sharedVec2(center, "A centre"), nullptr, "A centre"), angle);
    declareVec2(p, &p->m_centroid, p->m_centroid.held());
    return p;
}
void polygonSetAsEdge(P2PolygonShape& p, const P2Vec2& a, const P2Vec2& b) {
    requireRoomFor(p, 2);
    // The first normal is replaced by a new vector; the rest is written in place.
    if (!p.m_normals.empty()) replacedByNew(p.m_normals[0], p.m_normals[0]);
    p.setAsEdge(a, b);
}
/// One of a polygon's arrays as storage whose lives the polygon counts (`m_arraysLife`): a handle
/// on a vertex or normal ends if the arrays move (the polygon refuses to grow while a script holds
/// one, but C++ may grow it), and a holder handed one keeps a copy (see keptByHolder).
struct PolygonArray {
    std::vector<P2Vec2>& items;
    const std::uint64_t& lives;
    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    const std::uint64_t& life() const { return lives; }
};
core::Value polygonVertices(P2PolygonShape& p) {
    PolygonArray vertices{p.m_vertices, p.m_arraysLife.life()};
    return listView(p, kVertices, vertices);
}
core::Value polygonNormals(P2PolygonShape& p) {
    PolygonArray normals{p.m_normals, p.m_arraysLife.life()};
    return listView(p, kNormals, normals);
}
/// The vectors the pool has made so far, each a handle on the pool's own slot.
core::Value vectorPool() {
    core::Ref<core::Array> view = physicsListView(&P2Vec2::pooli, "pool");
    view->clear();
    for (int i = 0; i < P2Vec2::poolLength(); ++i) view->push(core::box(&P2Vec2::poolAt(i)));
    return core::Value(view);
}
/// The pool written by name: it holds as many vectors as the array, with the array's values (its
/// slots stay its own, so pooled vectors handed out never move); `pooli` is left as it is.
void setVectorPool(const core::Value& value) {
    if (!value.isArray()) throw core::ScriptError("pool is written with an array, not " + value.toText());
    std::vector<P2Vec2> values;
    for (const core::Value& v : value.array()->items) {
        const auto* p = static_cast<const P2Vec2*>(core::unboxNative(v, &core::nativeClassInfo<P2Vec2>()));
        if (!p) throw core::ScriptError("pool holds vectors only, not " + v.toText());
        values.push_back(*p);
    }
    if (values.size() > size_t(P2Vec2::POOL_CAPACITY))
        throw core::ScriptError("pool holds at most " + std::to_string(P2Vec2::POOL_CAPACITY) + " vectors");
    const int next = P2Vec2::pooli;
    P2Vec2::resetPool();
    for (const P2Vec2& v : values) P2Vec2::getFromPool() = v;
    P2Vec2::pooli = next;
}
/// A pool vector by name is the pool's own slot (fixed storage that is never freed), so the
/// 502nd request hands out the same object as the first.
core::Value vectorFromPool() {
    return core::box(&P2Vec2::getFromPool());
}
core::Value vectorPoolAt(int i) {
    if (i < 0 || i >= P2Vec2::poolLength())
        throw core::ScriptError("The pool has no vector " + std::to_string(i));
    return core::box(&P2Vec2::poolAt(i));
}
/// The point functions read the first `count` points of the list.
int polygonSupport(P2PolygonShape& p, const P2Vec2& d) {
    if (p.m_vertexCount <= 0 || p.m_vertices.empty()) throw core::ScriptError("The polygon has no vertices");
    return p.getSupport(d);
}
std::shared_ptr<P2Vec2> polygonSupportVertex(P2PolygonShape& p, const P2Vec2& d) {
    P2Vec2& vertex = p.m_vertices[static_cast<std::size_t>(polygonSupport(p, d))];
    std::shared_ptr<void> keep = handledKeep(p);
    if (!keep) keep = physicsOwner(&p);
    return std::shared_ptr<P2Vec2>(
        keepWhileStorageLives(std::move(keep), p.m_arraysLife.life(), &core::nativeClassInfo<P2Vec2>()), &vertex);
}

// Objects a physics object shares with whoever gave them (gravity, a mouse target, an edge's
// points): by name they are taken as they are, and handed out as themselves.
using SharedVec2 = std::shared_ptr<P2Vec2>;
// A holder copies the vectors and boxes it may not share (see keptByHolder).
static_assert(core::CopiedForHolder<P2Vec2> && core::CopiedForHolder<P2AABB>);
/// A vector a physics object keeps, given by name: never null.
SharedVec2 sharedVec2(SharedVec2 p, const char* what) {
    if (!p) throw core::ScriptError(std::string(what) + " is required where null was passed");
    return p;
}
SharedVec2 sharedVec2(const core::Value& v, const char* what) {
    return sharedVec2(core::ConvOf<SharedVec2>::fromParam(v), what);
}
/// A member holding a shared vector, read as that vector and written by sharing the one given.
template <class T, SharedVec2 T::*M>
core::Value readSharedVec2(T& o) {
    return core::box(o.*M);
}
template <class T, SharedVec2 T::*M>
void writeSharedVec2(T& o, const core::Value& v) {
    const std::shared_ptr<void> keep = handledKeep(o);
    o.*M = keptByHolder(sharedVec2(v, "A vector"), keep, "A vector");
    declareVec2(keep, &(o.*M), o.*M);
}
template <class T, SharedVec2 T::*M>
SharedVec2 sharedVec2Of(T& o) {
    return o.*M;
}
/// An edge's end point by name: the vector it shares, or its own, kept by the edge's holder.
template <P2ShapePoint P2EdgeShape::*M>
SharedVec2 edgePointOf(P2EdgeShape& e) {
    const P2ShapePoint& p = e.*M;
    if (p.held()) return p.held();
    core::NativeBox* self = core::findNativeBox(&e, &core::nativeClassInfo<P2EdgeShape>());
    return SharedVec2(self ? self->keep() : physicsOwner(&e), &*p);
}
/// A polygon's centroid by name: the vector it shares, or its own, kept by the polygon's holder.
SharedVec2 polygonOwnCentroid(P2PolygonShape& p) {
    if (p.m_centroid.held()) return p.m_centroid.held();
    core::NativeBox* self = core::findNativeBox(&p, &core::nativeClassInfo<P2PolygonShape>());
    return SharedVec2(self ? self->keep() : physicsOwner(&p), &*p.m_centroid);
}
template <P2ShapePoint P2EdgeShape::*M>
core::Value readEdgePoint(P2EdgeShape& e) {
    return core::box(edgePointOf<M>(e));
}
/// A shape's point written by name shares the vector given, unless that is the point already or
/// one the shape may not share (see keptByHolder: a part of the shape itself, or in storage that
/// ends): then the point takes its value.
template <class S>
void writeShapePoint(S& shape, P2ShapePoint& point, const core::Value& v, const char* what) {
    SharedVec2 given = sharedVec2(v, what);
    if (given.get() == &*point) return;
    const std::shared_ptr<void> keep = handledKeep(shape);
    if (SharedVec2 kept = keptByHolder(given, keep, what); kept != given)
        point = P2ShapePoint(P2Vec2(*kept));
    else
        point = P2ShapePoint(std::move(given));
    declareVec2(keep, &point, point.held());
}
template <P2ShapePoint P2EdgeShape::*M>
void writeEdgePoint(P2EdgeShape& e, const core::Value& v) {
    writeShapePoint(e, e.*M, v, "A point");
}
std::shared_ptr<P2EdgeShape> makeEdge(const core::Value& a, const core::Value& b) {
    auto e = std::make_shared<P2EdgeShape>(keptByHolder(sharedVec2(a, "A point"), nullptr, "A point"),
                                           keptByHolder(sharedVec2(b, "A point"), nullptr, "A point"));
    declareVec2(e, &e->m_v1, e->m_v1.held());
    declareVec2(e, &e->m_v2, e->m_v2.held());
    return e;
}
void mouseSetTarget(P2MouseJoint& j, const SharedVec2& target) {
    const std::shared_ptr<void> keep = handledKeep(j);
    j.setTarget(keptByHolder(sharedVec2(target, "A target"), keep, "A target"));
    declareVec2(keep, &j.m_target, j.m_target);
}
// An edge's neighbour links set by name hold nothing (edges of a chain link both ways, which
// holding would make a cycle): each link is recorded weakly with the handle it was given, and a
// read of a neighbour that is gone is a script error, never freed memory. The physics' step does
// not follow these links.
WeakLinksByName<P2EdgeShape, bool>& edgeLinksByName() {
    static WeakLinksByName<P2EdgeShape, bool> links;
    return links;
}
P2EdgeShape* recordEdgeLink(const P2EdgeShape& e, bool next, const core::Value& v) {
    return edgeLinksByName().record(e, next, v);
}
template <bool Next>
core::Value readEdgeLink(P2EdgeShape& e) {
    return edgeLinksByName().read(e, Next, Next ? e.m_nextEdge : e.m_prevEdge, [] {
        return std::string("P2EdgeShape: the ") + (Next ? "next" : "previous") + " edge is gone";
    });
}
template <bool Next>
void writeEdgeLink(P2EdgeShape& e, const core::Value& v) {
    P2EdgeShape* target = recordEdgeLink(e, Next, v);
    (Next ? e.m_nextEdge : e.m_prevEdge) = target;
}
void edgeSetPrevEdge(P2EdgeShape& e, const core::Value& edge, const SharedVec2& core, const SharedVec2& cornerDir,
                     bool convex) {
    const std::shared_ptr<void> keep = handledKeep(e);
    auto corePoint = keptByHolder(sharedVec2(core, "A core point"), keep, "A core point");
    auto dir = keptByHolder(sharedVec2(cornerDir, "A corner direction"), keep, "A corner direction");
    e.setPrevEdge(recordEdgeLink(e, false, edge), std::move(corePoint), std::move(dir), convex);
    declareVec2(keep, &e.m_coreV1, e.m_coreV1);
    declareVec2(keep, &e.m_cornerDir1, e.m_cornerDir1);
}
void edgeSetNextEdge(P2EdgeShape& e, const core::Value& edge, const SharedVec2& core, const SharedVec2& cornerDir,
                     bool convex) {
    const std::shared_ptr<void> keep = handledKeep(e);
    auto corePoint = keptByHolder(sharedVec2(core, "A core point"), keep, "A core point");
    auto dir = keptByHolder(sharedVec2(cornerDir, "A corner direction"), keep, "A corner direction");
    e.setNextEdge(recordEdgeLink(e, true, edge), std::move(corePoint), std::move(dir), convex);
    declareVec2(keep, &e.m_coreV2, e.m_coreV2);
    declareVec2(keep, &e.m_cornerDir2, e.m_cornerDir2);
}

void requirePoints(const std::vector<P2Vec2>& points, int count) {
    if (count < 0 || size_t(count) > points.size())
        throw core::ScriptError("The list has " + std::to_string(points.size()) + " points, not " + std::to_string(count));
}
P2Vec2 polygonCentroid(const std::vector<P2Vec2>& points, int count) {
    requirePoints(points, count);
    return P2PolygonShape::computeCentroid(points, count);
}
void polygonOBB(P2OBB& obb, const std::vector<P2Vec2>& points, int count) {
    requirePoints(points, count);
    P2PolygonShape::computeOBB(obb, points, count);
}
}  // namespace

/// A joint definition's `initialize` by name: the two bodies are required, and the definition
/// holds them as its `bodyA` and `bodyB` written by name do.
template <auto Fn, class F = decltype(Fn)>
struct BodiesHeldByDef;
template <auto Fn, class C, class... A>
struct BodiesHeldByDef<Fn, void (C::*)(A...)> {
    static void call(C& def, A... a) {
        // Each initialize takes the two bodies first.
        auto requireBodiesHoldable = [&def](P2Body* a1, P2Body* a2, const auto&...) {
            for (P2Body* b : {a1, a2}) requireNoCycle(def, core::ConvOf<P2Body*>::to(b));
        };
        requireBodiesHoldable(a...);
        ObjectsRequired<Fn>::call(def, std::forward<A>(a)...);
        P2JointDef& base = def;
        HeldPointer<&P2JointDef::bodyA, 0>::keep(base, 0, core::ConvOf<P2Body*>::to(def.bodyA).object());
        HeldPointer<&P2JointDef::bodyB, 1>::keep(base, 1, core::ConvOf<P2Body*>::to(def.bodyB).object());
        base.anchorsUnset = 0;
    }
};

// The members the prismatic and line joints share through their common base.
template <class T>
void describeAxisJoint(core::ClassBuilder<T>& c) {
    c.field("m_localAnchor1", &P2AxisJoint::m_localAnchor1)
        .field("m_localAnchor2", &P2AxisJoint::m_localAnchor2)
        .field("m_localXAxis1", &P2AxisJoint::m_localXAxis1)
        .field("m_localYAxis1", &P2AxisJoint::m_localYAxis1)
        .field("m_axis", &P2AxisJoint::m_axis)
        .field("m_perp", &P2AxisJoint::m_perp)
        .field("m_s1", &P2AxisJoint::m_s1)
        .field("m_s2", &P2AxisJoint::m_s2)
        .field("m_a1", &P2AxisJoint::m_a1)
        .field("m_a2", &P2AxisJoint::m_a2)
        .field("m_motorMass", &P2AxisJoint::m_motorMass)
        .field("m_motorImpulse", &P2AxisJoint::m_motorImpulse)
        .field("m_lowerTranslation", &P2AxisJoint::m_lowerTranslation)
        .field("m_upperTranslation", &P2AxisJoint::m_upperTranslation)
        .field("m_maxMotorForce", &P2AxisJoint::m_maxMotorForce)
        .field("m_motorSpeed", &P2AxisJoint::m_motorSpeed)
        .field("m_enableLimit", &P2AxisJoint::m_enableLimit)
        .field("m_enableMotor", &P2AxisJoint::m_enableMotor)
        .field("m_limitState", &P2AxisJoint::m_limitState)
        .template method<&P2AxisJoint::getAnchorA>("getAnchorA")
        .template method<&P2AxisJoint::getAnchorB>("getAnchorB")
        .template method<&P2AxisJoint::getJointTranslation>("getJointTranslation")
        .template method<&P2AxisJoint::getJointSpeed>("getJointSpeed")
        .template method<&P2AxisJoint::isLimitEnabled>("isLimitEnabled")
        .template method<&P2AxisJoint::getLowerLimit>("getLowerLimit")
        .template method<&P2AxisJoint::getUpperLimit>("getUpperLimit")
        .template method<&P2AxisJoint::isMotorEnabled>("isMotorEnabled")
        .template method<&P2AxisJoint::getMotorSpeed>("getMotorSpeed")
        .template method<&P2AxisJoint::getMotorForce>("getMotorForce")
        .template method<&P2AxisJoint::enableLimit>("enableLimit")
        .template method<&P2AxisJoint::setLimits>("setLimits")
        .template method<&P2AxisJoint::enableMotor>("enableMotor")
        .template method<&P2AxisJoint::setMotorSpeed>("setMotorSpeed")
        .template method<&P2AxisJoint::setMaxMotorForce>("setMaxMotorForce");
}

namespace {
/// A vector of the pool by name is the pool's own slot; any other result a new vector.
core::Value pooledOrNew(P2Vec2& slot) {
    return core::box(&slot);
}
core::Value vectorCopy(P2Vec2& v, bool pooled) {
    return pooled ? pooledOrNew(v.copyPooled()) : core::ConvOf<P2Vec2>::to(v.copy());
}
/// An "into out" result by name is the script's own object handed in.
template <class O>
core::Value intoOut(O& out) {
    return core::box(&out);
}
core::Value mat22Inverse(P2Mat22& m, P2Mat22& out) {
    return intoOut(m.getInverse(out));
}
core::Value mat22Solve(P2Mat22& m, P2Vec2& out, double bX, double bY) {
    return intoOut(m.solve(out, bX, bY));
}
core::Value mat33Solve22(P2Mat33& m, P2Vec2& out, double bX, double bY) {
    return intoOut(m.solve22(out, bX, bY));
}
core::Value mat33Solve33(P2Mat33& m, P2Vec3& out, double bX, double bY, double bZ) {
    return intoOut(m.solve33(out, bX, bY, bZ));
}
core::Value sweepTransform(P2Sweep& s, P2Transform& xf, double alpha) {
    s.getTransform(xf, alpha);
    return intoOut(xf);
}
}  // namespace

VOSTRIK_REGISTER_NATIVE(P2Vec2, "physics.common.math.P2Vec2", "") {
    c.constructor<double, double>({0, 0})
        .field("x", &P2Vec2::x)
        .field("y", &P2Vec2::y)
        .staticField("pooli", &P2Vec2::pooli)
        .constant("POOL_CAPACITY", P2Vec2::POOL_CAPACITY)
        .staticMethod<&P2Vec2::make>("make")
        .method<&P2Vec2::setZero>("setZero")
        .method<&P2Vec2::set>("set")
        .method<&P2Vec2::setV>("setV")
        .method<&P2Vec2::getNegative>("getNegative")
        .methodOf<&PoolSlot<&P2Vec2::getNegativePooled>::call>("getNegativePooled")
        .method<&P2Vec2::negativeSelf>("negativeSelf")
        .methodOf<&vectorCopy>("copy", {false})
        .methodOf<&PoolSlot<&P2Vec2::copyPooled>::call>("copyPooled")
        .method<&P2Vec2::add>("add")
        .method<&P2Vec2::subtract>("subtract")
        .method<&P2Vec2::multiply>("multiply")
        .method<&P2Vec2::mulM>("mulM")
        .method<&P2Vec2::mulTM>("mulTM")
        .method<&P2Vec2::crossVF>("crossVF")
        .method<&P2Vec2::crossFV>("crossFV")
        .method<&P2Vec2::minV>("minV")
        .method<&P2Vec2::maxV>("maxV")
        .method<&P2Vec2::abs>("abs")
        .method<&P2Vec2::length>("length")
        .method<&P2Vec2::lengthSquared>("lengthSquared")
        .method<&P2Vec2::normalize>("normalize")
        .method<&P2Vec2::perpDot>("perpDot")
        .method<&P2Vec2::winding>("winding")
        .method<&P2Vec2::isValid>("isValid")
        .method<&P2Vec2::reset>("reset")
        .staticMethod<&vectorFromPool>("getFromPool")
        .staticMethod<&P2Vec2::freePool>("freePool")
        .staticMethod<&P2Vec2::resetPool>("resetPool")
        .staticMethod<&P2Vec2::poolLength>("poolLength")
        .staticMethod<&vectorPoolAt>("poolAt")
        .staticCustom("pool", vectorPool, setVectorPool);
}

VOSTRIK_REGISTER_NATIVE(P2Vec3, "physics.common.math.P2Vec3", "") {
    c.constructor<double, double, double>({0, 0, 0})
        .field("x", &P2Vec3::x)
        .field("y", &P2Vec3::y)
        .field("z", &P2Vec3::z)
        .method<&P2Vec3::setZero>("setZero")
        .method<&P2Vec3::set>("set")
        .method<&P2Vec3::setV>("setV")
        .method<&P2Vec3::getNegative>("getNegative")
        .method<&P2Vec3::negativeSelf>("negativeSelf")
        .method<&P2Vec3::copy>("copy")
        .method<&P2Vec3::add>("add")
        .method<&P2Vec3::subtract>("subtract")
        .method<&P2Vec3::multiply>("multiply");
}

VOSTRIK_REGISTER_NATIVE(P2Mat22, "physics.common.math.P2Mat22", "") {
    c.constructor<>()
        .field("col1", &P2Mat22::col1)
        .field("col2", &P2Mat22::col2)
        .staticMethod<&P2Mat22::fromAngle>("fromAngle")
        .staticMethod<&P2Mat22::fromVV>("fromVV")
        .method<&P2Mat22::set>("set")
        .method<&P2Mat22::setVV>("setVV")
        .method<&P2Mat22::copy>("copy")
        .method<&P2Mat22::setM>("setM")
        .method<&P2Mat22::addM>("addM")
        .method<&P2Mat22::multiplyV>("multiplyV")
        .method<&P2Mat22::setIdentity>("setIdentity")
        .method<&P2Mat22::setZero>("setZero")
        .method<&P2Mat22::setAngle>("setAngle")
        .method<&P2Mat22::getAngle>("getAngle")
        .methodOf<&mat22Inverse>("getInverse")
        .methodOf<&mat22Solve>("solve")
        .method<&P2Mat22::abs>("abs");
}

VOSTRIK_REGISTER_NATIVE(P2Mat33, "physics.common.math.P2Mat33", "") {
    c.constructor<const P2Vec3*, const P2Vec3*, const P2Vec3*>({core::Value(), core::Value(), core::Value()})
        .field("col1", &P2Mat33::col1)
        .field("col2", &P2Mat33::col2)
        .field("col3", &P2Mat33::col3)
        .method<&P2Mat33::setVVV>("setVVV")
        .method<&P2Mat33::copy>("copy")
        .method<&P2Mat33::setM>("setM")
        .method<&P2Mat33::addM>("addM")
        .method<&P2Mat33::setIdentity>("setIdentity")
        .method<&P2Mat33::setZero>("setZero")
        .methodOf<&mat33Solve22>("solve22")
        .methodOf<&mat33Solve33>("solve33");
}

VOSTRIK_REGISTER_NATIVE(P2Transform, "physics.common.math.P2Transform", "") {
    c.constructor<const P2Vec2*, const P2Mat22*>({core::Value(), core::Value()})
        .field("position", &P2Transform::position)
        .field("R", &P2Transform::R)
        .method<&P2Transform::initialize>("initialize")
        .method<&P2Transform::setIdentity>("setIdentity")
        .method<&P2Transform::set>("set")
        .method<&P2Transform::getAngle>("getAngle")
        .method<&P2Transform::multiply>("multiply");
}

VOSTRIK_REGISTER_NATIVE(P2Sweep, "physics.common.math.P2Sweep", "") {
    c.constructor<>()
        .field("localCenter", &P2Sweep::localCenter)
        .field("c0", &P2Sweep::c0)
        .field("c", &P2Sweep::c)
        .field("a0", &P2Sweep::a0)
        .field("a", &P2Sweep::a)
        .field("t0", &P2Sweep::t0)
        .method<&P2Sweep::set>("set")
        .method<&P2Sweep::copy>("copy")
        .methodOf<&sweepTransform>("getTransform")
        .method<&P2Sweep::advance>("advance");
}

VOSTRIK_REGISTER_NATIVE(P2Color, "physics.common.P2Color", "") {
    c.constructor<double, double, double>()
        .field("_r", &P2Color::_r)
        .field("_g", &P2Color::_g)
        .field("_b", &P2Color::_b)
        .method<&P2Color::set>("set")
        .method<&P2Color::set_r>("set_r")
        .method<&P2Color::set_g>("set_g")
        .method<&P2Color::set_b>("set_b")
        .method<&P2Color::get_color>("get_color")
        // The packed colour is read only; the channels are written only (a read gives nothing).
        .custom("color", [](P2Color& c) { return core::Value(c.get_color()); }, nullptr)
        .custom("r", [](P2Color&) { return core::Value(); }, [](P2Color& c, const core::Value& v) { c.set_r(v.toFloat()); })
        .custom("g", [](P2Color&) { return core::Value(); }, [](P2Color& c, const core::Value& v) { c.set_g(v.toFloat()); })
        .custom("b", [](P2Color&) { return core::Value(); }, [](P2Color& c, const core::Value& v) { c.set_b(v.toFloat()); });
}

VOSTRIK_REGISTER_NATIVE(P2AABB, "physics.collision.P2AABB", "") {
    c.constructor<>()
        .field("lowerBound", &P2AABB::lowerBound)
        .field("upperBound", &P2AABB::upperBound)
        .method<&P2AABB::isValid>("isValid")
        .method<&P2AABB::getCenter>("getCenter")
        .method<&P2AABB::getExtents>("getExtents")
        .method<&P2AABB::contains>("contains")
        .method<&P2AABB::rayCast>("rayCast")
        .method<&P2AABB::testOverlap>("testOverlap")
        .method<&P2AABB::combine>("combine");
}

VOSTRIK_REGISTER_NATIVE(P2RayCastInput, "physics.collision.P2RayCastInput", "") {
    c.constructor<const P2Vec2*, const P2Vec2*, double>({core::Value(), core::Value(), 1.0})
        .field("p1", &P2RayCastInput::p1)
        .field("p2", &P2RayCastInput::p2)
        .field("maxFraction", &P2RayCastInput::maxFraction);
}

VOSTRIK_REGISTER_NATIVE(P2RayCastOutput, "physics.collision.P2RayCastOutput", "") {
    c.constructor<>().field("normal", &P2RayCastOutput::normal).field("fraction", &P2RayCastOutput::fraction);
}

VOSTRIK_REGISTER_NATIVE(P2MassData, "physics.collision.shapes.P2MassData", "") {
    c.constructor<>()
        .field("mass", &P2MassData::mass)
        .field("center", &P2MassData::center)
        .field("I", &P2MassData::I);
}

VOSTRIK_REGISTER_NATIVE(P2Shape, "physics.collision.shapes.P2Shape", "") {
    c.constructor<>()
        .field("m_type", &P2Shape::m_type)
        .field("m_radius", &P2Shape::m_radius)
        .constant("e_unknownShape", P2Shape::e_unknownShape)
        .constant("e_circleShape", P2Shape::e_circleShape)
        .constant("e_polygonShape", P2Shape::e_polygonShape)
        .constant("e_edgeShape", P2Shape::e_edgeShape)
        .constant("e_shapeTypeCount", P2Shape::e_shapeTypeCount)
        .methodOf<&shapeCopy>("copy")
        .method<&P2Shape::set>("set")
        .method<&P2Shape::getType>("getType")
        .method<&P2Shape::testPoint>("testPoint")
        .method<&P2Shape::rayCast>("rayCast")
        .method<&P2Shape::computeAABB>("computeAABB")
        .method<&P2Shape::computeMass>("computeMass")
        .method<&P2Shape::computeSubmergedArea>("computeSubmergedArea")
        .staticMethod<&P2Shape::testOverlap>("testOverlap");
}

VOSTRIK_REGISTER_NATIVE(P2CircleShape, "physics.collision.shapes.P2CircleShape",
                        "physics.collision.shapes.P2Shape") {
    c.constructor<double>({0})
        .field("m_p", &P2CircleShape::m_p)
        .method<&P2CircleShape::set>("set")
        .method<&P2CircleShape::testPoint>("testPoint")
        .method<&P2CircleShape::rayCast>("rayCast")
        .method<&P2CircleShape::computeAABB>("computeAABB")
        .method<&P2CircleShape::computeMass>("computeMass")
        .method<&P2CircleShape::computeSubmergedArea>("computeSubmergedArea")
        .itself<&P2CircleShape::getLocalPosition>("getLocalPosition")
        .method<&P2CircleShape::setLocalPosition>("setLocalPosition")
        .method<&P2CircleShape::getRadius>("getRadius")
        .method<&P2CircleShape::setRadius>("setRadius");
}

VOSTRIK_REGISTER_NATIVE(P2PolygonShape, "physics.collision.shapes.P2PolygonShape",
                        "physics.collision.shapes.P2Shape") {
    c.constructor<>()
        .custom("m_centroid", [](P2PolygonShape& p) { return core::box(polygonOwnCentroid(p)); },
                [](P2PolygonShape& p, const core::Value& v) { writeShapePoint(p, p.m_centroid, v, "A centroid"); })
        .custom(kVertices, polygonVertices,
                [](P2PolygonShape& p, const core::Value& v) { listWrite(p.m_vertices, v, kVertices); })
        .custom(kNormals, polygonNormals,
                [](P2PolygonShape& p, const core::Value& v) { listWrite(p.m_normals, v, kNormals); })
        .field("m_vertexCount", &P2PolygonShape::m_vertexCount)
        .methodOf<&polygonSet>("set")
        .method<&P2PolygonShape::testPoint>("testPoint")
        .method<&P2PolygonShape::rayCast>("rayCast")
        .method<&P2PolygonShape::computeAABB>("computeAABB")
        .method<&P2PolygonShape::computeMass>("computeMass")
        .method<&P2PolygonShape::computeSubmergedArea>("computeSubmergedArea")
        .methodOf<&polygonSetAsArray>("setAsArray", {0})
        .methodOf<&polygonSetAsVector>("setAsVector", {0})
        .methodOf<&polygonSetAsBox>("setAsBox")
        .methodOf<&polygonSetAsOrientedBox>("setAsOrientedBox", {0})
        .methodOf<&polygonSetAsEdge>("setAsEdge")
        .method<&P2PolygonShape::getVertexCount>("getVertexCount")
        .methodOf<&polygonVertices>("getVertices")
        .methodOf<&polygonNormals>("getNormals")
        .methodOf<&polygonSupport>("getSupport")
        .itself<&polygonSupportVertex>("getSupportVertex")
        .method<&P2PolygonShape::validate>("validate")
        .methodOf<&polygonReserve>("reserve")
        .staticMethod<&P2PolygonShape::asArray>("asArray", {0})
        .staticMethod<&P2PolygonShape::asVector>("asVector", {0})
        .staticMethod<&P2PolygonShape::asBox>("asBox")
        .staticMethod<&polygonAsOrientedBox>("asOrientedBox")
        .staticMethod<&P2PolygonShape::asEdge>("asEdge")
        .staticMethod<&polygonCentroid>("computeCentroid")
        .staticMethod<&polygonOBB>("computeOBB");
}

VOSTRIK_REGISTER_NATIVE(P2EdgeShape, "physics.collision.shapes.P2EdgeShape",
                        "physics.collision.shapes.P2Shape") {
    c.factory([](std::span<const core::Value> args) {
         const core::Value none;
         return core::box(makeEdge(args.size() > 0 ? args[0] : none, args.size() > 1 ? args[1] : none)).object();
     }, 2)
        .field("s_supportVec", &P2EdgeShape::s_supportVec)
        .custom("m_v1", readEdgePoint<&P2EdgeShape::m_v1>, writeEdgePoint<&P2EdgeShape::m_v1>)
        .custom("m_v2", readEdgePoint<&P2EdgeShape::m_v2>, writeEdgePoint<&P2EdgeShape::m_v2>)
        .custom("m_v0", readEdgePoint<&P2EdgeShape::m_v0>, writeEdgePoint<&P2EdgeShape::m_v0>)
        .custom("m_v3", readEdgePoint<&P2EdgeShape::m_v3>, writeEdgePoint<&P2EdgeShape::m_v3>)
        .field("m_hasVertex0", &P2EdgeShape::m_hasVertex0)
        .field("m_hasVertex3", &P2EdgeShape::m_hasVertex3)
        .custom("m_coreV1", readSharedVec2<P2EdgeShape, &P2EdgeShape::m_coreV1>, writeSharedVec2<P2EdgeShape, &P2EdgeShape::m_coreV1>)
        .custom("m_coreV2", readSharedVec2<P2EdgeShape, &P2EdgeShape::m_coreV2>, writeSharedVec2<P2EdgeShape, &P2EdgeShape::m_coreV2>)
        .field("m_length", &P2EdgeShape::m_length)
        .custom("m_normal", readSharedVec2<P2EdgeShape, &P2EdgeShape::m_normal>, writeSharedVec2<P2EdgeShape, &P2EdgeShape::m_normal>)
        .field("m_direction", &P2EdgeShape::m_direction)
        .custom("m_cornerDir1", readSharedVec2<P2EdgeShape, &P2EdgeShape::m_cornerDir1>, writeSharedVec2<P2EdgeShape, &P2EdgeShape::m_cornerDir1>)
        .custom("m_cornerDir2", readSharedVec2<P2EdgeShape, &P2EdgeShape::m_cornerDir2>, writeSharedVec2<P2EdgeShape, &P2EdgeShape::m_cornerDir2>)
        .field("m_cornerConvex1", &P2EdgeShape::m_cornerConvex1)
        .field("m_cornerConvex2", &P2EdgeShape::m_cornerConvex2)
        .custom("m_nextEdge", readEdgeLink<true>, writeEdgeLink<true>)
        .custom("m_prevEdge", readEdgeLink<false>, writeEdgeLink<false>)
        .method<&P2EdgeShape::rayCast>("rayCast")
        .method<&P2EdgeShape::computeAABB>("computeAABB")
        .method<&P2EdgeShape::computeMass>("computeMass")
        .method<&P2EdgeShape::computeSubmergedArea>("computeSubmergedArea")
        .method<&P2EdgeShape::getLength>("getLength")
        .itself<&edgePointOf<&P2EdgeShape::m_v1>>("getVertex1")
        .itself<&edgePointOf<&P2EdgeShape::m_v2>>("getVertex2")
        .itself<&sharedVec2Of<P2EdgeShape, &P2EdgeShape::m_coreV1>>("getCoreVertex1")
        .itself<&sharedVec2Of<P2EdgeShape, &P2EdgeShape::m_coreV2>>("getCoreVertex2")
        .itself<&sharedVec2Of<P2EdgeShape, &P2EdgeShape::m_normal>>("getNormalVector")
        .itself<&P2EdgeShape::getDirectionVector>("getDirectionVector")
        .itself<&sharedVec2Of<P2EdgeShape, &P2EdgeShape::m_cornerDir1>>("getCorner1Vector")
        .itself<&sharedVec2Of<P2EdgeShape, &P2EdgeShape::m_cornerDir2>>("getCorner2Vector")
        .method<&P2EdgeShape::corner1IsConvex>("corner1IsConvex")
        .method<&P2EdgeShape::corner2IsConvex>("corner2IsConvex")
        .method<&P2EdgeShape::getFirstVertex>("getFirstVertex")
        .methodOf<&readEdgeLink<true>>("getNextEdge")
        .methodOf<&readEdgeLink<false>>("getPrevEdge")
        .itself<&P2EdgeShape::support>("support")
        .methodOf<&edgeSetPrevEdge>("setPrevEdge")
        .methodOf<&edgeSetNextEdge>("setNextEdge");
}

}  // namespace plindex

namespace {
/// A script's user datum that is no engine object of a user-data kind (a vector, a map, a number
/// on a joint ...): the physics carries this record, which holds the value. A value that leads
/// back to what holds the record is held weakly (`weakly`): it reads back while it lives.
class ScriptUserDatum final : public physics::P2UserData,
                              public plindex::HeldScriptValue,
                              public std::enable_shared_from_this<ScriptUserDatum> {
public:
    using HeldScriptValue::HeldScriptValue;
};
/// The script value user data stands for (null for none).
core::Value userDataValue(physics::P2UserData* p) {
    if (!p) return core::Value();
    if (typeid(*p) == typeid(ScriptUserDatum)) return static_cast<ScriptUserDatum*>(p)->value();
    auto* o = dynamic_cast<core::Object*>(p);
    return o ? core::Value(o->shared_from_this()) : core::Value();
}
}  // namespace

physics::P2UserData* core::Conv<physics::P2UserData*>::fromParam(const core::Value& v) {
    if (v.isNull()) return nullptr;
    auto* p = dynamic_cast<P2UserData*>(v.object().get());
    if (!p) throw core::CastError("Cannot cast " + v.toText());
    return p;
}
core::Value core::Conv<physics::P2UserData*>::to(physics::P2UserData* p) {
    return userDataValue(p);
}

namespace plindex {

namespace {
using heldByName::outermostOwner;
/// Whether world `w` holds what a script hands it by name to name by bare pointer (a listener,
/// the filter, the drawer, a controller). One that leads back to the world would keep it for
/// ever: it is not held where the world stays sound without the hold, as one that lives as long
/// as the world anyway (its handle shares what keeps the world: a part of it, or the program's
/// own object, which the engine's world keeps) or one that leaves the worlds it serves when it
/// ends (a drawer, a controller); any other is refused, before anything changes.
template <class T>
bool worldHolds(const P2World& w, const T* object, const core::Value& value) {
    if (!object) return false;
    const std::shared_ptr<void> owner = physicsOwner(&w);
    if (!owner || !leadsBackTo(value, owner)) return true;
    constexpr bool leavesItsWorlds = std::is_same_v<T, P2DebugDraw> || std::is_same_v<T, P2Controller>;
    const auto* box = dynamic_cast<const core::NativeBox*>(value.object().get());
    if (leavesItsWorlds || (box && sameOwner(outermostOwner(box->keep()), outermostOwner(owner)))) return false;
    throw core::ScriptError("The world is kept by this " + core::nativeClassInfo<T>().name +
                            ": the world cannot hold it");
}
template <class L, Slot S, void (P2World::*Set)(L*)>
void setListenerKept(P2World& w, const core::Value& listener) {
    L* l = core::ConvOf<L*>::fromParam(listener);
    const bool held = worldHolds(w, l, listener);
    (w.*Set)(l);
    hold(&w, S, &w, held ? listener : core::Value());
}
}  // namespace
namespace {
/// The bodies of a world's stack or queue given by name: null or bodies.
std::vector<P2Body*> bodiesGiven(const std::vector<core::Value>& entries, const char* member) {
    std::vector<P2Body*> bodies;
    bodies.reserve(entries.size());
    for (const core::Value& entry : entries) {
        P2Body* b = core::ConvOf<P2Body*>::from(entry);
        if (!b && !entry.isNull()) throw core::ScriptError(std::string(member) + " holds P2Body only, not " + entry.toText());
        bodies.push_back(b);
    }
    return bodies;
}
std::vector<core::Value> bodyEntries(const std::vector<P2Body*>& bodies) {
    std::vector<core::Value> entries;
    entries.reserve(bodies.size());
    for (P2Body* b : bodies) entries.push_back(core::ConvOf<P2Body*>::to(b));
    return entries;
}
/// A world's stack by name is the stack itself (see `sharedList`); the worlds of the bodies a
/// script puts in it are held while the world lives.
void worldSetStack(P2World& w, const core::Value& v) {
    if (!v.isArray()) throw core::ScriptError("s_stack is written with an array, not " + v.toText());
    std::vector<P2Body*> bodies = bodiesGiven(v.array()->items, "s_stack");
    std::vector<std::shared_ptr<void>> worlds;
    for (const P2Body* b : bodies) worlds.push_back(physicsOwner(b));
    holdWorldsWhile(&w, physicsOwner(&w), worlds);
    w.s_stack = std::move(bodies);
}
core::Value worldStack(P2World& w) {
    P2World* world = &w;
    return sharedList(world, "s_stack",
                      SharedListAccess{[world] { return bodyEntries(world->s_stack); },
                                       [world](const std::vector<core::Value>& entries) {
                                           worldSetStack(*world, core::Value(std::make_shared<core::Array>(entries)));
                                       },
                                       physicsOwner(world)});
}
/// The queue of the time-of-impact pass by name, shared by every world, is the queue itself. A
/// world that goes takes its bodies out of it.
void worldSetQueue(const core::Value& v) {
    if (!v.isArray()) throw core::ScriptError("s_queue is written with an array, not " + v.toText());
    P2World::s_queue = bodiesGiven(v.array()->items, "s_queue");
}
core::Value worldQueue() {
    return sharedList(&P2World::s_queue, "s_queue",
                      SharedListAccess{[] { return bodyEntries(P2World::s_queue); },
                                       [](const std::vector<core::Value>& entries) {
                                           worldSetQueue(core::Value(std::make_shared<core::Array>(entries)));
                                       },
                                       nullptr, 0, true});
}
/// A step by name first takes in what scripts changed in the physics' lists they hold, those of
/// the world and of its broad phase (while a step or walk holds the world, the locked world's list
/// refuses it first).
void worldStep(P2World& w, double dt, int velocityIterations, int positionIterations) {
    flushSharedLists({physicsOwner(&w), physicsOwner(w.m_contactManager.m_broadPhase)});
    w.step(dt, velocityIterations, positionIterations);
}
/// The world's flags by name: while the world runs a step or a script's function inside one of
/// its walks, it stays locked.
void worldSetFlags(P2World& w, int flags) {
    if (w.heldLocks() > 0 && (flags & P2World::e_locked) == 0)
        throw core::ScriptError("The world is locked while it steps or walks: m_flags keeps e_locked");
    w.m_flags = flags;
}
}  // namespace
// A world's contact manager's filter and listener written by name are held as the world's
// setters hold them.
void worldSetContactFilterKept(P2World& w, const core::Value& filter) {
    setListenerKept<P2ContactFilter, kContactFilter, &P2World::setContactFilter>(w, filter);
}
void worldSetContactListenerKept(P2World& w, const core::Value& listener) {
    setListenerKept<P2ContactListener, kContactListener, &P2World::setContactListener>(w, listener);
}
namespace {
// The ground body by name is one of the world's own bodies, which the world keeps (a pulley joint
// made later keeps a pointer to it).
void worldSetGroundBody(P2World& w, const core::Value& v) {
    P2Body* b = core::ConvOf<P2Body*>::fromParam(v);
    if (!b || b->m_world != &w) throw core::ScriptError("m_groundBody takes only a body of its own world");
    w.m_groundBody = b;
}
template <P2Controller* (P2World::*Link)(P2Controller*)>
P2Controller* linkControllerKept(P2World& w, const core::Value& controller) {
    P2Controller* c = core::ConvOf<P2Controller*>::fromParam(controller);
    if (!c) return nullptr;
    const bool held = worldHolds(w, c, controller);
    (w.*Link)(c);
    hold(c, kController, &w, held ? controller : core::Value());
    return c;
}
template <void (P2World::*Unlink)(P2Controller*)>
void unlinkControllerKept(P2World& w, const core::Value& controller) {
    P2Controller* c = core::ConvOf<P2Controller*>::fromParam(controller);
    if (!c) return;
    (w.*Unlink)(c);
    // Held while a world lists it (a removed one still names the world, which it leaves when it
    // ends); another world's removal leaves its own world's hold alone.
    if (!c->m_world || !c->m_world->listsController(c)) hold(c, kController, &w, core::Value());
}

// User data by name. An engine object of a user-data kind (an actor, a region) is carried as it
// is, so the engine's own reads stay one typed pointer; any other value rides in a
// `ScriptUserDatum`. What the physics then points at is kept alive by its holder: a definition
// holds it itself (`m_heldUserData`, shared by its copies), a body, fixture or joint while its
// world lives (or while a joint made alone lives).
struct UserDatum {
    P2UserData* data = nullptr;
    std::shared_ptr<void> keep;
};
/// `what` names the holder in the error; `anyValue`: numbers, flags and texts are taken too
/// (joints), else only objects and null. `holder`: what keeps the holder, when a value leading
/// back to it is to be held weakly.
UserDatum userDatumOf(const core::Value& v, const char* what, bool anyValue,
                      const std::shared_ptr<void>& holder = nullptr) {
    if (v.isNull()) return {};
    if (v.kind() == core::Kind::Object)
        if (auto* p = dynamic_cast<P2UserData*>(v.object().get())) return {p, v.object()};
    if (!anyValue && !(v.isReference() && !v.isString()))
        throw core::ScriptError(std::string("The user data of a ") + what + " is an object or null, not " +
                                v.toText());
    auto datum = std::make_shared<ScriptUserDatum>(v, holder && leadsBackTo(v, holder));
    if (!datum->weakly()) heldByName::declare(datum, datum.get(), "value", v);
    return {datum.get(), datum};
}
}  // namespace

namespace {

/// What keeps user data the physics points at alive (null for an object no script can hold).
std::shared_ptr<void> keepOf(P2UserData* p) {
    if (!p) return nullptr;
    if (typeid(*p) == typeid(ScriptUserDatum))
        return static_cast<ScriptUserDatum*>(p)->weak_from_this().lock();
    auto* o = dynamic_cast<core::Object*>(p);
    return o ? std::shared_ptr<void>(o->weak_from_this().lock()) : nullptr;
}
/// What keeps an object handed to a by-name member alive: what its handle shares, else its world.
template <class T>
std::shared_ptr<void> keeperOf(const T* p) {
    if (core::NativeBox* box = core::findNativeBox(p, core::detail::dynamicNativeClass(p)))
        return box->keep();
    return physicsOwner(p);
}
/// Holds the user data an object made from a definition took over while `owner` (what keeps the
/// object) lives, and gives what the object is to carry: the definition's own datum, or when that
/// leads back to the owner (the definition holds the world), a weak one of the same value.
P2UserData* holdUserData(const void* holder, const std::shared_ptr<void>& owner, P2UserData* data) {
    std::shared_ptr<void> keep = keepOf(data);
    if (data && typeid(*data) == typeid(ScriptUserDatum)) {
        const auto* datum = static_cast<const ScriptUserDatum*>(data);
        if (!datum->weakly() && leadsBackTo(datum->value(), owner)) {
            auto weak = std::make_shared<ScriptUserDatum>(datum->value(), true);
            data = weak.get();
            keep = std::move(weak);
        }
    }
    holdWhile(holder, kUserData, owner, std::move(keep));
    return data;
}
void setUserDataKept(P2Body& b, const core::Value& data) {
    std::shared_ptr<void> keeper = keeperOf(&b);
    UserDatum d = userDatumOf(data, "body", false, keeper);
    b.setUserData(d.data);
    holdWhile(&b, kUserData, keeper, std::move(d.keep));
}
void setFixtureUserDataKept(P2Fixture& f, const core::Value& data) {
    std::shared_ptr<void> keeper = keeperOf(&f);
    UserDatum d = userDatumOf(data, "fixture", false, keeper);
    f.SetUserData(d.data);
    holdWhile(&f, kUserData, keeper, std::move(d.keep));
}
void setJointUserDataKept(P2Joint& j, const core::Value& data) {
    // A joint made alone is kept by its own handle, which keeperOf finds.
    std::shared_ptr<void> keeper = keeperOf(&j);
    UserDatum d = userDatumOf(data, "joint", true, keeper);
    j.setUserData(d.data);
    holdWhile(&j, kUserData, keeper, std::move(d.keep));
}
/// A definition's datum written by name, held by the definition itself (weakly when it leads
/// back to the definition: the definition is in it, or in an array or definition it holds).
template <class Def>
void setDefUserData(Def& def, const core::Value& data) {
    constexpr bool joint = std::is_base_of_v<P2JointDef, Def>;
    core::NativeBox* self = core::findNativeBox(&def, core::detail::dynamicNativeClass(&def));
    UserDatum d = userDatumOf(data,
                              std::is_same_v<Def, P2BodyDef> ? "body definition"
                              : joint                        ? "joint definition"
                                                             : "fixture definition",
                              joint, self ? self->keep() : nullptr);
    def.userData = d.data;
    def.m_heldUserData = std::move(d.keep);
    heldByName::declareKeep(self ? self->keep() : nullptr, &def, "userData", def.m_heldUserData);
}
template <class Def>
core::Value defUserData(Def& def) {
    return core::ConvOf<P2UserData*>::to(def.userData);
}
// A fixture definition's shape by name: the definition holds the handle it was given (shared by
// its copies), so the shape outlives the script's own handles; a shape of a fixture reads as
// destroyed with that fixture, and a fixture is then not made from it.
core::Value fixtureDefShape(P2FixtureDef& def) {
    if (def.m_heldShape) return core::Value(std::static_pointer_cast<core::Object>(def.m_heldShape));
    return core::ConvOf<const P2Shape*>::to(def.shape);
}
void setFixtureDefShape(P2FixtureDef& def, const core::Value& v) {
    const P2Shape* shape = core::ConvOf<const P2Shape*>::fromParam(v);
    requireNoCycle(def, v);
    def.shape = shape;
    def.m_heldShape = shape ? std::static_pointer_cast<void>(v.object()) : nullptr;
    heldByName::declare(handledKeep(def), &def, "shape", shape ? v : core::Value());
}
/// The definition's shape, checked through the handle it holds (a script error once gone).
void requireLiveShape(const P2FixtureDef& def) {
    if (def.m_heldShape) static_cast<core::NativeBox*>(static_cast<core::Object*>(def.m_heldShape.get()))->get();
}
// What is made from a definition by name takes over the hold of its user data.
P2Body* createBodyKept(P2World& w, const P2BodyDef& def) {
    P2Body* b = w.createBody(def);
    if (b) b->setUserData(holdUserData(b, physicsOwner(&w), b->getUserData()));
    return b;
}
P2Fixture* createFixtureKept(P2Body& b, const P2FixtureDef& def) {
    requireLiveShape(def);
    P2Fixture* f = b.createFixture(def);
    if (f) f->SetUserData(holdUserData(f, physicsOwner(b.m_world), f->getUserData()));
    return f;
}
/// A joint is made only from a definition whose anchors are set: those of a scene's joint are
/// null until `initialize` or a script sets them.
void requireAnchorsSet(const P2JointDef& def) {
    if (def.anchorsUnset != 0) throw core::ScriptError("The joint definition's local anchors are null");
}
/// A definition's local anchor by name: null while unset, else the definition's own vector.
/// Writing null unsets it; a vector is copied in.
template <class Def, P2Vec2 Def::*Anchor, unsigned Bit>
struct DefAnchor {
    static core::Value get(Def& d) {
        if (d.anchorsUnset & Bit) return core::Value();
        core::NativeBox* self = core::findNativeBox(&d, &core::nativeClassInfo<Def>());
        return core::box(SharedVec2(self ? self->keep() : nullptr, &(d.*Anchor)));
    }
    static void set(Def& d, const core::Value& v) {
        d.*Anchor = core::ConvOf<P2Vec2>::from(v);
        if (v.isNull()) d.anchorsUnset |= Bit;
        else d.anchorsUnset &= ~Bit;
    }
};
template <class Def>
void describeDefAnchors(core::ClassBuilder<Def>& c) {
    c.custom("localAnchorA", DefAnchor<Def, &Def::localAnchorA, 1>::get, DefAnchor<Def, &Def::localAnchorA, 1>::set)
        .custom("localAnchorB", DefAnchor<Def, &Def::localAnchorB, 2>::get, DefAnchor<Def, &Def::localAnchorB, 2>::set);
}
P2Joint* createJointKept(P2World& w, const P2JointDef& def) {
    requireAnchorsSet(def);
    P2Joint* j = w.createJoint(def);
    if (j) j->setUserData(holdUserData(j, physicsOwner(&w), j->getUserData()));
    return j;
}
/// A joint made alone from a definition: it belongs to the script's handle and links no body's
/// joint list (only a world's createJoint does). It holds the definition's user data and what the
/// definition holds by name (its bodies, a gear definition's joints, and so their worlds), which
/// its bare pointers read.
core::Value jointAlone(std::unique_ptr<P2Joint> made, const P2JointDef& def) {
    std::shared_ptr<P2Joint> joint(std::move(made));
    if (!joint) return core::Value();
    holdWhile(joint.get(), kUserData, joint, keepOf(joint->getUserData()));
    if (def.m_held) holdWorldsWhile(joint.get(), joint, {def.m_held});
    return core::box(std::move(joint));
}
/// The factory by name. The allocator is not used.
core::Value createJointAlone(const P2JointDef& def, const core::Value& /*allocator*/) {
    requireAnchorsSet(def);
    return jointAlone(P2Joint::create(def), def);
}
/// A joint class's constructor by name: the joint of that class made alone from a definition of
/// its own class, as the factory makes it.
template <int Type>
core::Ref<core::Object> jointFromDefinition(std::span<const core::Value> args) {
    const P2JointDef* def = args.empty() ? nullptr : core::ConvOf<const P2JointDef*>::fromParam(args[0]);
    if (!def)
        throw core::ScriptError("A joint is made from a definition, not " +
                                (args.empty() ? std::string("nothing") : args[0].toText()));
    requireAnchorsSet(*def);
    return jointAlone(P2Joint::create(*def, Type), *def).object();
}
/// The world's hook for a joint it destroys: it does nothing (the allocator is not used).
void destroyJointByName(P2Joint* joint, const core::Value& /*allocator*/) {
    P2Joint::destroy(joint);
}
/// A fixture on a body's list is the body's: the step, the mass pass and the contacts read its
/// shape and its links, so by name it is filled or emptied only off any body (`DestroyFixture`
/// takes it off).
void requireOffBody(const P2Fixture& f, const char* what) {
    if (f.m_proxy) throw core::ScriptError(std::string("The fixture still has a proxy: ") + what + " refused");
    if (f.m_body)
        for (const P2Fixture* g = f.m_body->m_fixtureList; g; g = g->m_next)
            if (g == &f)
                throw core::ScriptError(std::string("The fixture is on a body: ") + what +
                                        " refused (the body's DestroyFixture removes it)");
}
void fixtureDestroy(P2Fixture& f) {
    requireOffBody(f, "destroy");
    f.destroy();
}
void fixtureCreate(P2Fixture& f, P2Body* body, const P2Transform& xf, const P2FixtureDef& def) {
    requireOffBody(f, "create");
    requireLiveShape(def);
    // A fixture made by name points at its body: it keeps the body's world.
    if (fixturesMadeAlone().count(&f))
        holdWorldsWhile(&f, keeperOf(&f), body ? std::vector<std::shared_ptr<void>>{physicsOwner(body)}
                                               : std::vector<std::shared_ptr<void>>{});
    f.create(body, xf, def);
    f.SetUserData(holdUserData(&f, keeperOf(&f), f.getUserData()));
}
/// A split by name needs its callback once the body has a fixture: without one it fails before
/// the new body is made. The new body holds the user data it takes over as one made by name does.
P2Body* bodySplit(P2Body& b, const core::Value& callback) {
    if (b.m_fixtureList) requireFunction(callback);
    P2Body* made = b.split(core::ConvOf<P2FunctionRef<bool(P2Fixture*)>>::fromParam(callback));
    if (made) made->setUserData(holdUserData(made, physicsOwner(made->m_world), made->getUserData()));
    return made;
}
/// A fixture made by name with no arguments, its handle's own; `create` fills it.
core::Ref<core::Object> fixtureMadeAlone(std::span<const core::Value>) {
    std::shared_ptr<P2Fixture> f(new P2Fixture(), [](P2Fixture* p) {
        fixturesMadeAlone().erase(p);
        delete p;
    });
    fixturesMadeAlone()[f.get()] = f;
    return core::box(std::move(f)).object();
}
/// A body made by name from a definition and a world: the world's, in none of its lists (only
/// `createBody` links a body); it holds the definition's user data as `createBody` does.
core::Ref<core::Object> bodyMadeAlone(std::span<const core::Value> args) {
    const P2BodyDef* def = args.size() > 0 ? core::ConvOf<const P2BodyDef*>::fromParam(args[0]) : nullptr;
    P2World* world = args.size() > 1 ? core::ConvOf<P2World*>::fromParam(args[1]) : nullptr;
    if (!def || !world) throw core::ScriptError("A body is made from a definition and a world");
    P2Body* b = world->makeUnlistedBody(*def);
    b->setUserData(holdUserData(b, physicsOwner(world), b->getUserData()));
    return core::box(b).object();
}
/// What a fixture's shape and body answer by name: a fixture not filled by `create` (or
/// destroyed) has no shape, and one made by name may have no body.
void requireShape(const P2Fixture& f) {
    if (!f.m_shape) throw core::ScriptError("The fixture has no shape");
}
int fixtureType(P2Fixture& f) {
    requireShape(f);
    return f.getType();
}
bool fixtureTestPoint(P2Fixture& f, const P2Vec2& p) {
    requireShape(f);
    if (!f.m_body) throw core::ScriptError("The fixture is on no body");
    return f.testPoint(p);
}
bool fixtureRayCast(P2Fixture& f, P2RayCastOutput& output, const P2RayCastInput& input) {
    requireShape(f);
    if (!f.m_body) throw core::ScriptError("The fixture is on no body");
    return f.rayCast(output, input);
}
/// A ray cast by name: the callback is handed one normal for the whole cast, rewritten at every
/// hit (a callback that keeps it sees the last hit's; it copies it to keep one), and a new point
/// per hit; its result is read as a number, null as 0.
void worldRayCast(P2World& w, const core::Value& callback, const P2Vec2& point1, const P2Vec2& point2) {
    auto normal = std::make_shared<P2Vec2>();
    const core::Value normalHandle = core::box(normal);
    w.rayCast(
        [&](P2Fixture* fixture, const P2Vec2& point, const P2Vec2& hitNormal, double fraction) {
            *normal = hitNormal;
            const std::array<core::Value, 4> args{core::ConvOf<P2Fixture*>::to(fixture), core::ConvOf<P2Vec2>::to(point),
                                                  normalHandle, core::Value(fraction)};
            return core::ConvOf<double>::from(callBack(callback, args));
        },
        point1, point2);
}
/// A body's description by name: its position is the body's own position vector, kept by the
/// body's owner, and it holds the body's user data as any definition does.
std::shared_ptr<P2BodyDef> bodyDefinition(P2Body& b) {
    auto def = std::make_shared<P2BodyDef>(b.getDefinition());
    core::NativeBox* self = core::findNativeBox(&b, &core::nativeClassInfo<P2Body>());
    def->sharedPosition = SharedVec2(self ? self->keep() : physicsOwner(&b), &b.m_xf.position);
    def->m_heldUserData = keepOf(def->userData);
    heldByName::declareKeep(def, def.get(), "position", def->sharedPosition);
    heldByName::declareKeep(def, def.get(), "userData", def->m_heldUserData);
    return def;
}
/// A definition's vector by name: the vector it was given (held by reference), else its own.
/// A vector of the definition itself is taken by value: the definition would hold itself.
template <P2Vec2 P2BodyDef::*Own, SharedVec2 P2BodyDef::*Shared>
struct bodyDefVector {
    static core::Value get(P2BodyDef& d) {
        if (d.*Shared) return core::box(d.*Shared);
        core::NativeBox* self = core::findNativeBox(&d, &core::nativeClassInfo<P2BodyDef>());
        return core::box(SharedVec2(self ? self->keep() : nullptr, &(d.*Own)));
    }
    static void set(P2BodyDef& d, const core::Value& v) {
        SharedVec2 given = sharedVec2(v, "A vector");
        const SharedVec2 kept = keptByHolder(given, handledKeep(d), "A vector");
        const auto at = reinterpret_cast<std::uintptr_t>(given.get()), start = reinterpret_cast<std::uintptr_t>(&d);
        if (given.get() == &(d.*Own) || (at >= start && at < start + sizeof(P2BodyDef)) || kept != given) {
            d.*Own = P2Vec2(*kept);
            (d.*Shared).reset();
        } else {
            d.*Shared = std::move(given);
        }
        heldByName::declareKeep(handledKeep(d), &(d.*Shared), "vector", d.*Shared);
    }
};
/// Linking two edges of a chain is an operation of a body by name; the body takes no part in it.
/// Both links are recorded as links set by name are: a neighbour that is gone reads as an error.
double bodyConnectEdges(P2Body&, const std::shared_ptr<P2EdgeShape>& s1, const std::shared_ptr<P2EdgeShape>& s2,
                        double angle1) {
    if (!s1 || !s2) throw core::ScriptError("An object is required where null was passed");
    const double angle2 = P2Body::connectEdges(*s1, *s2, angle1);
    recordEdgeLink(*s1, true, core::box(s2));
    recordEdgeLink(*s2, false, core::box(s1));
    return angle2;
}
/// A fixture's own shape, which goes with the fixture or when the fixture replaces it: its handle
/// reads as destroyed from then on.
core::Value fixtureShape(P2Fixture& f) {
    if (!f.m_shape) return core::Value();
    return core::box(std::shared_ptr<P2Shape>(fixtureShapeKeep(f), f.m_shape.get()));
}
/// A fixture's mass data: into the record given, or a new one.
core::Value fixtureMassData(P2Fixture& f, const core::Value& into) {
    if (!f.m_shape) throw core::ScriptError("The fixture has no shape");
    if (into.isNull()) return core::ConvOf<P2MassData>::to(f.getMassData());
    f.getMassData(core::ConvOf<P2MassData>::fromParam(into));
    return into;
}
// A fixture's proxy by name: made once, and moved or destroyed only while it exists.
void fixtureCreateProxy(P2Fixture& f, IBroadPhase& broadPhase, const P2Transform& xf) {
    if (f.m_proxy) throw core::ScriptError("The fixture already has a proxy");
    // A leaf would point at a fixture no body lists and no world keeps.
    if (fixturesMadeAlone().count(&f))
        throw core::ScriptError("A fixture made by name is on no body: it takes no proxy");
    if (!f.m_shape) throw core::ScriptError("The fixture has no shape");
    requireTreeAtRest(broadPhase, "createProxy");
    f.createProxy(broadPhase, xf);
}
void fixtureDestroyProxy(P2Fixture& f, IBroadPhase& broadPhase) {
    if (!f.m_proxy) throw core::ScriptError("The fixture has no proxy");
    requireTreeAtRest(broadPhase, "destroyProxy");
    f.destroyProxy(broadPhase);
}
void fixtureSynchronize(P2Fixture& f, IBroadPhase& broadPhase, const P2Transform& xf1, const P2Transform& xf2) {
    if (!f.m_proxy) throw core::ScriptError("The fixture has no proxy");
    requireTreeAtRest(broadPhase, "synchronize");
    f.synchronize(broadPhase, xf1, xf2);
}
/// The display sprite a debug drawer draws into, as scripts see it.
core::Value debugSprite(P2DebugDraw& d) {
    auto* graphics = dynamic_cast<DebugGraphics*>(d.getSprite());
    return graphics ? core::Value(graphics->sprite()) : core::Value();
}
/// The drawer holds the sprite it is given, weakly where the sprite leads back to the drawer (its
/// listener is one of the drawer's methods, or a world's that holds the drawer): it draws into it
/// while it lives.
void setDebugSprite(P2DebugDraw& d, const core::Value& sprite) {
    core::Ref<platform::Sprite> s = sprite.as<platform::Sprite>();
    if (!s && !sprite.isNull()) throw core::CastError("Cannot cast " + sprite.toText());
    const std::shared_ptr<void> keep = handledKeep(d);
    const bool weakly = s && keep && leadsBackTo(sprite, keep);
    d.m_heldSprite = s ? std::make_shared<DebugGraphics>(std::move(s), weakly) : nullptr;
    d.setSprite(d.m_heldSprite.get());
    heldByName::declare(keep, &d, "m_sprite", weakly ? core::Value() : sprite);
}
/// A broad phase a script hands its world is held by the world's contact manager from then on,
/// and declared so: what the broad phase's tree is given leads back to the world through it.
/// (A broad phase serves one world at a time: the place is the broad phase's own.)
void worldSetBroadPhase(P2World& w, const std::shared_ptr<IBroadPhase>& broadPhase) {
    const std::shared_ptr<IBroadPhase> held = keptByHolder(broadPhase, nullptr, "A broad phase");
    w.setBroadPhase(held);
    heldByName::declareKeep(physicsOwner(&w), held.get(), "held by its world", held);
}
void worldSetGravity(P2World& w, const SharedVec2& gravity) {
    const std::shared_ptr<void> keep = physicsOwner(&w);
    w.setGravity(keptByHolder(sharedVec2(gravity, "A gravity vector"), keep, "A gravity vector"));
    declareVec2(keep, &w, w.getSharedGravity());
}
std::shared_ptr<P2AABB> worldScreenBounds(P2World& w) {
    return w.getSharedScreenBounds();
}
void worldSetScreenBounds(P2World& w, const std::shared_ptr<P2AABB>& bounds) {
    const std::shared_ptr<void> keep = physicsOwner(&w);
    w.setScreenBounds(keptByHolder(bounds, keep, "A screen bounds box"));
    heldByName::declareKeep(keep, &w.m_aabb, "screenBounds", w.getSharedScreenBounds());
}
void queryShapeAt(P2World& w, P2World::QueryCallback callback, const P2Shape& shape, const P2Transform* xf) {
    w.queryShape(callback, shape, xf);
}
}  // namespace


namespace {
// The physics' own thrown texts ("Assertion Failed", "Invalid Cast", "Controller can only be a
// member of one world") reach a script as they stand.
[[maybe_unused]] const bool physicsTextsKept = (core::Registry::keepTextOf([](const std::exception& e) {
                                   return dynamic_cast<const physics::P2ThrownText*>(&e) != nullptr;
                               }),
                               true);
}  // namespace

VOSTRIK_REGISTER_NATIVE(P2World, "physics.dynamics.P2World", "") {
    c.factory([](std::span<const core::Value> args) {
         const core::Value none;
         auto world = std::make_shared<P2World>(
             keptByHolder(sharedVec2(args.size() > 0 ? args[0] : none, "A gravity vector"), nullptr, "A gravity vector"),
                                                args.size() > 1 && args[1].toBool());
         // Known from the start: handles on its parts keep it once its own handle is gone.
         worldKeep(world.get(), world);
         declareVec2(world, world.get(), world->getSharedGravity());
         return core::box(std::move(world)).object();
     }, 2)
        .custom("m_aabb", [](P2World& w) { return core::box(w.getSharedScreenBounds()); },
                [](P2World& w, const core::Value& v) { worldSetScreenBounds(w, core::ConvOf<std::shared_ptr<P2AABB>>::from(v)); })
        .custom("m_flags", [](P2World& w) { return core::Value(w.m_flags); }, [](P2World& w, const core::Value& v) {
            worldSetFlags(w, core::ConvOf<int>::from(v));
        })
        .custom("m_bodyList", OwnMember<&P2World::m_bodyList>::get, OwnMember<&P2World::m_bodyList>::set("m_bodyList"))
        .custom("s_stack", worldStack, worldSetStack)
        .staticCustom("s_queue", worldQueue, worldSetQueue)
        .staticCustom(
            "s_timestep", [] { return core::box(&P2World::s_timestep); },
            [](const core::Value& v) { P2World::s_timestep = core::ConvOf<P2TimeStep>::from(v); })
        .staticCustom(
            "s_timestep2", [] { return core::box(&P2World::s_timestep2); },
            [](const core::Value& v) { P2World::s_timestep2 = core::ConvOf<P2TimeStep>::from(v); })
        .staticCustom("s_backupA", StaticValue<&P2World::s_backupA>::get, StaticValue<&P2World::s_backupA>::set)
        .staticCustom("s_backupB", StaticValue<&P2World::s_backupB>::get, StaticValue<&P2World::s_backupB>::set)
        .staticCustom("s_xf", StaticValue<&P2World::s_xf>::get, StaticValue<&P2World::s_xf>::set)
        .custom("m_contactManager", OwnMember<&P2World::m_contactManager>::get,
                OwnMember<&P2World::m_contactManager>::set("m_contactManager"))
        .custom("m_contactSolver", OwnMember<&P2World::m_contactSolver>::get,
                OwnMember<&P2World::m_contactSolver>::set("m_contactSolver"))
        .custom("m_island", OwnMember<&P2World::m_island>::get,
                OwnMember<&P2World::m_island>::set("m_island"))
        .custom("m_jointList", OwnMember<&P2World::m_jointList>::get, OwnMember<&P2World::m_jointList>::set("m_jointList"))
        .custom("m_contactList", OwnMember<&P2World::m_contactList>::get, OwnMember<&P2World::m_contactList>::set("m_contactList"))
        .field("m_bodyCount", &P2World::m_bodyCount)
        .field("m_contactCount", &P2World::m_contactCount)
        .field("m_jointCount", &P2World::m_jointCount)
        .custom("m_controllerList", OwnMember<&P2World::m_controllerList>::get, OwnMember<&P2World::m_controllerList>::set("m_controllerList"))
        .field("m_controllerCount", &P2World::m_controllerCount)
        .custom("m_gravity", [](P2World& w) { return core::box(w.getSharedGravity()); },
                [](P2World& w, const core::Value& v) { worldSetGravity(w, core::ConvOf<SharedVec2>::from(v)); })
        .field("m_allowSleep", &P2World::m_allowSleep)
        .custom("m_groundBody", [](P2World& w) { return core::ConvOf<P2Body*>::to(w.m_groundBody); }, worldSetGroundBody)
        .custom("m_destructionListener",
                [](P2World& w) { return core::ConvOf<P2DestructionListener*>::to(w.m_destructionListener); },
                setListenerKept<P2DestructionListener, kDestructionListener, &P2World::setDestructionListener>)
        .custom("m_debugDraw", [](P2World& w) { return core::ConvOf<P2DebugDraw*>::to(w.m_debugDraw); },
                setListenerKept<P2DebugDraw, kDebugDraw, &P2World::setDebugDraw>)
        .field("m_inv_dt0", &P2World::m_inv_dt0)
        .staticCustom(
            "s_jointColor", [] { return core::box(&P2World::s_jointColor); },
            [](const core::Value& v) { P2World::s_jointColor = core::ConvOf<P2Color>::from(v); })
        .staticField("m_warmStarting", &P2World::m_warmStarting)
        .staticField("m_continuousPhysics", &P2World::m_continuousPhysics)
        .constant("e_newFixture", P2World::e_newFixture)
        .constant("e_locked", P2World::e_locked)
        .staticMethod<&P2World::resetStatics>("resetStatics")
        .methodOf<
            &setListenerKept<P2DestructionListener, kDestructionListener, &P2World::setDestructionListener>>(
            "setDestructionListener")
        .methodOf<&setListenerKept<P2ContactFilter, kContactFilter, &P2World::setContactFilter>>(
            "setContactFilter")
        .methodOf<&setListenerKept<P2ContactListener, kContactListener, &P2World::setContactListener>>(
            "setContactListener")
        .methodOf<&setListenerKept<P2DebugDraw, kDebugDraw, &P2World::setDebugDraw>>("setDebugDraw")
        .methodOf<&worldSetBroadPhase>("setBroadPhase")
        .method<&P2World::validate>("validate")
        .method<&P2World::getProxyCount>("getProxyCount")
        .methodOf<&createBodyKept>("createBody")
        .method<&P2World::destroyBody>("destroyBody")
        .methodOf<&createJointKept>("createJoint")
        .method<&P2World::destroyJoint>("destroyJoint")
        .methodOf<&linkControllerKept<&P2World::addController>>("addController")
        .methodOf<&unlinkControllerKept<&P2World::removeController>>("removeController")
        .methodOf<&linkControllerKept<&P2World::createController>>("createController")
        .methodOf<&unlinkControllerKept<&P2World::destroyController>>("destroyController")
        .method<&P2World::setWarmStarting>("setWarmStarting")
        .method<&P2World::setContinuousPhysics>("setContinuousPhysics")
        .method<&P2World::getBodyCount>("getBodyCount")
        .method<&P2World::getJointCount>("getJointCount")
        .method<&P2World::getContactCount>("getContactCount")
        .methodOf<&worldSetGravity>("setGravity")
        .itself<&P2World::getSharedGravity>("getGravity")
        .method<&P2World::getGroundBody>("getGroundBody")
        .methodOf<&worldStep>("step")
        .method<&P2World::clearForces>("clearForces")
        .method<&P2World::drawDebugData>("drawDebugData")
        .method<&P2World::queryAABB>("queryAABB")
        .methodOf<&queryShapeAt>("queryShape")
        .method<&P2World::queryPoint>("queryPoint")
        .methodOf<&worldRayCast>("rayCast")
        .method<&P2World::rayCastOne>("rayCastOne")
        .method<&P2World::rayCastAll>("rayCastAll")
        .method<&P2World::getBodyList>("getBodyList")
        .method<&P2World::getJointList>("getJointList")
        .method<&P2World::getContactList>("getContactList")
        .method<&P2World::isLocked>("isLocked")
        .method<&P2World::solve>("solve")
        .method<&P2World::solveTOI>("solveTOI")
        .methodOf<&plindex::ObjectsRequired<&P2World::drawJoint>::call>("drawJoint")
        .method<&P2World::drawShape>("drawShape")
        .methodOf<&worldSetScreenBounds>("setScreenBounds")
        .itself<&worldScreenBounds>("getScreenBounds");
}

VOSTRIK_REGISTER_NATIVE(P2Body, "physics.dynamics.P2Body", "") {
    c.staticCustom("s_xf1", StaticValue<&P2Body::s_xf1>::get, StaticValue<&P2Body::s_xf1>::set);
    c.field("m_flags", &P2Body::m_flags)
        .field("m_type", &P2Body::m_type)
        .field("m_islandIndex", &P2Body::m_islandIndex)
        .field("m_xf", &P2Body::m_xf)
        .field("m_sweep", &P2Body::m_sweep)
        .field("m_linearVelocity", &P2Body::m_linearVelocity)
        .field("m_angularVelocity", &P2Body::m_angularVelocity)
        .field("m_force", &P2Body::m_force)
        .field("m_torque", &P2Body::m_torque)
        .custom("m_world", OwnMember<&P2Body::m_world>::get, OwnMember<&P2Body::m_world>::set("m_world"))
        .custom("m_prev", OwnMember<&P2Body::m_prev>::get, OwnMember<&P2Body::m_prev>::set("m_prev"))
        .custom("m_next", OwnMember<&P2Body::m_next>::get, OwnMember<&P2Body::m_next>::set("m_next"))
        .custom("m_fixtureList", OwnMember<&P2Body::m_fixtureList>::get, OwnMember<&P2Body::m_fixtureList>::set("m_fixtureList"))
        .field("m_fixtureCount", &P2Body::m_fixtureCount)
        .custom("m_controllerList", OwnMember<&P2Body::m_controllerList>::get, OwnMember<&P2Body::m_controllerList>::set("m_controllerList"))
        .field("m_controllerCount", &P2Body::m_controllerCount)
        .custom("m_contactList", OwnMember<&P2Body::m_contactList>::get, OwnMember<&P2Body::m_contactList>::set("m_contactList"))
        .custom(
            "m_userData", [](P2Body& b) { return core::ConvOf<P2UserData*>::to(b.m_userData); },
            setUserDataKept)
        .custom("m_jointList", OwnMember<&P2Body::m_jointList>::get, OwnMember<&P2Body::m_jointList>::set("m_jointList"))
        .field("m_mass", &P2Body::m_mass)
        .field("m_invMass", &P2Body::m_invMass)
        .field("m_I", &P2Body::m_I)
        .field("m_invI", &P2Body::m_invI)
        .field("m_inertiaScale", &P2Body::m_inertiaScale)
        .field("m_linearDamping", &P2Body::m_linearDamping)
        .field("m_angularDamping", &P2Body::m_angularDamping)
        .field("m_sleepTime", &P2Body::m_sleepTime)
        .field("groupID", &P2Body::groupID)
        .field("origin", &P2Body::origin)
        .field("size", &P2Body::size)
        .constant("e_islandFlag", P2Body::e_islandFlag)
        .constant("e_awakeFlag", P2Body::e_awakeFlag)
        .constant("e_allowSleepFlag", P2Body::e_allowSleepFlag)
        .constant("e_bulletFlag", P2Body::e_bulletFlag)
        .constant("e_fixedRotationFlag", P2Body::e_fixedRotationFlag)
        .constant("e_activeFlag", P2Body::e_activeFlag)
        .constant("e_ignoreGravityFlag", P2Body::e_ignoreGravityFlag)
        .constant("e_alwaysActiveFlag", P2Body::e_alwaysActiveFlag)
        .constant("e_pausedFlag", P2Body::e_pausedFlag)
        .constant("p2_staticBody", P2Body::p2_staticBody)
        .constant("p2_kinematicBody", P2Body::p2_kinematicBody)
        .constant("p2_dynamicBody", P2Body::p2_dynamicBody)
        .methodOf<&createFixtureKept>("createFixture")
        .method<&P2Body::createFixture2>("createFixture2")
        .method<&P2Body::DestroyFixture>("DestroyFixture")
        .method<&P2Body::setPositionAndAngle>("setPositionAndAngle")
        .method<&P2Body::setPositionFast>("setPositionFast")
        .method<&P2Body::setTransform>("setTransform")
        .itself<&P2Body::getTransform>("getTransform")
        .itself<&P2Body::getPosition>("getPosition")
        .method<&P2Body::setPosition>("setPosition")
        .method<&P2Body::getAngle>("getAngle")
        .method<&P2Body::setAngle>("setAngle")
        .itself<&P2Body::getWorldCenter>("getWorldCenter")
        .itself<&P2Body::getLocalCenter>("getLocalCenter")
        .method<&P2Body::setLinearVelocity>("setLinearVelocity")
        .itself<&P2Body::getLinearVelocity>("getLinearVelocity")
        .method<&P2Body::setAngularVelocity>("setAngularVelocity")
        .method<&P2Body::getAngularVelocity>("getAngularVelocity")
        .methodOf<&bodyDefinition>("getDefinition")
        .method<&P2Body::applyForce>("applyForce")
        .method<&P2Body::applyTorque>("applyTorque")
        .method<&P2Body::applyImpulse>("applyImpulse")
        .method<&P2Body::merge>("merge")
        .method<&P2Body::getMass>("getMass")
        .method<&P2Body::getInertia>("getInertia")
        .method<&P2Body::getMassData>("getMassData")
        .method<&P2Body::setMassData>("setMassData")
        .method<&P2Body::resetMassData>("resetMassData")
        .method<&P2Body::getWorldPoint>("getWorldPoint")
        .method<&P2Body::getWorldVector>("getWorldVector")
        .methodOf<&PoolSlot<&P2Body::getLocalPoint>::call>("getLocalPoint")
        .method<&P2Body::getLocalVector>("getLocalVector")
        .method<&P2Body::getLinearVelocityFromWorldPoint>("getLinearVelocityFromWorldPoint")
        .method<&P2Body::getLinearVelocityFromLocalPoint>("getLinearVelocityFromLocalPoint")
        .method<&P2Body::getLinearDamping>("getLinearDamping")
        .method<&P2Body::setLinearDamping>("setLinearDamping")
        .method<&P2Body::getAngularDamping>("getAngularDamping")
        .method<&P2Body::setAngularDamping>("setAngularDamping")
        .method<&P2Body::setType>("setType")
        .method<&P2Body::getType>("getType")
        .method<&P2Body::setBullet>("setBullet")
        .method<&P2Body::isBullet>("isBullet")
        .method<&P2Body::setSleepingAllowed>("setSleepingAllowed")
        .method<&P2Body::setAwake>("setAwake")
        .method<&P2Body::isAwake>("isAwake")
        .method<&P2Body::setFixedRotation>("setFixedRotation")
        .method<&P2Body::isFixedRotation>("isFixedRotation")
        .method<&P2Body::setActive>("setActive")
        .method<&P2Body::isActive>("isActive")
        .method<&P2Body::isSleepingAllowed>("isSleepingAllowed")
        .method<&P2Body::getFixtureList>("getFixtureList")
        .method<&P2Body::getContactList>("getContactList")
        .method<&P2Body::getControllerList>("getControllerList")
        .method<&P2Body::getUserData>("getUserData")
        .methodOf<&setUserDataKept>("setUserData")
        .methodOf<&bodySplit>("split")
        .method<&P2Body::getJointList>("getJointList")
        .method<&P2Body::getNext>("getNext")
        .method<&P2Body::getWorld>("getWorld")
        .method<&P2Body::setFriction>("setFriction")
        .method<&P2Body::setBounciness>("setBounciness")
        .method<&P2Body::setPaused>("setPaused")
        .method<&P2Body::isPaused>("isPaused")
        .method<&P2Body::setIgnoreGravity>("setIgnoreGravity")
        .method<&P2Body::isIgnoringGravity>("isIgnoringGravity")
        .method<&P2Body::setAlwaysActive>("setAlwaysActive")
        .method<&P2Body::isAlwaysActive>("isAlwaysActive")
        .method<&P2Body::synchronizeFixtures>("synchronizeFixtures")
        .method<&P2Body::rememberStartRotation>("rememberStartRotation")
        .method<&P2Body::synchronizeTransform>("synchronizeTransform")
        .method<&P2Body::markTransformStale>("markTransformStale")
        .method<&P2Body::synchronizeTransformIfStale>("synchronizeTransformIfStale")
        .method<&P2Body::shouldCollide>("shouldCollide")
        .method<&P2Body::advance>("advance")
        .method<&P2Body::isDestroyed>("isDestroyed")
        .methodOf<&bodyConnectEdges>("connectEdges");
    c.factory(bodyMadeAlone, 2);
}

VOSTRIK_REGISTER_NATIVE(P2BodyDef, "physics.dynamics.P2BodyDef", "") {
    c.constructor<>()
        .field("type", &P2BodyDef::type)
        .custom("userData", defUserData<P2BodyDef>, setDefUserData<P2BodyDef>)
        .custom("position", bodyDefVector<&P2BodyDef::position, &P2BodyDef::sharedPosition>::get,
                bodyDefVector<&P2BodyDef::position, &P2BodyDef::sharedPosition>::set)
        .field("angle", &P2BodyDef::angle)
        .custom("linearVelocity", bodyDefVector<&P2BodyDef::linearVelocity, &P2BodyDef::sharedLinearVelocity>::get,
                bodyDefVector<&P2BodyDef::linearVelocity, &P2BodyDef::sharedLinearVelocity>::set)
        .field("angularVelocity", &P2BodyDef::angularVelocity)
        .field("linearDamping", &P2BodyDef::linearDamping)
        .field("angularDamping", &P2BodyDef::angularDamping)
        .field("allowSleep", &P2BodyDef::allowSleep)
        .field("awake", &P2BodyDef::awake)
        .field("fixedRotation", &P2BodyDef::fixedRotation)
        .field("bullet", &P2BodyDef::bullet)
        .field("active", &P2BodyDef::active)
        .field("inertiaScale", &P2BodyDef::inertiaScale)
        .field("groupID", &P2BodyDef::groupID)
        .field("ignoreGravity", &P2BodyDef::ignoreGravity)
        .field("friction", &P2BodyDef::friction)
        .field("bounciness", &P2BodyDef::bounciness)
        .field("mass", &P2BodyDef::mass)
        .field("aMass", &P2BodyDef::aMass);
}

VOSTRIK_REGISTER_NATIVE(P2Fixture, "physics.dynamics.P2Fixture", "") {
    c.staticCustom("tempAABB1", StaticValue<&P2Fixture::tempAABB1>::get, StaticValue<&P2Fixture::tempAABB1>::set)
        .staticCustom("tempAABB2", StaticValue<&P2Fixture::tempAABB2>::get, StaticValue<&P2Fixture::tempAABB2>::set);
    c.field("m_aabb", &P2Fixture::m_aabb)
        .field("m_density", &P2Fixture::m_density)
        .custom("m_next", OwnMember<&P2Fixture::m_next>::get, OwnMember<&P2Fixture::m_next>::set("m_next"))
        .custom("m_body", OwnMember<&P2Fixture::m_body>::get, OwnMember<&P2Fixture::m_body>::set("m_body"))
        .field("m_friction", &P2Fixture::m_friction)
        .field("m_restitution", &P2Fixture::m_restitution)
        .field("m_filter", &P2Fixture::m_filter)
        .field("m_isSensor", &P2Fixture::m_isSensor)
        .custom("m_shape", fixtureShape,
                [](P2Fixture& f, const core::Value& v) {
                    requireOwnObject<P2Shape>(f.m_shape.get(), v, "m_shape");
                })
        .custom("m_userData", [](P2Fixture& f) { return core::ConvOf<P2UserData*>::to(f.m_userData); },
                setFixtureUserDataKept)
        .method<&P2Fixture::getUserData>("getUserData")
        .methodOf<&setFixtureUserDataKept>("SetUserData")
        .methodOf<&fixtureMassData>("getMassData", {core::Value()})
        .custom("m_proxy", OwnMember<&P2Fixture::m_proxy>::get,
                OwnMember<&P2Fixture::m_proxy>::set("m_proxy"))
        .methodOf<&fixtureCreateProxy>("createProxy")
        .methodOf<&fixtureDestroyProxy>("destroyProxy")
        .methodOf<&fixtureSynchronize>("synchronize")
        .field("groupID", &P2Fixture::groupID)
        .field("m_endBox", &P2Fixture::m_endBox)
        .field("m_endTransform", &P2Fixture::m_endTransform)
        .field("m_hasEndBox", &P2Fixture::m_hasEndBox)
        .methodOf<&fixtureType>("getType")
        .methodOf<&fixtureShape>("getShape")
        .method<&P2Fixture::setSensor>("setSensor")
        .method<&P2Fixture::isSensor>("isSensor")
        .method<&P2Fixture::setFilterData>("setFilterData")
        .method<&P2Fixture::getFilterData>("getFilterData")
        .method<&P2Fixture::getBody>("getBody")
        .method<&P2Fixture::getNext>("getNext")
        .methodOf<&fixtureTestPoint>("testPoint")
        .methodOf<&fixtureRayCast>("rayCast")
        .method<&P2Fixture::setDensity>("setDensity")
        .method<&P2Fixture::getDensity>("getDensity")
        .method<&P2Fixture::getFriction>("getFriction")
        .method<&P2Fixture::setFriction>("setFriction")
        .method<&P2Fixture::getRestitution>("getRestitution")
        .method<&P2Fixture::setRestitution>("setRestitution")
        .itself<&P2Fixture::getAABB>("getAABB")
        .methodOf<&fixtureCreate>("create")
        .methodOf<&fixtureDestroy>("destroy");
    c.factory(fixtureMadeAlone, 0);
}

VOSTRIK_REGISTER_NATIVE(P2FixtureDef, "physics.dynamics.P2FixtureDef", "") {
    c.constructor<>()
        .custom("shape", fixtureDefShape, setFixtureDefShape)
        .custom("userData", defUserData<P2FixtureDef>, setDefUserData<P2FixtureDef>)
        .field("friction", &P2FixtureDef::friction)
        .field("restitution", &P2FixtureDef::restitution)
        .field("density", &P2FixtureDef::density)
        .field("isSensor", &P2FixtureDef::isSensor)
        .field("filter", &P2FixtureDef::filter)
        .field("groupID", &P2FixtureDef::groupID);
}

VOSTRIK_REGISTER_NATIVE(P2FilterData, "physics.dynamics.P2FilterData", "") {
    c.constructor<>()
        .field("categoryBits", &P2FilterData::categoryBits)
        .field("maskBits", &P2FilterData::maskBits)
        .field("groupIndex", &P2FilterData::groupIndex)
        .method<&P2FilterData::copy>("copy");
}

VOSTRIK_REGISTER_NATIVE(P2TimeStep, "physics.dynamics.P2TimeStep", "") {
    c.constructor<>()
        .field("dt", &P2TimeStep::dt)
        .field("inv_dt", &P2TimeStep::inv_dt)
        .field("dtRatio", &P2TimeStep::dtRatio)
        .field("velocityIterations", &P2TimeStep::velocityIterations)
        .field("positionIterations", &P2TimeStep::positionIterations)
        .field("warmStarting", &P2TimeStep::warmStarting)
        .method<&P2TimeStep::set>("set");
}

VOSTRIK_REGISTER_NATIVE(P2DebugDraw, "physics.dynamics.P2DebugDraw", "") {
    c.constructor<>()
        .field("m_drawFlags", &P2DebugDraw::m_drawFlags)
        .field("m_drawScale", &P2DebugDraw::m_drawScale)
        .field("m_lineThickness", &P2DebugDraw::m_lineThickness)
        .field("m_alpha", &P2DebugDraw::m_alpha)
        .field("m_fillAlpha", &P2DebugDraw::m_fillAlpha)
        .field("m_xformScale", &P2DebugDraw::m_xformScale)
        .custom("m_sprite", debugSprite, setDebugSprite)
        .methodOf<&setDebugSprite>("setSprite")
        .methodOf<&debugSprite>("getSprite")
        .constant("e_shapeBit", P2DebugDraw::e_shapeBit)
        .constant("e_jointBit", P2DebugDraw::e_jointBit)
        .constant("e_aabbBit", P2DebugDraw::e_aabbBit)
        .constant("e_pairBit", P2DebugDraw::e_pairBit)
        .constant("e_centerOfMassBit", P2DebugDraw::e_centerOfMassBit)
        .constant("e_controllerBit", P2DebugDraw::e_controllerBit)
        .method<&P2DebugDraw::setFlags>("setFlags")
        .method<&P2DebugDraw::getFlags>("getFlags")
        .method<&P2DebugDraw::appendFlags>("appendFlags")
        .method<&P2DebugDraw::clearFlags>("clearFlags")
        .method<&P2DebugDraw::setDrawScale>("setDrawScale")
        .method<&P2DebugDraw::getDrawScale>("getDrawScale")
        .method<&P2DebugDraw::setLineThickness>("setLineThickness")
        .method<&P2DebugDraw::getLineThickness>("getLineThickness")
        .method<&P2DebugDraw::setAlpha>("setAlpha")
        .method<&P2DebugDraw::getAlpha>("getAlpha")
        .method<&P2DebugDraw::setFillAlpha>("setFillAlpha")
        .method<&P2DebugDraw::getFillAlpha>("getFillAlpha")
        .method<&P2DebugDraw::setXFormScale>("setXFormScale")
        .method<&P2DebugDraw::getXFormScale>("getXFormScale")
        .method<&P2DebugDraw::drawPolygon>("drawPolygon")
        .method<&P2DebugDraw::drawSolidPolygon>("drawSolidPolygon")
        .method<&P2DebugDraw::drawCircle>("drawCircle")
        .method<&P2DebugDraw::drawSolidCircle>("drawSolidCircle")
        .method<&P2DebugDraw::drawSegment>("drawSegment")
        .method<&P2DebugDraw::drawTransform>("drawTransform");
}

VOSTRIK_REGISTER_NATIVE(P2Joint, "physics.dynamics.joints.P2Joint", "") {
    c.field("m_type", &P2Joint::m_type)
        .custom("m_prev", OwnMember<&P2Joint::m_prev>::get, OwnMember<&P2Joint::m_prev>::set("m_prev"))
        .custom("m_next", OwnMember<&P2Joint::m_next>::get, OwnMember<&P2Joint::m_next>::set("m_next"))
        .custom("m_edgeA", OwnMember<&P2Joint::m_edgeA>::get, OwnMember<&P2Joint::m_edgeA>::set("m_edgeA"))
        .custom("m_edgeB", OwnMember<&P2Joint::m_edgeB>::get, OwnMember<&P2Joint::m_edgeB>::set("m_edgeB"))
        .custom("m_bodyA", OwnMember<&P2Joint::m_bodyA>::get, OwnMember<&P2Joint::m_bodyA>::set("m_bodyA"))
        .custom("m_bodyB", OwnMember<&P2Joint::m_bodyB>::get, OwnMember<&P2Joint::m_bodyB>::set("m_bodyB"))
        .field("m_islandFlag", &P2Joint::m_islandFlag)
        .field("m_collideConnected", &P2Joint::m_collideConnected)
        .field("m_localCenterA", &P2Joint::m_localCenterA)
        .field("m_localCenterB", &P2Joint::m_localCenterB)
        .field("m_invMassA", &P2Joint::m_invMassA)
        .field("m_invMassB", &P2Joint::m_invMassB)
        .field("m_invIA", &P2Joint::m_invIA)
        .field("m_invIB", &P2Joint::m_invIB)
        // The engine's joint table files a joint under its ID: written by name, the table follows.
        .followed("ID", &P2Joint::ID,
                  [](P2Joint& j, int n) {
                      if (plindex::Engine::engine) plindex::Engine::engine->jointTable.renumber(j, n);
                      else j.ID = n;
                  })
        .custom(
            "m_userData", [](P2Joint& j) { return core::ConvOf<P2UserData*>::to(j.m_userData); },
            setJointUserDataKept)
        .method<&P2Joint::getUserData>("getUserData")
        .methodOf<&setJointUserDataKept>("setUserData")
        .constant("e_unknownJoint", P2Joint::e_unknownJoint)
        .constant("e_revoluteJoint", P2Joint::e_revoluteJoint)
        .constant("e_prismaticJoint", P2Joint::e_prismaticJoint)
        .constant("e_distanceJoint", P2Joint::e_distanceJoint)
        .constant("e_pulleyJoint", P2Joint::e_pulleyJoint)
        .constant("e_mouseJoint", P2Joint::e_mouseJoint)
        .constant("e_gearJoint", P2Joint::e_gearJoint)
        .constant("e_lineJoint", P2Joint::e_lineJoint)
        .constant("e_weldJoint", P2Joint::e_weldJoint)
        .constant("e_frictionJoint", P2Joint::e_frictionJoint)
        .constant("e_inactiveLimit", P2Joint::e_inactiveLimit)
        .constant("e_atLowerLimit", P2Joint::e_atLowerLimit)
        .constant("e_atUpperLimit", P2Joint::e_atUpperLimit)
        .constant("e_equalLimits", P2Joint::e_equalLimits)
        .staticMethod<&createJointAlone>("create", {core::Value()})
        .staticMethod<&destroyJointByName>("destroy", {core::Value()})
        .method<&P2Joint::initVelocityConstraints>("initVelocityConstraints")
        .method<&P2Joint::solveVelocityConstraints>("solveVelocityConstraints")
        .method<&P2Joint::finalizeVelocityConstraints>("finalizeVelocityConstraints")
        .method<&P2Joint::solvePositionConstraints>("solvePositionConstraints")
        .method<&P2Joint::getAnchorA>("getAnchorA")
        .method<&P2Joint::getAnchorB>("getAnchorB")
        .method<&P2Joint::getReactionForce>("getReactionForce")
        .method<&P2Joint::getReactionTorque>("getReactionTorque")
        .method<&P2Joint::getGroundAnchorA>("getGroundAnchorA")
        .method<&P2Joint::getGroundAnchorB>("getGroundAnchorB")
        .method<&P2Joint::getBodyA>("getBodyA")
        .method<&P2Joint::getBodyB>("getBodyB")
        .method<&P2Joint::getType>("getType")
        .method<&P2Joint::getNext>("getNext")
        .method<&P2Joint::isActive>("isActive")
        .method<&P2Joint::isDestroyed>("isDestroyed");
}

VOSTRIK_REGISTER_NATIVE(P2JointDef, "physics.dynamics.joints.P2JointDef", "") {
    c.constructor<>()
        .field("type", &P2JointDef::type)
        .custom("bodyA", HeldPointer<&P2JointDef::bodyA, 0>::get, HeldPointer<&P2JointDef::bodyA, 0>::set)
        .custom("bodyB", HeldPointer<&P2JointDef::bodyB, 1>::get, HeldPointer<&P2JointDef::bodyB, 1>::set)
        .field("collideConnected", &P2JointDef::collideConnected)
        .custom("userData", defUserData<P2JointDef>, setDefUserData<P2JointDef>)
        .field("ID", &P2JointDef::ID)
        .field("actor1", &P2JointDef::actor1)
        .field("actor2", &P2JointDef::actor2)
        .constant("CENTER", P2JointDef::CENTER);
}

VOSTRIK_REGISTER_NATIVE(P2JointEdge, "physics.dynamics.joints.P2JointEdge", "") {
    c.constructor<>()
        .custom("other", OwnMember<&P2JointEdge::other>::get, OwnMember<&P2JointEdge::other>::set("other"))
        .custom("joint", OwnMember<&P2JointEdge::joint>::get, OwnMember<&P2JointEdge::joint>::set("joint"))
        .custom("prev", OwnMember<&P2JointEdge::prev>::get, OwnMember<&P2JointEdge::prev>::set("prev"))
        .custom("next", OwnMember<&P2JointEdge::next>::get, OwnMember<&P2JointEdge::next>::set("next"));
}

VOSTRIK_REGISTER_NATIVE(P2Jacobian, "physics.dynamics.joints.P2Jacobian", "") {
    c.constructor<>()
        .field("linearA", &P2Jacobian::linearA)
        .field("angularA", &P2Jacobian::angularA)
        .field("linearB", &P2Jacobian::linearB)
        .field("angularB", &P2Jacobian::angularB)
        .method<&P2Jacobian::setZero>("setZero")
        .method<&P2Jacobian::set>("set")
        .method<&P2Jacobian::compute>("compute");
}

VOSTRIK_REGISTER_NATIVE(P2DistanceJoint, "physics.dynamics.joints.P2DistanceJoint",
                        "physics.dynamics.joints.P2Joint") {
    c.factory(jointFromDefinition<P2Joint::e_distanceJoint>, 1);
    c.field("m_localAnchor1", &P2DistanceJoint::m_localAnchor1)
        .field("m_localAnchor2", &P2DistanceJoint::m_localAnchor2)
        .field("m_u", &P2DistanceJoint::m_u)
        .field("m_frequencyHz", &P2DistanceJoint::m_frequencyHz)
        .field("m_dampingRatio", &P2DistanceJoint::m_dampingRatio)
        .field("m_gamma", &P2DistanceJoint::m_gamma)
        .field("m_bias", &P2DistanceJoint::m_bias)
        .field("m_impulse", &P2DistanceJoint::m_impulse)
        .field("m_mass", &P2DistanceJoint::m_mass)
        .field("m_length", &P2DistanceJoint::m_length)
        .method<&P2DistanceJoint::getAnchorA>("getAnchorA")
        .method<&P2DistanceJoint::getAnchorB>("getAnchorB")
        .method<&P2DistanceJoint::getReactionForce>("getReactionForce")
        .method<&P2DistanceJoint::getReactionTorque>("getReactionTorque")
        .method<&P2DistanceJoint::initVelocityConstraints>("initVelocityConstraints")
        .method<&P2DistanceJoint::solveVelocityConstraints>("solveVelocityConstraints")
        .method<&P2DistanceJoint::solvePositionConstraints>("solvePositionConstraints")
        .method<&P2DistanceJoint::getLength>("getLength")
        .method<&P2DistanceJoint::setLength>("setLength")
        .method<&P2DistanceJoint::getFrequency>("getFrequency")
        .method<&P2DistanceJoint::setFrequency>("setFrequency")
        .method<&P2DistanceJoint::getDampingRatio>("getDampingRatio")
        .method<&P2DistanceJoint::setDampingRatio>("setDampingRatio");
}

VOSTRIK_REGISTER_NATIVE(P2DistanceJointDef, "physics.dynamics.joints.P2DistanceJointDef",
                        "physics.dynamics.joints.P2JointDef") {
    c.constructor<>();
    describeDefAnchors(c);
    c.field("length", &P2DistanceJointDef::length)
        .field("frequencyHz", &P2DistanceJointDef::frequencyHz)
        .field("dampingRatio", &P2DistanceJointDef::dampingRatio)
        .methodOf<&BodiesHeldByDef<&P2DistanceJointDef::initialize>::call>("initialize");
}

VOSTRIK_REGISTER_NATIVE(P2RevoluteJoint, "physics.dynamics.joints.P2RevoluteJoint",
                        "physics.dynamics.joints.P2Joint") {
    c.factory(jointFromDefinition<P2Joint::e_revoluteJoint>, 1);
    c.field("m_localAnchor1", &P2RevoluteJoint::m_localAnchor1)
        .field("m_localAnchor2", &P2RevoluteJoint::m_localAnchor2)
        .field("m_impulse", &P2RevoluteJoint::m_impulse)
        .field("m_motorImpulse", &P2RevoluteJoint::m_motorImpulse)
        .field("m_mass", &P2RevoluteJoint::m_mass)
        .field("m_motorMass", &P2RevoluteJoint::m_motorMass)
        .field("m_enableMotor", &P2RevoluteJoint::m_enableMotor)
        .field("m_maxMotorTorque", &P2RevoluteJoint::m_maxMotorTorque)
        .field("m_motorSpeed", &P2RevoluteJoint::m_motorSpeed)
        .field("m_enableLimit", &P2RevoluteJoint::m_enableLimit)
        .field("m_referenceAngle", &P2RevoluteJoint::m_referenceAngle)
        .field("m_lowerAngle", &P2RevoluteJoint::m_lowerAngle)
        .field("m_upperAngle", &P2RevoluteJoint::m_upperAngle)
        .field("m_limitState", &P2RevoluteJoint::m_limitState)
        .field("m_rA", &P2RevoluteJoint::m_rA)
        .field("m_rB", &P2RevoluteJoint::m_rB)
        .field("K", &P2RevoluteJoint::K)
        .field("K1", &P2RevoluteJoint::K1)
        .field("K2", &P2RevoluteJoint::K2)
        .field("K3", &P2RevoluteJoint::K3)
        .field("impulse3", &P2RevoluteJoint::impulse3)
        .field("impulse2", &P2RevoluteJoint::impulse2)
        .field("reduced", &P2RevoluteJoint::reduced)
        .staticCustom("tImpulse", StaticValue<&P2RevoluteJoint::tImpulse>::get,
                      StaticValue<&P2RevoluteJoint::tImpulse>::set)
        .method<&P2RevoluteJoint::getAnchorA>("getAnchorA")
        .method<&P2RevoluteJoint::getAnchorB>("getAnchorB")
        .method<&P2RevoluteJoint::getReactionForce>("getReactionForce")
        .method<&P2RevoluteJoint::getReactionTorque>("getReactionTorque")
        .method<&P2RevoluteJoint::initVelocityConstraints>("initVelocityConstraints")
        .method<&P2RevoluteJoint::solveVelocityConstraintsAlone>("solveVelocityConstraints")
        .method<&P2RevoluteJoint::solvePositionConstraints>("solvePositionConstraints")
        .method<&P2RevoluteJoint::getJointAngle>("getJointAngle")
        .method<&P2RevoluteJoint::getJointSpeed>("getJointSpeed")
        .method<&P2RevoluteJoint::isLimitEnabled>("isLimitEnabled")
        .method<&P2RevoluteJoint::enableLimit>("enableLimit")
        .method<&P2RevoluteJoint::getLowerLimit>("getLowerLimit")
        .method<&P2RevoluteJoint::getUpperLimit>("getUpperLimit")
        .method<&P2RevoluteJoint::setLimits>("setLimits")
        .method<&P2RevoluteJoint::isMotorEnabled>("isMotorEnabled")
        .method<&P2RevoluteJoint::enableMotor>("enableMotor")
        .method<&P2RevoluteJoint::setMotorSpeed>("setMotorSpeed")
        .method<&P2RevoluteJoint::getMotorSpeed>("getMotorSpeed")
        .method<&P2RevoluteJoint::setMaxMotorTorque>("setMaxMotorTorque")
        .method<&P2RevoluteJoint::getMotorTorque>("getMotorTorque");
}

VOSTRIK_REGISTER_NATIVE(P2RevoluteJointDef, "physics.dynamics.joints.P2RevoluteJointDef",
                        "physics.dynamics.joints.P2JointDef") {
    c.constructor<>();
    describeDefAnchors(c);
    c.field("referenceAngle", &P2RevoluteJointDef::referenceAngle)
        .field("enableLimit", &P2RevoluteJointDef::enableLimit)
        .field("lowerAngle", &P2RevoluteJointDef::lowerAngle)
        .field("upperAngle", &P2RevoluteJointDef::upperAngle)
        .field("enableMotor", &P2RevoluteJointDef::enableMotor)
        .field("motorSpeed", &P2RevoluteJointDef::motorSpeed)
        .field("maxMotorTorque", &P2RevoluteJointDef::maxMotorTorque)
        .methodOf<&BodiesHeldByDef<&P2RevoluteJointDef::initialize>::call>("initialize");
}

VOSTRIK_REGISTER_NATIVE(P2PrismaticJoint, "physics.dynamics.joints.P2PrismaticJoint",
                        "physics.dynamics.joints.P2Joint") {
    c.factory(jointFromDefinition<P2Joint::e_prismaticJoint>, 1);
    describeAxisJoint(c);
    c.field("m_refAngle", &P2PrismaticJoint::m_refAngle)
        .field("m_K", &P2PrismaticJoint::m_K)
        .field("m_impulse", &P2PrismaticJoint::m_impulse)
        .method<&P2PrismaticJoint::getReactionForce>("getReactionForce")
        .method<&P2PrismaticJoint::getReactionTorque>("getReactionTorque")
        .method<&P2PrismaticJoint::initVelocityConstraints>("initVelocityConstraints")
        .method<&P2PrismaticJoint::solveVelocityConstraints>("solveVelocityConstraints")
        .method<&P2PrismaticJoint::solvePositionConstraints>("solvePositionConstraints");
}

VOSTRIK_REGISTER_NATIVE(P2PrismaticJointDef, "physics.dynamics.joints.P2PrismaticJointDef",
                        "physics.dynamics.joints.P2JointDef") {
    c.constructor<>()
        .field("localAnchorA", &P2PrismaticJointDef::localAnchorA)
        .field("localAnchorB", &P2PrismaticJointDef::localAnchorB)
        .field("localAxisA", &P2PrismaticJointDef::localAxisA)
        .field("referenceAngle", &P2PrismaticJointDef::referenceAngle)
        .field("enableLimit", &P2PrismaticJointDef::enableLimit)
        .field("lowerTranslation", &P2PrismaticJointDef::lowerTranslation)
        .field("upperTranslation", &P2PrismaticJointDef::upperTranslation)
        .field("enableMotor", &P2PrismaticJointDef::enableMotor)
        .field("maxMotorForce", &P2PrismaticJointDef::maxMotorForce)
        .field("motorSpeed", &P2PrismaticJointDef::motorSpeed)
        .methodOf<&BodiesHeldByDef<&P2PrismaticJointDef::initialize>::call>("initialize");
}

VOSTRIK_REGISTER_NATIVE(P2LineJoint, "physics.dynamics.joints.P2LineJoint",
                        "physics.dynamics.joints.P2Joint") {
    c.factory(jointFromDefinition<P2Joint::e_lineJoint>, 1);
    describeAxisJoint(c);
    c.field("m_K", &P2LineJoint::m_K)
        .field("m_impulse", &P2LineJoint::m_impulse)
        .method<&P2LineJoint::getReactionForce>("getReactionForce")
        .method<&P2LineJoint::getReactionTorque>("getReactionTorque")
        .method<&P2LineJoint::initVelocityConstraints>("initVelocityConstraints")
        .method<&P2LineJoint::solveVelocityConstraints>("solveVelocityConstraints")
        .method<&P2LineJoint::solvePositionConstraints>("solvePositionConstraints")
        .method<&P2LineJoint::getMaxMotorForce>("getMaxMotorForce");
}

VOSTRIK_REGISTER_NATIVE(P2LineJointDef, "physics.dynamics.joints.P2LineJointDef",
                        "physics.dynamics.joints.P2JointDef") {
    c.constructor<>();
    describeDefAnchors(c);
    c.field("localAxisA", &P2LineJointDef::localAxisA)
        .field("enableLimit", &P2LineJointDef::enableLimit)
        .field("lowerTranslation", &P2LineJointDef::lowerTranslation)
        .field("upperTranslation", &P2LineJointDef::upperTranslation)
        .field("enableMotor", &P2LineJointDef::enableMotor)
        .field("maxMotorForce", &P2LineJointDef::maxMotorForce)
        .field("motorSpeed", &P2LineJointDef::motorSpeed)
        .methodOf<&BodiesHeldByDef<&P2LineJointDef::initialize>::call>("initialize");
}

VOSTRIK_REGISTER_NATIVE(P2WeldJoint, "physics.dynamics.joints.P2WeldJoint",
                        "physics.dynamics.joints.P2Joint") {
    c.factory(jointFromDefinition<P2Joint::e_weldJoint>, 1);
    c.field("m_localAnchorA", &P2WeldJoint::m_localAnchorA)
        .field("m_localAnchorB", &P2WeldJoint::m_localAnchorB)
        .field("m_referenceAngle", &P2WeldJoint::m_referenceAngle)
        .field("m_impulse", &P2WeldJoint::m_impulse)
        .field("m_mass", &P2WeldJoint::m_mass)
        .method<&P2WeldJoint::getAnchorA>("getAnchorA")
        .method<&P2WeldJoint::getAnchorB>("getAnchorB")
        .method<&P2WeldJoint::getReactionForce>("getReactionForce")
        .method<&P2WeldJoint::getReactionTorque>("getReactionTorque")
        .method<&P2WeldJoint::initVelocityConstraints>("initVelocityConstraints")
        .method<&P2WeldJoint::solveVelocityConstraints>("solveVelocityConstraints")
        .method<&P2WeldJoint::solvePositionConstraints>("solvePositionConstraints");
}

VOSTRIK_REGISTER_NATIVE(P2WeldJointDef, "physics.dynamics.joints.P2WeldJointDef",
                        "physics.dynamics.joints.P2JointDef") {
    c.constructor<>()
        .field("localAnchorA", &P2WeldJointDef::localAnchorA)
        .field("localAnchorB", &P2WeldJointDef::localAnchorB)
        .field("referenceAngle", &P2WeldJointDef::referenceAngle)
        .methodOf<&BodiesHeldByDef<&P2WeldJointDef::initialize>::call>("initialize");
}

VOSTRIK_REGISTER_NATIVE(P2FrictionJoint, "physics.dynamics.joints.P2FrictionJoint",
                        "physics.dynamics.joints.P2Joint") {
    c.factory(jointFromDefinition<P2Joint::e_frictionJoint>, 1);
    c.field("m_localAnchorA", &P2FrictionJoint::m_localAnchorA)
        .field("m_localAnchorB", &P2FrictionJoint::m_localAnchorB)
        .field("m_linearMass", &P2FrictionJoint::m_linearMass)
        .field("m_angularMass", &P2FrictionJoint::m_angularMass)
        .field("m_linearImpulse", &P2FrictionJoint::m_linearImpulse)
        .field("m_angularImpulse", &P2FrictionJoint::m_angularImpulse)
        .field("m_maxForce", &P2FrictionJoint::m_maxForce)
        .field("m_maxTorque", &P2FrictionJoint::m_maxTorque)
        .method<&P2FrictionJoint::getAnchorA>("getAnchorA")
        .method<&P2FrictionJoint::getAnchorB>("getAnchorB")
        .method<&P2FrictionJoint::getReactionForce>("getReactionForce")
        .method<&P2FrictionJoint::getReactionTorque>("getReactionTorque")
        .method<&P2FrictionJoint::initVelocityConstraints>("initVelocityConstraints")
        .method<&P2FrictionJoint::solveVelocityConstraints>("solveVelocityConstraints")
        .method<&P2FrictionJoint::solvePositionConstraints>("solvePositionConstraints")
        .method<&P2FrictionJoint::setMaxForce>("setMaxForce")
        .method<&P2FrictionJoint::getMaxForce>("getMaxForce")
        .method<&P2FrictionJoint::setMaxTorque>("setMaxTorque")
        .method<&P2FrictionJoint::getMaxTorque>("getMaxTorque");
}

VOSTRIK_REGISTER_NATIVE(P2FrictionJointDef, "physics.dynamics.joints.P2FrictionJointDef",
                        "physics.dynamics.joints.P2JointDef") {
    c.constructor<>()
        .field("localAnchorA", &P2FrictionJointDef::localAnchorA)
        .field("localAnchorB", &P2FrictionJointDef::localAnchorB)
        .field("maxForce", &P2FrictionJointDef::maxForce)
        .field("maxTorque", &P2FrictionJointDef::maxTorque)
        .methodOf<&BodiesHeldByDef<&P2FrictionJointDef::initialize>::call>("initialize");
}

VOSTRIK_REGISTER_NATIVE(P2PulleyJoint, "physics.dynamics.joints.P2PulleyJoint",
                        "physics.dynamics.joints.P2Joint") {
    c.factory(jointFromDefinition<P2Joint::e_pulleyJoint>, 1);
    c.custom("m_ground", OwnMember<&P2PulleyJoint::m_ground>::get, OwnMember<&P2PulleyJoint::m_ground>::set("m_ground"))
        .field("m_groundAnchor1", &P2PulleyJoint::m_groundAnchor1)
        .field("m_groundAnchor2", &P2PulleyJoint::m_groundAnchor2)
        .field("m_localAnchor1", &P2PulleyJoint::m_localAnchor1)
        .field("m_localAnchor2", &P2PulleyJoint::m_localAnchor2)
        .field("m_u1", &P2PulleyJoint::m_u1)
        .field("m_u2", &P2PulleyJoint::m_u2)
        .field("m_constant", &P2PulleyJoint::m_constant)
        .field("m_ratio", &P2PulleyJoint::m_ratio)
        .field("m_maxLength1", &P2PulleyJoint::m_maxLength1)
        .field("m_maxLength2", &P2PulleyJoint::m_maxLength2)
        .field("m_pulleyMass", &P2PulleyJoint::m_pulleyMass)
        .field("m_limitMass1", &P2PulleyJoint::m_limitMass1)
        .field("m_limitMass2", &P2PulleyJoint::m_limitMass2)
        .field("m_impulse", &P2PulleyJoint::m_impulse)
        .field("m_limitImpulse1", &P2PulleyJoint::m_limitImpulse1)
        .field("m_limitImpulse2", &P2PulleyJoint::m_limitImpulse2)
        .field("m_state", &P2PulleyJoint::m_state)
        .field("m_limitState1", &P2PulleyJoint::m_limitState1)
        .field("m_limitState2", &P2PulleyJoint::m_limitState2)
        .staticField("p2_minPulleyLength", &P2PulleyJoint::p2_minPulleyLength)
        .method<&P2PulleyJoint::getAnchorA>("getAnchorA")
        .method<&P2PulleyJoint::getAnchorB>("getAnchorB")
        .method<&P2PulleyJoint::getReactionForce>("getReactionForce")
        .method<&P2PulleyJoint::getReactionTorque>("getReactionTorque")
        .method<&P2PulleyJoint::initVelocityConstraints>("initVelocityConstraints")
        .method<&P2PulleyJoint::solveVelocityConstraints>("solveVelocityConstraints")
        .method<&P2PulleyJoint::solvePositionConstraints>("solvePositionConstraints")
        .method<&P2PulleyJoint::getGroundAnchorA>("getGroundAnchorA")
        .method<&P2PulleyJoint::getGroundAnchorB>("getGroundAnchorB")
        .method<&P2PulleyJoint::getLength1>("getLength1")
        .method<&P2PulleyJoint::getLength2>("getLength2")
        .method<&P2PulleyJoint::getRatio>("getRatio");
}

VOSTRIK_REGISTER_NATIVE(P2PulleyJointDef, "physics.dynamics.joints.P2PulleyJointDef",
                        "physics.dynamics.joints.P2JointDef") {
    c.constructor<>()
        .field("groundAnchorA", &P2PulleyJointDef::groundAnchorA)
        .field("groundAnchorB", &P2PulleyJointDef::groundAnchorB)
        .field("localAnchorA", &P2PulleyJointDef::localAnchorA)
        .field("localAnchorB", &P2PulleyJointDef::localAnchorB)
        .field("lengthA", &P2PulleyJointDef::lengthA)
        .field("maxLengthA", &P2PulleyJointDef::maxLengthA)
        .field("lengthB", &P2PulleyJointDef::lengthB)
        .field("maxLengthB", &P2PulleyJointDef::maxLengthB)
        .field("ratio", &P2PulleyJointDef::ratio)
        .methodOf<&BodiesHeldByDef<&P2PulleyJointDef::initialize>::call>("initialize");
}

VOSTRIK_REGISTER_NATIVE(P2GearJoint, "physics.dynamics.joints.P2GearJoint",
                        "physics.dynamics.joints.P2Joint") {
    c.factory(jointFromDefinition<P2Joint::e_gearJoint>, 1);
    c.custom("m_ground1", OwnMember<&P2GearJoint::m_ground1>::get, OwnMember<&P2GearJoint::m_ground1>::set("m_ground1"))
        .custom("m_ground2", OwnMember<&P2GearJoint::m_ground2>::get, OwnMember<&P2GearJoint::m_ground2>::set("m_ground2"))
        .custom("m_revolute1", OwnMember<&P2GearJoint::m_revolute1>::get, OwnMember<&P2GearJoint::m_revolute1>::set("m_revolute1"))
        .custom("m_prismatic1", OwnMember<&P2GearJoint::m_prismatic1>::get, OwnMember<&P2GearJoint::m_prismatic1>::set("m_prismatic1"))
        .custom("m_revolute2", OwnMember<&P2GearJoint::m_revolute2>::get, OwnMember<&P2GearJoint::m_revolute2>::set("m_revolute2"))
        .custom("m_prismatic2", OwnMember<&P2GearJoint::m_prismatic2>::get, OwnMember<&P2GearJoint::m_prismatic2>::set("m_prismatic2"))
        .field("m_groundAnchor1", &P2GearJoint::m_groundAnchor1)
        .field("m_groundAnchor2", &P2GearJoint::m_groundAnchor2)
        .field("m_localAnchor1", &P2GearJoint::m_localAnchor1)
        .field("m_localAnchor2", &P2GearJoint::m_localAnchor2)
        .field("m_J", &P2GearJoint::m_J)
        .field("m_constant", &P2GearJoint::m_constant)
        .field("m_ratio", &P2GearJoint::m_ratio)
        .field("m_mass", &P2GearJoint::m_mass)
        .field("m_impulse", &P2GearJoint::m_impulse)
        .method<&P2GearJoint::getAnchorA>("getAnchorA")
        .method<&P2GearJoint::getAnchorB>("getAnchorB")
        .method<&P2GearJoint::getReactionForce>("getReactionForce")
        .method<&P2GearJoint::getReactionTorque>("getReactionTorque")
        .method<&P2GearJoint::initVelocityConstraints>("initVelocityConstraints")
        .method<&P2GearJoint::solveVelocityConstraints>("solveVelocityConstraints")
        .method<&P2GearJoint::solvePositionConstraints>("solvePositionConstraints")
        .method<&P2GearJoint::getRatio>("getRatio")
        .method<&P2GearJoint::setRatio>("setRatio");
}

VOSTRIK_REGISTER_NATIVE(P2GearJointDef, "physics.dynamics.joints.P2GearJointDef",
                        "physics.dynamics.joints.P2JointDef") {
    c.constructor<>()
        .custom("joint1", HeldPointer<&P2GearJointDef::joint1, 2>::get, HeldPointer<&P2GearJointDef::joint1, 2>::set)
        .custom("joint2", HeldPointer<&P2GearJointDef::joint2, 3>::get, HeldPointer<&P2GearJointDef::joint2, 3>::set)
        .field("ratio", &P2GearJointDef::ratio);
}

VOSTRIK_REGISTER_NATIVE(P2MouseJoint, "physics.dynamics.joints.P2MouseJoint",
                        "physics.dynamics.joints.P2Joint") {
    c.factory(jointFromDefinition<P2Joint::e_mouseJoint>, 1);
    c.field("K", &P2MouseJoint::K)
        .field("K1", &P2MouseJoint::K1)
        .field("K2", &P2MouseJoint::K2)
        .field("m_localAnchor", &P2MouseJoint::m_localAnchor)
        .custom("m_target", readSharedVec2<P2MouseJoint, &P2MouseJoint::m_target>,
                writeSharedVec2<P2MouseJoint, &P2MouseJoint::m_target>)
        .field("m_impulse", &P2MouseJoint::m_impulse)
        .field("m_mass", &P2MouseJoint::m_mass)
        .field("m_C", &P2MouseJoint::m_C)
        .field("m_maxForce", &P2MouseJoint::m_maxForce)
        .field("m_frequencyHz", &P2MouseJoint::m_frequencyHz)
        .field("m_dampingRatio", &P2MouseJoint::m_dampingRatio)
        .field("m_beta", &P2MouseJoint::m_beta)
        .field("m_gamma", &P2MouseJoint::m_gamma)
        .itself<&sharedVec2Of<P2MouseJoint, &P2MouseJoint::m_target>>("getAnchorA")
        .method<&P2MouseJoint::getAnchorB>("getAnchorB")
        .method<&P2MouseJoint::getReactionForce>("getReactionForce")
        .method<&P2MouseJoint::getReactionTorque>("getReactionTorque")
        .method<&P2MouseJoint::initVelocityConstraints>("initVelocityConstraints")
        .method<&P2MouseJoint::solveVelocityConstraints>("solveVelocityConstraints")
        .method<&P2MouseJoint::solvePositionConstraints>("solvePositionConstraints")
        .itself<&sharedVec2Of<P2MouseJoint, &P2MouseJoint::m_target>>("getTarget")
        .methodOf<&mouseSetTarget>("setTarget")
        .method<&P2MouseJoint::getMaxForce>("getMaxForce")
        .method<&P2MouseJoint::setMaxForce>("setMaxForce")
        .method<&P2MouseJoint::getFrequency>("getFrequency")
        .method<&P2MouseJoint::setFrequency>("setFrequency")
        .method<&P2MouseJoint::getDampingRatio>("getDampingRatio")
        .method<&P2MouseJoint::setDampingRatio>("setDampingRatio");
}

VOSTRIK_REGISTER_NATIVE(P2MouseJointDef, "physics.dynamics.joints.P2MouseJointDef",
                        "physics.dynamics.joints.P2JointDef") {
    c.constructor<>()
        .field("target", &P2MouseJointDef::target)
        .field("maxForce", &P2MouseJointDef::maxForce)
        .field("frequencyHz", &P2MouseJointDef::frequencyHz)
        .field("dampingRatio", &P2MouseJointDef::dampingRatio);
}

}  // namespace plindex
