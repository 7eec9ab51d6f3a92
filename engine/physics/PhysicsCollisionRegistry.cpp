// Registry entries of the physics collision classes (see PhysicsRegistry.cpp).
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/Shared.h"
#include "engine/physics/HeldByName.h"
#include "engine/physics/PhysicsCallbacks.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/ClipVertex.h"
#include "physics/collision/IBroadPhase.h"
#include "physics/collision/P2AABB.h"
#include "physics/collision/P2Collision.h"
#include "physics/collision/P2ContactID.h"
#include "physics/collision/P2Distance.h"
#include "physics/collision/P2DistanceProxy.h"
#include "physics/collision/P2DynamicTree.h"
#include "physics/collision/P2DynamicTreeBroadPhase.h"
#include "physics/collision/P2DynamicTreeNode.h"
#include "physics/collision/P2DynamicTreePair.h"
#include "physics/collision/P2Manifold.h"
#include "physics/collision/P2OBB.h"
#include "physics/collision/P2RayCastInput.h"
#include "physics/collision/P2RayCastOutput.h"
#include "physics/collision/P2SeparationFunction.h"
#include "physics/collision/P2Simplex.h"
#include "physics/collision/P2SimplexCache.h"
#include "physics/collision/P2TOIInput.h"
#include "physics/collision/P2TimeOfImpact.h"
#include "physics/collision/P2WorldManifold.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/common/math/P2Sweep.h"
#include "physics/common/math/P2Transform.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2ContactManager.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/joints/P2Joint.h"

using namespace physics;

namespace plindex {

std::shared_ptr<void> physicsOwner(const P2World* w);

namespace {
/// The world a tree serves, if any.
P2World* worldServed(const P2DynamicTree& tree) {
    return tree.m_manager ? tree.m_manager->m_world : nullptr;
}
/// A walk by name of a tree that calls a script's function: the world the tree serves stays
/// locked, and alive, until the walk ends (a function that lets go of the world's last handle
/// would otherwise end it under the walk).
class ServedWorldLock {
public:
    explicit ServedWorldLock(const P2DynamicTree& tree)
        : m_keep(worldServed(tree) ? physicsOwner(worldServed(tree)) : nullptr), m_lock(worldServed(tree)) {}

private:
    std::shared_ptr<void> m_keep;
    P2World::Lock m_lock;
};
}  // namespace
void requireTreeAtRest(const P2DynamicTree& tree, const char* what) {
    // A world's tree is the world's: it changes no more than the world while that is locked.
    if (const P2World* world = worldServed(tree); world && world->isLocked())
        throw core::ScriptError(std::string("The world is locked: ") + what + " refused");
    if (tree.isWalked()) throw core::ScriptError(std::string("The tree is being walked: ") + what + " refused");
}
void requireTreeAtRest(const IBroadPhase& broadPhase, const char* what) {
    if (const auto* tree = dynamic_cast<const P2DynamicTreeBroadPhase*>(&broadPhase))
        requireTreeAtRest(tree->m_tree, what);
}

// A tree's memory is kept by its own handle, else by the broad phase that has it (its handle,
// else the world using it), else by what kept it for the last handle made into it (the tree or
// broad phase of a script whose own handle is gone), else by the engine's world.
namespace {
/// What last kept each tree alive for a handle (see rememberedKeep).
RememberedKeeps<P2DynamicTree>& treeKeeps() {
    static RememberedKeeps<P2DynamicTree> keeps;
    return keeps;
}
}  // namespace
std::shared_ptr<void> physicsOwner(const P2DynamicTree* t) {
    if (t) {
        if (core::NativeBox* b = core::findNativeBox(t, &core::nativeClassInfo<P2DynamicTree>()))
            return rememberedKeep(treeKeeps(), t, b->keep());
        if (t->m_broadPhase)
            if (core::NativeBox* b =
                    core::findNativeBox(t->m_broadPhase, &core::nativeClassInfo<P2DynamicTreeBroadPhase>()))
                return rememberedKeep(treeKeeps(), t, b->keep());
        if (t->m_manager) return physicsOwner(t->m_manager);
        if (std::shared_ptr<void> keep = rememberedKeep(treeKeeps(), t, nullptr)) return keep;
    }
    return physicsOwner(static_cast<const P2World*>(nullptr));
}
std::shared_ptr<void> physicsOwner(const P2DynamicTreeBroadPhase* b) {
    return physicsOwner(b ? &b->m_tree : nullptr);
}
std::shared_ptr<void> physicsOwner(const IBroadPhase* b) {
    return physicsOwner(dynamic_cast<const P2DynamicTreeBroadPhase*>(b));
}
// The tree reuses a freed node (its serial is odd while free): a handle keeps the tree, which
// keeps the node's memory, and reads as destroyed from the node's freeing on.
std::shared_ptr<void> physicsOwner(const P2DynamicTreeNode* n) {
    if (!n) return nullptr;
    return core::keepWhileSame(
        n->tree ? physicsOwner(n->tree) : nullptr, n,
        [](const void* p, std::uint64_t serial) {
            return serial % 2 == 0 && static_cast<const P2DynamicTreeNode*>(p)->serial == serial;
        },
        n->serial, &core::nativeClassInfo<P2DynamicTreeNode>());
}

namespace {
/// Every edge query needs a polygon with vertices.
void requireVertices(const P2PolygonShape& poly) {
    if (poly.getVertexCount() <= 0) throw core::ScriptError("The polygon has no vertices");
}
void requireEdge(const P2PolygonShape& poly, int edge) {
    requireVertices(poly);
    if (edge < 0 || edge >= poly.getVertexCount())
        throw core::ScriptError("The polygon has no edge " + std::to_string(edge));
}

/// By name the edge index comes back in the first element of an array.
double findMaxSeparationInto(core::Ref<core::Array> edgeIndex, const P2PolygonShape& poly1, const P2Transform& xf1,
                             const P2PolygonShape& poly2, const P2Transform& xf2) {
    requireVertices(poly1);
    requireVertices(poly2);
    int index = 0;
    const double separation = P2Collision::findMaxSeparation(&index, poly1, xf1, poly2, xf2);
    if (edgeIndex) edgeIndex->set(0, core::Value(index));
    // The collider's own index lists, read by name, are written too: the array is their view.
    for (auto [list, name] : {std::pair{&P2Collision::s_edgeAO, "s_edgeAO"}, std::pair{&P2Collision::s_edgeBO, "s_edgeBO"}})
        if (edgeIndex && edgeIndex == physicsListView(list, name)) list->put(0, index);
    return separation;
}

double edgeSeparationChecked(const P2PolygonShape& poly1, const P2Transform& xf1, int edge1,
                             const P2PolygonShape& poly2, const P2Transform& xf2) {
    requireEdge(poly1, edge1);
    requireVertices(poly2);
    return P2Collision::edgeSeparation(poly1, xf1, edge1, poly2, xf2);
}

/// By name a segment is an array of clip vertices: the incident edge is written into the
/// script's own records c[0] and c[1] (their flip as it was).
void findIncidentEdgeInto(const core::Value& c, const P2PolygonShape& poly1, const P2Transform& xf1, int edge1,
                          const P2PolygonShape& poly2, const P2Transform& xf2) {
    requireEdge(poly1, edge1);
    requireVertices(poly2);
    ClipVertex* records[2] = {&recordIn<ClipVertex>(c, 0, "c"), &recordIn<ClipVertex>(c, 1, "c")};
    ClipVertex out[2] = {*records[0], *records[1]};
    P2Collision::findIncidentEdge(out, poly1, xf1, edge1, poly2, xf2);
    for (int i = 0; i < 2; ++i) *records[i] = out[i];
}

/// By name: clips the segment `vIn` (two clip vertices) into the records of `vOut`, from its
/// first, one for each vertex kept; returns how many.
int clipSegmentToLineInto(const core::Value& vOut, const core::Value& vIn, const P2Vec2& normal, double offset) {
    const ClipVertex in[2] = {recordIn<ClipVertex>(vIn, 0, "vIn"), recordIn<ClipVertex>(vIn, 1, "vIn")};
    ClipVertex out[P2Collision::kClipCapacity];
    const int n = P2Collision::clipSegmentToLine(out, in, normal, offset);
    ClipVertex* records[P2Collision::kClipCapacity] = {};
    for (int i = 0; i < n; ++i) records[i] = &recordIn<ClipVertex>(vOut, std::size_t(i), "vOut");
    for (int i = 0; i < n; ++i) *records[i] = out[i];
    return n;
}

/// A node handed by name must be a live leaf of the tree it is taken out of. A node the tree did
/// not make is refused before its links are followed: a node made by a script links what it was
/// given, which may be gone.
void requireLeafOf(const P2DynamicTree& tree, const P2DynamicTreeNode* node) {
    if (!node) throw std::invalid_argument("a tree node is required where null was passed");
    if (!tree.ownsNode(node) || node->serial % 2 != 0 || !node->isLeaf())
        throw std::invalid_argument("the node is not a leaf of this tree");
    const P2DynamicTreeNode* top = node;
    while (top->parent) top = top->parent;
    if (top != tree.m_root || !node->isLeaf()) throw std::invalid_argument("the node is not a leaf of this tree");
}
std::set<const void*>& scriptLeafData();
/// A leaf of a world's broad phase that names a fixture is that fixture's proxy: the fixture
/// releases it (and the world reaches it through the fixture), so by name it is neither destroyed,
/// taken out nor freed.
void requireNotFixturesProxy(const P2DynamicTree& tree, const P2DynamicTreeNode* node) {
    if (tree.m_holdsFixtures && node && node->userData && !scriptLeafData().count(node->userData))
        throw core::ScriptError("The node is a fixture's proxy in a world's broad phase: its fixture releases it");
}
void treeDestroyProxy(P2DynamicTree& tree, P2DynamicTreeNode* proxy) {
    requireLeafOf(tree, proxy);
    requireNotFixturesProxy(tree, proxy);
    tree.destroyProxy(proxy);
}
/// A node handed by name to be freed or inserted must be one the tree made: the tree keeps what
/// it links, and a node a script made goes with the script's handle.
P2DynamicTreeNode* requireOwnNode(const P2DynamicTree& tree, P2DynamicTreeNode* node) {
    if (!node) throw std::invalid_argument("a tree node is required where null was passed");
    if (!tree.ownsNode(node)) throw std::invalid_argument("the node was not made by this tree");
    return node;
}
bool treeMoveProxy(P2DynamicTree& tree, P2DynamicTreeNode* proxy, const P2AABB& aabb, const P2Vec2& displacement) {
    requireLeafOf(tree, proxy);
    return tree.moveProxy(proxy, aabb, displacement);
}
void broadPhaseMoveProxy(P2DynamicTreeBroadPhase& broadPhase, P2DynamicTreeNode* proxy, const P2AABB& aabb,
                         const P2Vec2& displacement) {
    requireLeafOf(broadPhase.m_tree, proxy);
    flushSharedLists();
    broadPhase.moveProxy(proxy, aabb, displacement);
}
void treeFreeNode(P2DynamicTree& tree, P2DynamicTreeNode* node) {
    requireOwnNode(tree, node);
    requireNotFixturesProxy(tree, node);
    tree.freeNode(node);
}
/// Whether a node the tree made is linked into it: its parents lead up to the root. The climb
/// stops after as many steps as the tree has made nodes, whatever links a script wrote.
bool linkedInto(const P2DynamicTree& tree, const P2DynamicTreeNode* node) {
    const P2DynamicTreeNode* top = node;
    for (int steps = 0; top->parent && steps < tree.getNodeCount(); ++steps) top = top->parent;
    return top == tree.m_root && tree.m_root;
}
void treeInsertLeaf(P2DynamicTree& tree, P2DynamicTreeNode* leaf) {
    requireOwnNode(tree, leaf);
    // Inserted twice, a leaf would be its own ancestor: every later descent would never end.
    if (linkedInto(tree, leaf)) throw std::invalid_argument("the node is already in this tree");
    tree.insertLeaf(leaf);
}
void treeRemoveLeaf(P2DynamicTree& tree, P2DynamicTreeNode* leaf) {
    requireLeafOf(tree, leaf);
    requireNotFixturesProxy(tree, leaf);
    tree.removeLeaf(leaf);
}
P2DynamicTreeNode* treeAllocateNode(P2DynamicTree& tree) {
    return tree.allocateNode();
}
void broadPhaseDestroyProxy(P2DynamicTreeBroadPhase& broadPhase, P2DynamicTreeNode* proxy) {
    requireLeafOf(broadPhase.m_tree, proxy);
    requireNotFixturesProxy(broadPhase.m_tree, proxy);
    flushSharedLists();
    broadPhase.destroyProxy(proxy);
}
void anyBroadPhaseDestroyProxy(IBroadPhase& broadPhase, IBroadPhase::Proxy* proxy) {
    auto* tree = dynamic_cast<P2DynamicTreeBroadPhase*>(&broadPhase);
    if (!tree) throw std::invalid_argument("the broad phase is not a dynamic tree");
    broadPhaseDestroyProxy(*tree, proxy);
}

// A distance proxy set by name points into its shape (a polygon's vertex array, a circle's
// centre): it holds that shape's handle (`m_held`, shared by the proxy's copies), so the shape
// outlives the script's own handles, and a shape of a destroyed fixture reads as destroyed
// through the proxy too. While a proxy holds a polygon the polygon's arrays cannot move (it
// cannot grow). Vertices written by name are copies the proxy holds.
struct DistanceProxyHold {
    core::Ref<core::Object> shape;  ///< the shape's handle, or null for vertices written by name
    const P2PolygonShape* polygon = nullptr;
    std::vector<P2Vec2> own;  ///< vertices written by name
    ~DistanceProxyHold();
};
std::unordered_map<const P2PolygonShape*, std::weak_ptr<DistanceProxyHold>>& polygonsHeldByProxies() {
    static std::unordered_map<const P2PolygonShape*, std::weak_ptr<DistanceProxyHold>> held;
    return held;
}
/// What holds `polygon` for distance proxies while it lives: a hold of a polygon that has ended
/// is not one of a later polygon in its memory.
std::shared_ptr<DistanceProxyHold> proxiesHoldOf(const P2PolygonShape* polygon) {
    auto& held = polygonsHeldByProxies();
    auto it = held.find(polygon);
    std::shared_ptr<DistanceProxyHold> hold = it != held.end() ? it->second.lock() : nullptr;
    return hold && hold->shape && static_cast<core::NativeBox*>(hold->shape.get())->live() ? hold : nullptr;
}
DistanceProxyHold::~DistanceProxyHold() {
    if (!polygon) return;
    auto& held = polygonsHeldByProxies();
    if (auto it = held.find(polygon); it != held.end() && it->second.expired()) held.erase(it);
}
DistanceProxyHold* proxyHold(const P2DistanceProxy& proxy) {
    return static_cast<DistanceProxyHold*>(proxy.m_held.get());
}

void distanceProxySet(P2DistanceProxy& proxy, const core::Value& shapeValue) {
    const P2Shape* shape = core::ConvOf<const P2Shape*>::fromParam(shapeValue);
    if (!shape) throw core::ScriptError("An object is required where null was passed");
    requireNoCycle(proxy, shapeValue);
    proxy.set(*shape);
    std::shared_ptr<DistanceProxyHold> hold;
    const auto* polygon = dynamic_cast<const P2PolygonShape*>(shape);
    if (polygon) hold = proxiesHoldOf(polygon);
    if (!hold) {
        hold = std::make_shared<DistanceProxyHold>();
        hold->shape = shapeValue.object();
        hold->polygon = polygon;
        if (polygon) polygonsHeldByProxies()[polygon] = hold;
        heldByName::declare(hold, hold.get(), "shape", shapeValue);
    }
    proxy.m_held = std::move(hold);
    core::NativeBox* self = core::findNativeBox(&proxy, &core::nativeClassInfo<P2DistanceProxy>());
    heldByName::declareKeep(self ? self->keep() : nullptr, &proxy, "m_held", proxy.m_held);
}
/// How many vertices the proxy's array holds, once its shape is checked to be there; -1 when
/// the proxy was set in C++ (its owner vouches for it).
long proxyVertexRoom(const P2DistanceProxy& proxy) {
    if (proxy.holdsOwnVertices()) return 2;
    const DistanceProxyHold* hold = proxyHold(proxy);
    if (!hold) return -1;
    if (!hold->shape) return proxy.m_vertices == hold->own.data() ? long(hold->own.size()) : -1;
    static_cast<core::NativeBox*>(hold->shape.get())->get();  // a script error once the shape is gone
    if (hold->polygon && proxy.m_vertices == hold->polygon->m_vertices.data())
        return long(hold->polygon->m_vertices.size());
    return 1;  // a circle's centre
}
/// Every by-name use of a proxy's vertices: they are there, and as many as it counts.
void requireProxyVertices(const P2DistanceProxy& proxy) {
    if (!proxy.m_vertices || proxy.m_count <= 0) throw core::ScriptError("The distance proxy has no vertices");
    const long room = proxyVertexRoom(proxy);
    if (room >= 0 && proxy.m_count > room)
        throw core::ScriptError("The distance proxy counts " + std::to_string(proxy.m_count) + " vertices but has " +
                                std::to_string(room));
}
/// What keeps the vectors the proxy reads: its shape's handle, the copies it holds, or (an
/// edge's points, copied into the proxy) the proxy's own handle.
std::shared_ptr<void> proxyVerticesKeep(const P2DistanceProxy& proxy) {
    if (const DistanceProxyHold* hold = proxyHold(proxy); hold && !proxy.holdsOwnVertices()) {
        if (!hold->shape) return proxy.m_held;
        std::shared_ptr<void> keep = static_cast<core::NativeBox*>(hold->shape.get())->keep();
        // A polygon's vertices live in arrays whose lives the polygon counts.
        if (hold->polygon && proxy.m_vertices == hold->polygon->m_vertices.data())
            return keepWhileStorageLives(std::move(keep), hold->polygon->m_arraysLife.life(),
                                         &core::nativeClassInfo<P2Vec2>());
        return keep;
    }
    core::NativeBox* self = core::findNativeBox(&proxy, &core::nativeClassInfo<P2DistanceProxy>());
    return self ? self->keep() : nullptr;
}
/// The proxy's vertices by name: a polygon's own array (the same one its `m_vertices` reads),
/// else an array of handles on the vectors the proxy reads (a circle's own centre).
core::Value distanceProxyVertices(P2DistanceProxy& proxy) {
    const DistanceProxyHold* hold = proxyHold(proxy);
    if (proxy.m_vertices && proxy.m_count > 0) requireProxyVertices(proxy);
    if (hold && hold->polygon && proxy.m_vertices == hold->polygon->m_vertices.data())
        return core::Registry::get(*hold->shape, "m_vertices");
    core::Ref<core::Array> view = physicsListView(&proxy, "m_vertices");
    view->clear();
    if (!proxy.m_vertices) return core::Value(view);
    const std::shared_ptr<void> keep = proxyVerticesKeep(proxy);
    const long room = proxyVertexRoom(proxy);
    const long n = room >= 0 ? std::min<long>(proxy.m_count, room) : proxy.m_count;
    for (long i = 0; i < n; ++i)
        view->push(core::box(std::shared_ptr<P2Vec2>(keep, const_cast<P2Vec2*>(&proxy.m_vertices[i]))));
    return core::Value(view);
}
void setDistanceProxyVertices(P2DistanceProxy& proxy, const core::Value& v) {
    if (!v.isArray()) throw core::ScriptError("m_vertices is written with an array, not " + v.toText());
    auto hold = std::make_shared<DistanceProxyHold>();
    hold->own = core::ConvOf<std::vector<P2Vec2>>::fromParam(v);
    proxy.m_vertices = hold->own.data();
    proxy.m_held = std::move(hold);
    // It holds its own vertices only now, no shape.
    core::NativeBox* self = core::findNativeBox(&proxy, &core::nativeClassInfo<P2DistanceProxy>());
    heldByName::declareKeep(self ? self->keep() : nullptr, &proxy, "m_held", proxy.m_held);
}

int distanceSupport(P2DistanceProxy& proxy, const P2Vec2& d) {
    requireProxyVertices(proxy);
    return proxy.getSupport(d);
}
std::shared_ptr<P2Vec2> distanceSupportVertex(P2DistanceProxy& proxy, const P2Vec2& d) {
    const int i = distanceSupport(proxy, d);
    return std::shared_ptr<P2Vec2>(proxyVerticesKeep(proxy), const_cast<P2Vec2*>(&proxy.m_vertices[i]));
}
std::shared_ptr<P2Vec2> distanceProxyVertex(P2DistanceProxy& proxy, int index) {
    requireProxyVertices(proxy);
    return std::shared_ptr<P2Vec2>(proxyVerticesKeep(proxy), const_cast<P2Vec2*>(&proxy.getVertex(index)));
}

/// The distance between the input's two proxies; each must be there and have vertices, and
/// both transforms must be there.
void distanceOfProxies(P2DistanceOutput& output, P2SimplexCache& cache, const P2DistanceInput& input) {
    requireHeldPointersLive(input.m_held);
    for (const P2DistanceProxy* proxy : {input.proxyA, input.proxyB})
        if (!proxy || !proxy->m_vertices || proxy->m_count <= 0)
            throw core::ScriptError("The distance input needs two proxies with vertices");
    if (!input.transformA || !input.transformB) throw core::ScriptError("The distance input needs two transforms");
    requireProxyVertices(*input.proxyA);
    requireProxyVertices(*input.proxyB);
    P2Distance::distance(output, cache, input);
}
/// The simplex read from a cache by name: both proxies must have the vertices the cache names.
void simplexReadCache(P2Simplex& s, const P2SimplexCache& cache, const P2DistanceProxy& proxyA,
                      const P2Transform& transformA, const P2DistanceProxy& proxyB, const P2Transform& transformB) {
    requireProxyVertices(proxyA);
    requireProxyVertices(proxyB);
    s.readCache(cache, proxyA, transformA, proxyB, transformB);
}
/// A time-of-impact input's proxy written by name is a copy of the proxy given, holding what that
/// holds (its shape): refused where that keeps the input, and declared as the input's.
template <P2DistanceProxy P2TOIInput::*M>
void setTOIProxy(P2TOIInput& input, const core::Value& v) {
    const P2DistanceProxy& given = core::ConvOf<P2DistanceProxy>::fromParam(v);
    if (&given == &(input.*M)) return;
    requireNoCycle(input, v);
    input.*M = given;
    core::NativeBox* self = core::findNativeBox(&input, &core::nativeClassInfo<P2TOIInput>());
    heldByName::declareKeep(self ? self->keep() : nullptr, &(input.*M), "m_held", (input.*M).m_held);
}
/// By name the query's shared input and separation function, which keep pointers to the
/// input's two proxies once it runs, hold the input.
double timeOfImpactOfProxies(std::shared_ptr<P2TOIInput> input) {
    if (!input) throw core::ScriptError("An object is required where null was passed");
    requireProxyVertices(input->proxyA);
    requireProxyVertices(input->proxyB);
    const std::shared_ptr<core::Object> a = core::box(std::shared_ptr<P2DistanceProxy>(input, &input->proxyA)).object();
    const std::shared_ptr<core::Object> b = core::box(std::shared_ptr<P2DistanceProxy>(input, &input->proxyB)).object();
    HeldPointer<&P2DistanceInput::proxyA, 0>::keep(P2TimeOfImpact::s_distanceInput, 0, a);
    HeldPointer<&P2DistanceInput::proxyB, 1>::keep(P2TimeOfImpact::s_distanceInput, 1, b);
    HeldPointer<&P2SeparationFunction::m_proxyA, 0>::keep(P2TimeOfImpact::s_fcn, 0, a);
    HeldPointer<&P2SeparationFunction::m_proxyB, 1>::keep(P2TimeOfImpact::s_fcn, 1, b);
    return P2TimeOfImpact::timeOfImpact(*input);
}
/// By name the function holds the two proxies it keeps pointers to.
void separationInitialize(P2SeparationFunction& f, const P2SimplexCache& cache, const core::Value& proxyA,
                          const P2Transform& transformA, const core::Value& proxyB, const P2Transform& transformB) {
    const P2DistanceProxy* a = core::ConvOf<const P2DistanceProxy*>::fromParam(proxyA);
    const P2DistanceProxy* b = core::ConvOf<const P2DistanceProxy*>::fromParam(proxyB);
    if (!a || !b) throw core::ScriptError("An object is required where null was passed");
    requireProxyVertices(*a);
    requireProxyVertices(*b);
    requireNoCycle(f, proxyA);
    requireNoCycle(f, proxyB);
    f.initialize(cache, *a, transformA, *b, transformB);
    HeldPointer<&P2SeparationFunction::m_proxyA, 0>::keep(f, 0, proxyA.object());
    HeldPointer<&P2SeparationFunction::m_proxyB, 1>::keep(f, 1, proxyB.object());
}
/// The separation by name: both proxies must be there, with their vertices.
double separationEvaluate(P2SeparationFunction& f, const P2Transform& transformA, const P2Transform& transformB) {
    requireHeldPointersLive(f.m_held);
    if (!f.m_proxyA || !f.m_proxyB) throw core::ScriptError("The separation function has no proxies");
    requireProxyVertices(*f.m_proxyA);
    requireProxyVertices(*f.m_proxyB);
    return f.evaluate(transformA, transformB);
}

/// A new pair of clip vertices, as the polygon collider clips with.
std::vector<ClipVertex> makeClipPointVector() {
    return std::vector<ClipVertex>(2);
}
/// The GJK working simplex every distance query shares.
core::Value sharedSimplex() {
    return core::Value(core::box(&P2Distance::s_simplex));
}

/// A simplex's vertex list points at its own three vertices: a write copies the values given into
/// them, in order.
void writeSimplexVertices(P2Simplex& s, const core::Value& v) {
    P2SimplexVertex values[3];
    listWrite(values, v, "m_vertices");
    const size_t n = v.array()->items.size();
    for (size_t i = 0; i < n; ++i) s.m_vertices[i]->set(values[i]);
}

/// Exchanges the first elements of two arrays.
void swapFirst(core::Ref<core::Array> a, core::Ref<core::Array> b) {
    if (!a || !b || a->empty() || b->empty()) throw core::ScriptError("swap needs two arrays with a first element");
    std::swap(a->items[0], b->items[0]);
}

// A leaf made by name carries a script's value: the tree keeps it (`m_heldUserData`) and the
// leaf's `userData` points at it. The set names the values alive, so that a leaf's datum is told
// from a world's fixture. A value that leads back to the tree (the tree itself, an array holding
// it) is held weakly: the tree would keep itself alive. It reads back while it lives.
using LeafDatum = HeldScriptValue;
std::set<const void*>& scriptLeafData() {
    static std::set<const void*> live;
    return live;
}
/// A script's value made ready for a leaf of what `holder` keeps.
std::shared_ptr<void> newLeafDatum(const core::Value& data, const std::shared_ptr<void>& holder) {
    std::shared_ptr<LeafDatum> held(new LeafDatum(data, leadsBackTo(data, holder)), [](LeafDatum* v) {
        scriptLeafData().erase(v);
        delete v;
    });
    scriptLeafData().insert(held.get());
    if (!held->weakly()) heldByName::declare(held, held.get(), "value", data);
    return held;
}
/// A script's value made ready for a leaf of the tree (refused in a world's tree).
std::shared_ptr<void> leafDataFor(const P2DynamicTree& tree, const core::Value& data) {
    if (tree.m_holdsFixtures)
        throw core::ScriptError(
            "A world's broad phase holds fixtures only: make a tree or broad phase of your own");
    return newLeafDatum(data, physicsOwner(&tree));
}
/// A leaf's datum as a script reads it: its value when made by name, the fixture of a world's
/// leaf, else null.
core::Value leafData(const void* userData) {
    if (!userData) return core::Value();
    if (scriptLeafData().count(userData)) return static_cast<const LeafDatum*>(userData)->value();
    return core::box(static_cast<P2Fixture*>(const_cast<void*>(userData)));
}
/// A node's datum written by name, held by the node. A world's leaf keeps its fixture: the
/// world's broad phase and contacts read it as one.
void setNodeData(P2DynamicTreeNode& node, const core::Value& data) {
    if (node.userData && !scriptLeafData().count(node.userData))
        throw core::ScriptError("The node is a leaf of a world's broad phase and keeps its fixture");
    core::NativeBox* self = core::findNativeBox(&node, &core::nativeClassInfo<P2DynamicTreeNode>());
    const std::shared_ptr<void> keep = self ? self->keep() : physicsOwner(&node);
    node.m_heldUserData = data.isNull() ? nullptr : newLeafDatum(data, keep);
    node.userData = node.m_heldUserData.get();
    heldByName::declareKeep(keep, &node, "userData", node.m_heldUserData);
}

P2DynamicTreeNode* treeCreateProxy(P2DynamicTree& tree, const P2AABB& aabb, const core::Value& data) {
    std::shared_ptr<void> held = leafDataFor(tree, data);
    P2DynamicTreeNode* leaf = tree.createProxy(aabb, held.get());
    heldByName::declareKeep(physicsOwner(&tree), leaf, "leafData", held);
    tree.m_heldUserData[leaf] = std::move(held);
    return leaf;
}
core::Value treeGetUserData(P2DynamicTree& tree, P2DynamicTreeNode* proxy) {
    requireLeafOf(tree, proxy);
    return leafData(tree.getUserData(proxy));
}
P2DynamicTreeBroadPhase& treeBroadPhase(IBroadPhase& broadPhase) {
    auto* tree = dynamic_cast<P2DynamicTreeBroadPhase*>(&broadPhase);
    if (!tree) throw std::invalid_argument("the broad phase is not a dynamic tree");
    return *tree;
}
P2DynamicTreeNode* broadPhaseCreateProxy(P2DynamicTreeBroadPhase& broadPhase, const P2AABB& aabb, const core::Value& data) {
    std::shared_ptr<void> held = leafDataFor(broadPhase.m_tree, data);
    flushSharedLists();
    P2DynamicTreeNode* leaf = broadPhase.createProxy(aabb, held.get());
    heldByName::declareKeep(physicsOwner(&broadPhase.m_tree), leaf, "leafData", held);
    broadPhase.m_tree.m_heldUserData[leaf] = std::move(held);
    return leaf;
}
core::Value broadPhaseGetUserData(P2DynamicTreeBroadPhase& broadPhase, P2DynamicTreeNode* proxy) {
    requireLeafOf(broadPhase.m_tree, proxy);
    return leafData(broadPhase.getUserData(proxy));
}
bool broadPhaseTestOverlap(P2DynamicTreeBroadPhase& broadPhase, P2DynamicTreeNode* proxyA, P2DynamicTreeNode* proxyB) {
    requireLeafOf(broadPhase.m_tree, proxyA);
    requireLeafOf(broadPhase.m_tree, proxyB);
    return broadPhase.testOverlap(proxyA, proxyB);
}
/// The move buffer is read at the next pair update: it takes leaves of the broad phase's tree.
void broadPhaseBufferMove(P2DynamicTreeBroadPhase& broadPhase, P2DynamicTreeNode* proxy) {
    requireLeafOf(broadPhase.m_tree, proxy);
    flushSharedLists();
    broadPhase.bufferMove(proxy);
}
void broadPhaseUnBufferMove(P2DynamicTreeBroadPhase& broadPhase, P2DynamicTreeNode* proxy) {
    flushSharedLists();
    broadPhase.unBufferMove(proxy);
}
/// The move buffer by name is the buffer itself, growing as the physics' does; it lists only
/// leaves of the broad phase's tree. The buffer `updatePairs` starts anew is a new array.
void broadPhaseSetMoveBuffer(P2DynamicTreeBroadPhase& broadPhase, const core::Value& v) {
    if (!v.isArray()) throw core::ScriptError("m_moveBuffer is written with an array, not " + v.toText());
    std::vector<P2DynamicTreeNode*> proxies;
    for (const core::Value& entry : v.array()->items) {
        P2DynamicTreeNode* proxy = core::ConvOf<P2DynamicTreeNode*>::from(entry);
        if (!proxy && !entry.isNull())
            throw core::ScriptError("m_moveBuffer holds P2DynamicTreeNode only, not " + entry.toText());
        requireLeafOf(broadPhase.m_tree, proxy);
        proxies.push_back(proxy);
    }
    broadPhase.m_moveBuffer = std::move(proxies);
}
core::Value broadPhaseMoveBuffer(P2DynamicTreeBroadPhase& broadPhase) {
    core::NativeBox* box = core::findNativeBox(&broadPhase, &core::nativeClassInfo<P2DynamicTreeBroadPhase>());
    if (!box) return core::ConvOf<std::vector<P2DynamicTreeNode*>>::to(broadPhase.m_moveBuffer);
    P2DynamicTreeBroadPhase* bp = &broadPhase;
    return sharedList(bp, "m_moveBuffer",
                      SharedListAccess{[bp] { return listEntries(*bp, nullptr, bp->m_moveBuffer); },
                                       [bp](const std::vector<core::Value>& entries) {
                                           broadPhaseSetMoveBuffer(*bp, core::Value(std::make_shared<core::Array>(entries)));
                                       },
                                       box->keep(), bp->m_moveBufferGeneration});
}
/// The pair buffer by name takes pairs of the broad phase's own tree only (or null): a pair of
/// another tree names nodes that go with that tree.
void broadPhaseSetPairBuffer(P2DynamicTreeBroadPhase& broadPhase, const core::Value& v, const char* member) {
    for (const P2DynamicTreePair* pair : recordsGiven<P2DynamicTreePair>(v))
        for (const P2DynamicTreeNode* node : {pair->proxyA, pair->proxyB})
            if (node && !broadPhase.m_tree.ownsNode(node))
                throw core::ScriptError(std::string(member) + " takes pairs of its own tree's nodes only");
    listWrite(broadPhase.m_pairBuffer, v, member);
}
using PairBuffer = ListMember<&P2DynamicTreeBroadPhase::m_pairBuffer, &broadPhaseSetPairBuffer>;
const P2DynamicTree& treeOf(const P2DynamicTree& tree) {
    return tree;
}
const P2DynamicTree& treeOf(const P2DynamicTreeBroadPhase& broadPhase) {
    return broadPhase.m_tree;
}
const P2DynamicTree& treeOf(IBroadPhase& broadPhase) {
    return treeBroadPhase(broadPhase).m_tree;
}
/// A walk of a tree or broad phase by name runs the script's function with the world the tree
/// serves locked, as the world's own queries do (see P2World::Lock); the tree keeps its leaves
/// meanwhile (the locked world's list, LockedWorld.cpp).
template <auto Walk>
struct LockedWalk;
template <class C, class Callback, class Input, void (C::*Walk)(Callback, const Input&) const>
struct LockedWalk<Walk> {
    static void call(C& walker, Callback callback, const Input& input) {
        ServedWorldLock lock(treeOf(walker));
        (walker.*Walk)(callback, input);
    }
};
/// Reports each new pair's data to the callback (userDataA, userDataB).
void broadPhaseUpdatePairs(P2DynamicTreeBroadPhase& broadPhase, const core::Value& callback) {
    auto report = [&callback](void* a, void* b) {
        const std::array<core::Value, 2> args{leafData(a), leafData(b)};
        callBack(callback, args);
    };
    // A second report on the same broad phase would start its pair buffer anew under the first.
    flushSharedLists();
    ServedWorldLock lock(broadPhase.m_tree);
    broadPhase.updatePairs(IBroadPhase::PairCallback(report));
}
P2DynamicTreeNode* anyCreateProxy(IBroadPhase& b, const P2AABB& aabb, const core::Value& data) {
    return broadPhaseCreateProxy(treeBroadPhase(b), aabb, data);
}
core::Value anyGetUserData(IBroadPhase& b, P2DynamicTreeNode* proxy) {
    return broadPhaseGetUserData(treeBroadPhase(b), proxy);
}
bool anyTestOverlap(IBroadPhase& b, P2DynamicTreeNode* proxyA, P2DynamicTreeNode* proxyB) {
    return broadPhaseTestOverlap(treeBroadPhase(b), proxyA, proxyB);
}
void anyMoveProxy(IBroadPhase& b, P2DynamicTreeNode* proxy, const P2AABB& aabb, const P2Vec2& displacement) {
    broadPhaseMoveProxy(treeBroadPhase(b), proxy, aabb, displacement);
}
void anyUpdatePairs(IBroadPhase& b, const core::Value& callback) {
    broadPhaseUpdatePairs(treeBroadPhase(b), callback);
}
/// A leaf's fat box: the leaf's own, kept as the leaf is (it reads as destroyed once the tree
/// frees the leaf).
core::Value leafBox(const P2AABB& box, const P2DynamicTreeNode* leaf) {
    return core::box(std::shared_ptr<P2AABB>(physicsOwner(leaf), const_cast<P2AABB*>(&box)));
}
core::Value treeFatAABB(P2DynamicTree& tree, P2DynamicTreeNode* proxy) {
    requireLeafOf(tree, proxy);
    return leafBox(tree.getFatAABB(proxy), proxy);
}
core::Value broadPhaseFatAABB(P2DynamicTreeBroadPhase& broadPhase, P2DynamicTreeNode* proxy) {
    requireLeafOf(broadPhase.m_tree, proxy);
    return leafBox(broadPhase.getFatAABB(proxy), proxy);
}
core::Value anyFatAABB(IBroadPhase& broadPhase, P2DynamicTreeNode* proxy) {
    return broadPhaseFatAABB(treeBroadPhase(broadPhase), proxy);
}
// The functions that hand out a new vector, or with `pooled` a slot of the vector pool (by name
// the pool's own slot).
core::Value mathCrossVF(const P2Vec2& a, double s, bool pooled) {
    return pooled ? core::box(&P2Math::crossVFPooled(a, s)) : core::ConvOf<P2Vec2>::to(P2Math::crossVF(a, s));
}
core::Value mathCrossFV(double s, const P2Vec2& a, bool pooled) {
    return pooled ? core::box(&P2Math::crossFVPooled(s, a)) : core::ConvOf<P2Vec2>::to(P2Math::crossFV(s, a));
}
core::Value mathMulMV(const P2Mat22& A, const P2Vec2& v, bool pooled) {
    return pooled ? core::box(&P2Math::mulMVPooled(A, v)) : core::ConvOf<P2Vec2>::to(P2Math::mulMV(A, v));
}
core::Value mathMulTMV(const P2Mat22& A, const P2Vec2& v, bool pooled) {
    return pooled ? core::box(&P2Math::mulTMVPooled(A, v)) : core::ConvOf<P2Vec2>::to(P2Math::mulTMV(A, v));
}
core::Value mathMulX(const P2Transform& T, const P2Vec2& v, bool pooled) {
    return pooled ? core::box(&P2Math::mulXPooled(T, v)) : core::ConvOf<P2Vec2>::to(P2Math::mulX(T, v));
}
/// Always a pool slot, whatever the third argument says.
core::Value mathMulXT(const P2Transform& T, const P2Vec2& v, const core::Value&) {
    return core::box(&P2Math::mulXT(T, v));
}

/// A contact identifier's features written whole: the record's four features, set through its
/// own setters (so the key follows); its link to its identifier is its own and is not copied.
void writeFeatures(P2ContactID& id, const core::Value& v) {
    const Features& f = core::ConvOf<Features>::fromParam(v);
    if (&f == &id.features) return;
    const Features values = f;
    id.features.set_referenceEdge(values._referenceEdge);
    id.features.set_incidentEdge(values._incidentEdge);
    id.features.set_incidentVertex(values._incidentVertex);
    id.features.set_flip(values._flip);
}

/// The identifier features are part of: what keeps the features keeps it.
core::Value featuresOwnerId(Features& f) {
    if (!f._m_id) return core::Value();
    core::NativeBox* self = core::findNativeBox(&f, &core::nativeClassInfo<Features>());
    return core::box(std::shared_ptr<P2ContactID>(self ? self->keep() : nullptr, f._m_id));
}

// A node's links by name. A tree's own nodes are linked by their tree alone: a write by name that
// would change one is refused. A node a script made on its own records what it is given weakly
// (nodes link both ways, which holding would make a cycle): a read of a linked node that is gone
// is a script error, never freed memory.
enum class NodeLink { Parent, Child1, Child2 };
WeakLinksByName<P2DynamicTreeNode, NodeLink>& nodeLinksByName() {
    static WeakLinksByName<P2DynamicTreeNode, NodeLink> links;
    return links;
}
P2DynamicTreeNode* P2DynamicTreeNode::*nodeLinkMember(NodeLink which) {
    switch (which) {
        case NodeLink::Parent: return &P2DynamicTreeNode::parent;
        case NodeLink::Child1: return &P2DynamicTreeNode::child1;
        case NodeLink::Child2: break;
    }
    return &P2DynamicTreeNode::child2;
}
const char* nodeLinkName(NodeLink which) {
    return which == NodeLink::Parent ? "parent" : which == NodeLink::Child1 ? "child1" : "child2";
}
template <NodeLink Which>
core::Value readNodeLink(P2DynamicTreeNode& n) {
    return nodeLinksByName().read(n, Which, n.*nodeLinkMember(Which), [] {
        return std::string("P2DynamicTreeNode: the ") + nodeLinkName(Which) + " node is gone";
    });
}
template <NodeLink Which>
void writeNodeLink(P2DynamicTreeNode& n, const core::Value& v) {
    P2DynamicTreeNode* target = core::ConvOf<P2DynamicTreeNode*>::fromParam(v);
    P2DynamicTreeNode*& link = n.*nodeLinkMember(Which);
    // The same node again is a write of nothing new; a node that took a freed node's memory is not.
    if (target == link && !nodeLinksByName().ended(n, Which, target)) return;
    if (n.tree)
        throw core::ScriptError(std::string("P2DynamicTreeNode.") + nodeLinkName(Which) +
                                " of a tree's node is linked by its tree only");
    nodeLinksByName().record(n, Which, v);
    link = target;
}

// A simplex vertex's vectors by name are the objects themselves: the vector the vertex was given
// (which it holds), or its own, kept by what keeps the vertex.
std::shared_ptr<P2Vec2> vertexPointOf(P2SimplexVertex& v, const P2ShapePoint& p) {
    if (p.held()) return p.held();
    core::NativeBox* self = core::findNativeBox(&v, &core::nativeClassInfo<P2SimplexVertex>());
    return std::shared_ptr<P2Vec2>(self ? self->keep() : nullptr, &*p);
}
template <P2ShapePoint P2SimplexVertex::*M>
core::Value readVertexPoint(P2SimplexVertex& v) {
    return core::box(vertexPointOf(v, v.*M));
}
/// A vertex's vector written by name is shared, unless it is one the vertex may not share (see
/// keptByHolder: one of the vertex's own parts, or in storage that ends): then the vertex takes
/// its value.
template <P2ShapePoint P2SimplexVertex::*M>
void writeVertexPoint(P2SimplexVertex& v, const core::Value& value) {
    std::shared_ptr<P2Vec2> given = core::ConvOf<std::shared_ptr<P2Vec2>>::fromParam(value);
    if (!given) throw core::ScriptError("A vector is required where null was passed");
    P2ShapePoint& point = v.*M;
    if (given.get() == &*point) return;
    core::NativeBox* self = core::findNativeBox(&v, &core::nativeClassInfo<P2SimplexVertex>());
    const std::shared_ptr<P2Vec2> kept = keptByHolder(given, self ? self->keep() : nullptr, "A vector");
    point = kept != given ? P2ShapePoint(P2Vec2(*kept)) : P2ShapePoint(std::move(given));
    heldByName::declareKeep(self ? self->keep() : nullptr, &point, "vector", point.held());
}

/// A simplex's vertex written by name is a copy of the vertex given, sharing the vectors that
/// shares, declared as the simplex's; a vector that leads back to the simplex (it would keep
/// itself) is taken by value instead.
template <P2SimplexVertex P2Simplex::*M>
void writeSimplexVertex(P2Simplex& s, const core::Value& value) {
    const P2SimplexVertex& given = core::ConvOf<P2SimplexVertex>::fromParam(value);
    P2SimplexVertex& vertex = s.*M;
    if (&given == &vertex) return;
    core::NativeBox* self = core::findNativeBox(&s, &core::nativeClassInfo<P2Simplex>());
    const std::shared_ptr<void> keep = self ? self->keep() : nullptr;
    vertex = given;
    for (P2ShapePoint* point : {&vertex.wA, &vertex.wB, &vertex.w}) {
        if (point->held() && keep && leadsBackTo(core::box(point->held()), keep)) *point = P2ShapePoint(P2Vec2(**point));
        heldByName::declareKeep(keep, point, "vector", point->held());
    }
}

/// The simplex's closest point: its first vertex's `w` itself for one vertex, else a new vector.
core::Value simplexClosestPoint(P2Simplex& s) {
    if (s.m_count != 1) return core::ConvOf<P2Vec2>::to(s.getClosestPoint());
    if (s.m_v1.w.held()) return core::box(s.m_v1.w.held());
    core::NativeBox* self = core::findNativeBox(&s, &core::nativeClassInfo<P2Simplex>());
    return core::box(std::shared_ptr<P2Vec2>(self ? self->keep() : nullptr, &*s.m_v1.w));
}
}  // namespace

bool polygonHeldByDistanceProxy(const P2PolygonShape* polygon) {
    return proxiesHoldOf(polygon) != nullptr;
}

VOSTRIK_REGISTER_NATIVE(P2Math, "physics.common.math.P2Math", "") {
    c.constant("MIN_VALUE", constantOf(P2Math::MIN_VALUE))
        .constant("MAX_VALUE", constantOf(P2Math::MAX_VALUE))
        .constant("p2Vec2_zero", constantOf(P2Math::p2Vec2_zero))
        .constant("p2Mat22_identity", constantOf(P2Math::p2Mat22_identity))
        .constant("p2Transform_identity", constantOf(P2Math::p2Transform_identity))
        .staticMethod<&P2Math::isValid>("isValid")
        .staticMethod<&P2Math::dot>("dot")
        .staticMethod<&P2Math::crossVV>("crossVV")
        .staticMethod<&mathCrossVF>("crossVF", {false})
        .staticMethod<&PoolSlot<&P2Math::crossVFPooled>::call>("crossVFPooled")
        .staticMethod<&mathCrossFV>("crossFV", {false})
        .staticMethod<&PoolSlot<&P2Math::crossFVPooled>::call>("crossFVPooled")
        .staticMethod<&mathMulMV>("mulMV", {false})
        .staticMethod<&PoolSlot<&P2Math::mulMVPooled>::call>("mulMVPooled")
        .staticMethod<&mathMulTMV>("mulTMV", {false})
        .staticMethod<&PoolSlot<&P2Math::mulTMVPooled>::call>("mulTMVPooled")
        .staticMethod<&mathMulX>("mulX", {false})
        .staticMethod<&PoolSlot<&P2Math::mulXPooled>::call>("mulXPooled")
        .staticMethod<&mathMulXT>("mulXT", {false})
        .staticMethod<&P2Math::mulXTValue>("mulXTValue")
        .staticMethod<&P2Math::addVV>("addVV")
        .staticMethod<&P2Math::subtractVV>("subtractVV")
        .staticMethod<&PoolSlot<&P2Math::subtractVVPooled>::call>("subtractVVPooled")
        .staticMethod<&P2Math::distance>("distance")
        .staticMethod<&P2Math::distanceSquared>("distanceSquared")
        .staticMethod<&P2Math::mulFV>("mulFV")
        .staticMethod<&P2Math::addMM>("addMM")
        .staticMethod<&P2Math::mulMM>("mulMM")
        .staticMethod<&P2Math::mulTMM>("mulTMM")
        .staticMethod<&P2Math::abs>("abs")
        .staticMethod<&P2Math::absV>("absV")
        .staticMethod<&P2Math::absM>("absM")
        .staticMethod<&P2Math::min>("min")
        .staticMethod<&P2Math::minV>("minV")
        .staticMethod<&P2Math::max>("max")
        .staticMethod<&P2Math::maxV>("maxV")
        .staticMethod<&P2Math::clamp>("clamp")
        .staticMethod<&P2Math::clampV>("clampV")
        .staticMethod<&swapFirst>("swap")
        .staticMethod<&P2Math::random>("random")
        .staticMethod<&P2Math::randomRange>("randomRange")
        .staticMethod<&P2Math::resetRandom>("resetRandom")
        .staticMethod<&P2Math::nextPowerOfTwo>("nextPowerOfTwo")
        .staticMethod<&P2Math::isPowerOfTwo>("isPowerOfTwo");
}

VOSTRIK_REGISTER_NATIVE(P2Settings, "physics.common.P2Settings", "") {
    c.constant("VERSION", constantOf(P2Settings::VERSION))
        .constant("p2_pi", constantOf(P2Settings::p2_pi))
        .constant("p2_maxManifoldPoints", constantOf(P2Settings::p2_maxManifoldPoints))
        .constant("p2_aabbExtension", constantOf(P2Settings::p2_aabbExtension))
        .constant("p2_aabbMultiplier", constantOf(P2Settings::p2_aabbMultiplier))
        .constant("p2_linearSlop", constantOf(P2Settings::p2_linearSlop))
        .constant("p2_polygonRadius", constantOf(P2Settings::p2_polygonRadius))
        .constant("p2_angularSlop", constantOf(P2Settings::p2_angularSlop))
        .constant("p2_toiSlop", constantOf(P2Settings::p2_toiSlop))
        .constant("p2_maxTOIContactsPerIsland", constantOf(P2Settings::p2_maxTOIContactsPerIsland))
        .constant("p2_maxTOIJointsPerIsland", constantOf(P2Settings::p2_maxTOIJointsPerIsland))
        .constant("p2_velocityThreshold", constantOf(P2Settings::p2_velocityThreshold))
        .constant("p2_maxLinearCorrection", constantOf(P2Settings::p2_maxLinearCorrection))
        .constant("p2_maxAngularCorrection", constantOf(P2Settings::p2_maxAngularCorrection))
        .constant("p2_maxTranslation", constantOf(P2Settings::p2_maxTranslation))
        .constant("p2_maxTranslationSquared", constantOf(P2Settings::p2_maxTranslationSquared))
        .constant("p2_maxRotation", constantOf(P2Settings::p2_maxRotation))
        .constant("p2_maxRotationSquared", constantOf(P2Settings::p2_maxRotationSquared))
        .constant("p2_contactBaumgarte", constantOf(P2Settings::p2_contactBaumgarte))
        .constant("p2_timeToSleep", constantOf(P2Settings::p2_timeToSleep))
        .constant("p2_linearSleepTolerance", constantOf(P2Settings::p2_linearSleepTolerance))
        .constant("p2_angularSleepTolerance", constantOf(P2Settings::p2_angularSleepTolerance))
        .staticMethod<&P2Settings::p2MixFriction>("p2MixFriction")
        .staticMethod<&P2Settings::p2MixRestitution>("p2MixRestitution")
        .staticMethod<&P2Settings::p2Assert>("p2Assert");
}

VOSTRIK_REGISTER_NATIVE(P2OBB, "physics.collision.P2OBB", "") {
    c.constructor<>()
        .field("R", &P2OBB::R)
        .field("center", &P2OBB::center)
        .field("extents", &P2OBB::extents);
}

VOSTRIK_REGISTER_NATIVE(P2DynamicTreeNode, "physics.collision.P2DynamicTreeNode", "") {
    c.constructor<>()
        .field("id", &P2DynamicTreeNode::id)
        .field("aabb", &P2DynamicTreeNode::aabb)
        .custom("parent", readNodeLink<NodeLink::Parent>, writeNodeLink<NodeLink::Parent>)
        .custom("child1", readNodeLink<NodeLink::Child1>, writeNodeLink<NodeLink::Child1>)
        .custom("child2", readNodeLink<NodeLink::Child2>, writeNodeLink<NodeLink::Child2>)
        .custom(
            "userData", [](P2DynamicTreeNode& n) { return leafData(n.userData); }, setNodeData)
        .staticCustom(
            "currentID", [] { return core::Value(P2DynamicTreeNode::currentID); },
            [](const core::Value& v) {
                // Every node made counts it up.
                const int id = core::ConvOf<int>::from(v);
                if (id < 0 || id > (1 << 30))
                    throw std::out_of_range("the next identifier is from 0 to 1073741824, not " + std::to_string(id));
                P2DynamicTreeNode::currentID = id;
            })
        .method<&P2DynamicTreeNode::isLeaf>("isLeaf");
}

VOSTRIK_REGISTER_NATIVE(P2DynamicTree, "physics.collision.P2DynamicTree", "") {
    c.constructor<>()
        .custom("m_root", OwnMember<&P2DynamicTree::m_root>::get, OwnMember<&P2DynamicTree::m_root>::set("m_root"))
        .custom("m_freeList", OwnMember<&P2DynamicTree::m_freeList>::get, OwnMember<&P2DynamicTree::m_freeList>::set("m_freeList"))
        .field("m_path", &P2DynamicTree::m_path)
        .field("m_insertionCount", &P2DynamicTree::m_insertionCount)
        .methodOf<&treeCreateProxy>("createProxy")
        .methodOf<&treeGetUserData>("getUserData")
        .methodOf<&treeDestroyProxy>("destroyProxy")
        .methodOf<&treeMoveProxy>("moveProxy")
        .method<&P2DynamicTree::rebalance>("rebalance")
        .methodOf<&treeFatAABB>("getFatAABB")
        .methodOf<&LockedWalk<&P2DynamicTree::query>::call>("query")
        .methodOf<&LockedWalk<&P2DynamicTree::rayCast>::call>("rayCast")
        .methodOf<&treeAllocateNode>("allocateNode")
        .methodOf<&treeFreeNode>("freeNode")
        .methodOf<&treeInsertLeaf>("insertLeaf")
        .methodOf<&treeRemoveLeaf>("removeLeaf")
        .method<&P2DynamicTree::getNodeCount>("getNodeCount");
}

VOSTRIK_REGISTER_NATIVE(P2DynamicTreePair, "physics.collision.P2DynamicTreePair", "") {
    c.constructor<>()
        .custom("proxyA", OwnMember<&P2DynamicTreePair::proxyA>::get, OwnMember<&P2DynamicTreePair::proxyA>::set("proxyA"))
        .custom("proxyB", OwnMember<&P2DynamicTreePair::proxyB>::get, OwnMember<&P2DynamicTreePair::proxyB>::set("proxyB"));
}

VOSTRIK_REGISTER_NATIVE(IBroadPhase, "physics.collision.IBroadPhase", "") {
    c.methodOf<&anyCreateProxy>("createProxy")
        .methodOf<&anyGetUserData>("getUserData")
        .methodOf<&anyUpdatePairs>("updatePairs")
        .methodOf<&anyBroadPhaseDestroyProxy>("destroyProxy")
        .methodOf<&anyMoveProxy>("moveProxy")
        .methodOf<&anyTestOverlap>("testOverlap")
        .methodOf<&anyFatAABB>("getFatAABB")
        .method<&IBroadPhase::getProxyCount>("getProxyCount")
        .methodOf<&LockedWalk<&IBroadPhase::query>::call>("query")
        .methodOf<&LockedWalk<&IBroadPhase::rayCast>::call>("rayCast")
        .method<&IBroadPhase::validate>("validate")
        .method<&IBroadPhase::rebalance>("rebalance");
}

VOSTRIK_REGISTER_NATIVE(P2DynamicTreeBroadPhase, "physics.collision.P2DynamicTreeBroadPhase", "physics.collision.IBroadPhase") {
    c.constructor<>()
        .field("m_proxyCount", &P2DynamicTreeBroadPhase::m_proxyCount)
        .field("m_pairCount", &P2DynamicTreeBroadPhase::m_pairCount)
        .custom("m_tree", OwnMember<&P2DynamicTreeBroadPhase::m_tree>::get,
                OwnMember<&P2DynamicTreeBroadPhase::m_tree>::set("m_tree"))
        .custom("m_moveBuffer", broadPhaseMoveBuffer, broadPhaseSetMoveBuffer)
        .custom("m_pairBuffer", PairBuffer::get("m_pairBuffer"), PairBuffer::set("m_pairBuffer"))
        .methodOf<&broadPhaseCreateProxy>("createProxy")
        .methodOf<&broadPhaseGetUserData>("getUserData")
        .methodOf<&broadPhaseUpdatePairs>("updatePairs")
        .methodOf<&broadPhaseDestroyProxy>("destroyProxy")
        .methodOf<&broadPhaseMoveProxy>("moveProxy")
        .methodOf<&broadPhaseTestOverlap>("testOverlap")
        .methodOf<&broadPhaseFatAABB>("getFatAABB")
        .method<&P2DynamicTreeBroadPhase::getProxyCount>("getProxyCount")
        .methodOf<&LockedWalk<&P2DynamicTreeBroadPhase::query>::call>("query")
        .methodOf<&LockedWalk<&P2DynamicTreeBroadPhase::rayCast>::call>("rayCast")
        .method<&P2DynamicTreeBroadPhase::validate>("validate")
        .method<&P2DynamicTreeBroadPhase::rebalance>("rebalance")
        .methodOf<&broadPhaseBufferMove>("bufferMove")
        .methodOf<&broadPhaseUnBufferMove>("unBufferMove")
        .method<&P2DynamicTreeBroadPhase::comparePairs>("comparePairs");
}

VOSTRIK_REGISTER_NATIVE(P2DistanceInput, "physics.collision.P2DistanceInput", "") {
    c.constructor<>()
        .custom("proxyA", HeldPointer<&P2DistanceInput::proxyA, 0>::get, HeldPointer<&P2DistanceInput::proxyA, 0>::set)
        .custom("proxyB", HeldPointer<&P2DistanceInput::proxyB, 1>::get, HeldPointer<&P2DistanceInput::proxyB, 1>::set)
        .custom("transformA", HeldPointer<&P2DistanceInput::transformA, 2>::get, HeldPointer<&P2DistanceInput::transformA, 2>::set)
        .custom("transformB", HeldPointer<&P2DistanceInput::transformB, 3>::get, HeldPointer<&P2DistanceInput::transformB, 3>::set)
        .field("useRadii", &P2DistanceInput::useRadii);
}

VOSTRIK_REGISTER_NATIVE(P2DistanceOutput, "physics.collision.P2DistanceOutput", "") {
    c.constructor<>()
        .field("pointA", &P2DistanceOutput::pointA)
        .field("pointB", &P2DistanceOutput::pointB)
        .field("distance", &P2DistanceOutput::distance)
        .field("iterations", &P2DistanceOutput::iterations);
}

VOSTRIK_REGISTER_NATIVE(P2Distance, "physics.collision.P2Distance", "") {
    c.staticField("p2_gjkCalls", &P2Distance::p2_gjkCalls)
        .staticField("p2_gjkIters", &P2Distance::p2_gjkIters)
        .staticField("p2_gjkMaxIters", &P2Distance::p2_gjkMaxIters)
        .staticMethod<&distanceOfProxies>("distance")
        .staticCustom("s_simplex", sharedSimplex,
                      [](const core::Value& v) { requireOwnObject(&P2Distance::s_simplex, v, "s_simplex"); })
        .staticCustom("s_saveA", StaticIndexList<&P2Distance::s_saveA>::get("s_saveA"),
                      StaticIndexList<&P2Distance::s_saveA>::set("s_saveA"))
        .staticCustom("s_saveB", StaticIndexList<&P2Distance::s_saveB>::get("s_saveB"),
                      StaticIndexList<&P2Distance::s_saveB>::set("s_saveB"));
}

VOSTRIK_REGISTER_NATIVE(P2DistanceProxy, "physics.collision.P2DistanceProxy", "") {
    c.constructor<>()
        .custom("m_vertices", distanceProxyVertices, setDistanceProxyVertices)
        .field("m_count", &P2DistanceProxy::m_count)
        .field("m_radius", &P2DistanceProxy::m_radius)
        .methodOf<&distanceProxySet>("set")
        .methodOf<&distanceSupport>("getSupport")
        .itself<&distanceSupportVertex>("getSupportVertex")
        .method<&P2DistanceProxy::getVertexCount>("getVertexCount")
        .itself<&distanceProxyVertex>("getVertex");
}

VOSTRIK_REGISTER_NATIVE(P2SimplexCache, "physics.collision.P2SimplexCache", "") {
    c.constructor<>()
        .field("metric", &P2SimplexCache::metric)
        .field("count", &P2SimplexCache::count)
        .custom("indexA", ListMember<&P2SimplexCache::indexA>::get("indexA"),
                ListMember<&P2SimplexCache::indexA>::set("indexA"))
        .custom("indexB", ListMember<&P2SimplexCache::indexB>::get("indexB"),
                ListMember<&P2SimplexCache::indexB>::set("indexB"));
}

VOSTRIK_REGISTER_NATIVE(P2SimplexVertex, "physics.collision.P2SimplexVertex", "") {
    c.constructor<>()
        .custom("wA", readVertexPoint<&P2SimplexVertex::wA>, writeVertexPoint<&P2SimplexVertex::wA>)
        .custom("wB", readVertexPoint<&P2SimplexVertex::wB>, writeVertexPoint<&P2SimplexVertex::wB>)
        .custom("w", readVertexPoint<&P2SimplexVertex::w>, writeVertexPoint<&P2SimplexVertex::w>)
        .field("a", &P2SimplexVertex::a)
        .field("indexA", &P2SimplexVertex::indexA)
        .field("indexB", &P2SimplexVertex::indexB)
        .method<&P2SimplexVertex::set>("set");
}

VOSTRIK_REGISTER_NATIVE(P2Simplex, "physics.collision.P2Simplex", "") {
    c.constructor<>()
        .custom("m_v1", OwnMember<&P2Simplex::m_v1>::get, writeSimplexVertex<&P2Simplex::m_v1>)
        .custom("m_v2", OwnMember<&P2Simplex::m_v2>::get, writeSimplexVertex<&P2Simplex::m_v2>)
        .custom("m_v3", OwnMember<&P2Simplex::m_v3>::get, writeSimplexVertex<&P2Simplex::m_v3>)
        .custom(
            "m_vertices", [](P2Simplex& s) { return listView(s, "m_vertices", s.m_vertices); },
            writeSimplexVertices)
        .field("m_count", &P2Simplex::m_count)
        .methodOf<&simplexReadCache>("readCache")
        .method<&P2Simplex::writeCache>("writeCache")
        .method<&P2Simplex::getSearchDirection>("getSearchDirection")
        .methodOf<&simplexClosestPoint>("getClosestPoint")
        .method<&P2Simplex::getWitnessPoints>("getWitnessPoints")
        .method<&P2Simplex::getMetric>("getMetric")
        .method<&P2Simplex::solve2>("solve2")
        .method<&P2Simplex::solve3>("solve3");
}

VOSTRIK_REGISTER_NATIVE(Features, "physics.collision.Features", "") {
    c.constructor<>()
        .field("_referenceEdge", &Features::_referenceEdge)
        .field("_incidentEdge", &Features::_incidentEdge)
        .field("_incidentVertex", &Features::_incidentVertex)
        .field("_flip", &Features::_flip)
        .custom("_m_id", featuresOwnerId, OwnMember<&Features::_m_id>::set("_m_id"))
        // The accessor pairs: a write goes through the setter, which also updates the owner's key.
        .custom("referenceEdge", [](Features& f) { return core::Value(f.get_referenceEdge()); },
                [](Features& f, const core::Value& v) { f.set_referenceEdge(core::ConvOf<int>::from(v)); })
        .custom("incidentEdge", [](Features& f) { return core::Value(f.get_incidentEdge()); },
                [](Features& f, const core::Value& v) { f.set_incidentEdge(core::ConvOf<int>::from(v)); })
        .custom("incidentVertex", [](Features& f) { return core::Value(f.get_incidentVertex()); },
                [](Features& f, const core::Value& v) { f.set_incidentVertex(core::ConvOf<int>::from(v)); })
        .custom("flip", [](Features& f) { return core::Value(f.get_flip()); },
                [](Features& f, const core::Value& v) { f.set_flip(core::ConvOf<int>::from(v)); })
        .method<&Features::get_referenceEdge>("get_referenceEdge")
        .method<&Features::set_referenceEdge>("set_referenceEdge")
        .method<&Features::get_incidentEdge>("get_incidentEdge")
        .method<&Features::set_incidentEdge>("set_incidentEdge")
        .method<&Features::get_incidentVertex>("get_incidentVertex")
        .method<&Features::set_incidentVertex>("set_incidentVertex")
        .method<&Features::get_flip>("get_flip")
        .method<&Features::set_flip>("set_flip");
}

VOSTRIK_REGISTER_NATIVE(P2ContactID, "physics.collision.P2ContactID", "") {
    c.constructor<>()
        .constant("VERTEX", constantOf(P2ContactID::VERTEX))
        .constant("FACE", constantOf(P2ContactID::FACE))
        .custom("features", OwnMember<&P2ContactID::features>::get, writeFeatures)
        .field("_key", &P2ContactID::_key)
        .field("indexA", &P2ContactID::indexA)
        .field("indexB", &P2ContactID::indexB)
        .field("typeA", &P2ContactID::typeA)
        .field("typeB", &P2ContactID::typeB)
        .method<&P2ContactID::set>("set")
        .method<&P2ContactID::copy>("copy")
        .method<&P2ContactID::get_key>("get_key")
        .custom("key", [](P2ContactID& id) { return core::Value(id.get_key()); },
                [](P2ContactID& id, const core::Value& v) { id.set_key(core::ConvOf<std::int32_t>::from(v)); })
        .method<&P2ContactID::set_key>("set_key");
}

VOSTRIK_REGISTER_NATIVE(ClipVertex, "physics.collision.ClipVertex", "") {
    c.constructor<>()
        .field("v", &ClipVertex::v)
        .field("id", &ClipVertex::id)
        .method<&ClipVertex::set>("set");
}

VOSTRIK_REGISTER_NATIVE(P2Collision, "physics.collision.P2Collision", "") {
    using C = P2Collision;
    c.staticMethod<&findMaxSeparationInto>("findMaxSeparation")
        .staticCustom("s_incidentEdge", StaticList<&C::s_incidentEdge>::get("s_incidentEdge"),
                      StaticList<&C::s_incidentEdge>::set("s_incidentEdge"))
        .staticCustom("s_clipPoints1", StaticList<&C::s_clipPoints1>::get("s_clipPoints1"),
                      StaticList<&C::s_clipPoints1>::set("s_clipPoints1"))
        .staticCustom("s_clipPoints2", StaticList<&C::s_clipPoints2>::get("s_clipPoints2"),
                      StaticList<&C::s_clipPoints2>::set("s_clipPoints2"))
        .staticCustom("s_edgeAO", StaticIndexList<&C::s_edgeAO>::get("s_edgeAO"),
                      StaticIndexList<&C::s_edgeAO>::set("s_edgeAO"))
        .staticCustom("s_edgeBO", StaticIndexList<&C::s_edgeBO>::get("s_edgeBO"),
                      StaticIndexList<&C::s_edgeBO>::set("s_edgeBO"))
        .staticCustom("s_localTangent", StaticValue<&C::s_localTangent>::get, StaticValue<&C::s_localTangent>::set)
        .staticCustom("s_localNormal", StaticValue<&C::s_localNormal>::get, StaticValue<&C::s_localNormal>::set)
        .staticCustom("s_planePoint", StaticValue<&C::s_planePoint>::get, StaticValue<&C::s_planePoint>::set)
        .staticCustom("s_normal", StaticValue<&C::s_normal>::get, StaticValue<&C::s_normal>::set)
        .staticCustom("s_tangent", StaticValue<&C::s_tangent>::get, StaticValue<&C::s_tangent>::set)
        .staticCustom("s_tangent2", StaticValue<&C::s_tangent2>::get, StaticValue<&C::s_tangent2>::set)
        .staticCustom("s_v11", StaticValue<&C::s_v11>::get, StaticValue<&C::s_v11>::set)
        .staticCustom("s_v12", StaticValue<&C::s_v12>::get, StaticValue<&C::s_v12>::set)
        .staticMethod<&makeClipPointVector>("makeClipPointVector")
        .constant("kClipCapacity", constantOf(P2Collision::kClipCapacity))
        .staticMethod<&P2Collision::collideCircles>("collideCircles")
        .staticMethod<&P2Collision::collidePolygonAndCircle>("collidePolygonAndCircle")
        .staticMethod<&P2Collision::collidePolygons>("collidePolygons")
        .staticMethod<&edgeSeparationChecked>("edgeSeparation")
        .staticMethod<&findIncidentEdgeInto>("findIncidentEdge")
        .staticMethod<&clipSegmentToLineInto>("clipSegmentToLine")
        .staticMethod<&P2Collision::testOverlap>("testOverlap");
}

VOSTRIK_REGISTER_NATIVE(P2SeparationFunction, "physics.collision.P2SeparationFunction", "") {
    c.constructor<>()
        .constant("e_points", constantOf(P2SeparationFunction::e_points))
        .constant("e_faceA", constantOf(P2SeparationFunction::e_faceA))
        .constant("e_faceB", constantOf(P2SeparationFunction::e_faceB))
        .custom("m_proxyA", HeldPointer<&P2SeparationFunction::m_proxyA, 0>::get, HeldPointer<&P2SeparationFunction::m_proxyA, 0>::set)
        .custom("m_proxyB", HeldPointer<&P2SeparationFunction::m_proxyB, 1>::get, HeldPointer<&P2SeparationFunction::m_proxyB, 1>::set)
        .field("m_type", &P2SeparationFunction::m_type)
        .field("m_localPoint", &P2SeparationFunction::m_localPoint)
        .field("m_axis", &P2SeparationFunction::m_axis)
        .methodOf<&separationInitialize>("initialize")
        .methodOf<&separationEvaluate>("evaluate");
}

VOSTRIK_REGISTER_NATIVE(P2TOIInput, "physics.collision.P2TOIInput", "") {
    c.constructor<>()
        .custom("proxyA", OwnMember<&P2TOIInput::proxyA>::get, setTOIProxy<&P2TOIInput::proxyA>)
        .custom("proxyB", OwnMember<&P2TOIInput::proxyB>::get, setTOIProxy<&P2TOIInput::proxyB>)
        .field("sweepA", &P2TOIInput::sweepA)
        .field("sweepB", &P2TOIInput::sweepB)
        .field("tolerance", &P2TOIInput::tolerance);
}

VOSTRIK_REGISTER_NATIVE(P2TimeOfImpact, "physics.collision.P2TimeOfImpact", "") {
    using T = P2TimeOfImpact;
    c.staticField("p2_toiCalls", &P2TimeOfImpact::p2_toiCalls)
        .staticField("p2_toiIters", &P2TimeOfImpact::p2_toiIters)
        .staticField("p2_toiMaxIters", &P2TimeOfImpact::p2_toiMaxIters)
        .staticField("p2_toiRootIters", &P2TimeOfImpact::p2_toiRootIters)
        .staticField("p2_toiMaxRootIters", &P2TimeOfImpact::p2_toiMaxRootIters)
        .staticCustom("s_cache", StaticValue<&T::s_cache>::get, StaticValue<&T::s_cache>::set)
        .staticCustom("s_distanceInput", StaticValue<&T::s_distanceInput>::get, StaticValue<&T::s_distanceInput>::set)
        .staticCustom("s_xfA", StaticValue<&T::s_xfA>::get, StaticValue<&T::s_xfA>::set)
        .staticCustom("s_xfB", StaticValue<&T::s_xfB>::get, StaticValue<&T::s_xfB>::set)
        .staticCustom("s_fcn", StaticValue<&T::s_fcn>::get, StaticValue<&T::s_fcn>::set)
        .staticCustom("s_distanceOutput", StaticValue<&T::s_distanceOutput>::get, StaticValue<&T::s_distanceOutput>::set)
        .staticMethod<&timeOfImpactOfProxies>("timeOfImpact");
}

}  // namespace plindex
