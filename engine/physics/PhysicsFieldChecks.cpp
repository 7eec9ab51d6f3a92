// What the physics trusts of the counts it keeps beside its arrays, checked when a script writes
// one of them by name (see core::FieldCheck): a count out of range is refused before the step,
// a solver or a shape reads or grows past what is there. And what a walk of the physics reads
// again after it has called out (see core::FieldGuard): refused by name while the walk is on.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/physics/PhysicsCallbacks.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/P2DynamicTree.h"
#include "physics/collision/P2DynamicTreeBroadPhase.h"
#include "physics/collision/P2Manifold.h"
#include "physics/collision/P2Simplex.h"
#include "physics/collision/P2SimplexCache.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2Island.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2ContactConstraint.h"
#include "physics/dynamics/contacts/P2ContactSolver.h"

namespace {
void within(const char* what, long long count, long long most) {
    if (count < 0 || count > most)
        throw std::out_of_range(std::string(what) + " is from 0 to " + std::to_string(most) + ", not " +
                                std::to_string(count));
}
template <class V>
long long sizeOf(const V& v) {
    return static_cast<long long>(v.size());
}
}  // namespace

using namespace physics;

void core::FieldCheck<P2World>::check(const P2World& w) {
    within("the body count", w.m_bodyCount, w.heldBodyCount());
    within("the joint count", w.m_jointCount, w.heldJointCount());
    within("the contact count", w.m_contactCount, w.m_contactManager.m_contactFactory.getCreatedCount());
    core::FieldCheck<P2Island>::check(w.m_island);
}

void core::FieldCheck<P2Body>::check(const P2Body& b) {
    long long fixtures = 0;
    for (const P2Fixture* f = b.m_fixtureList; f; f = f->m_next) ++fixtures;
    within("the fixture count", b.m_fixtureCount, fixtures);
}

void core::FieldCheck<P2Shape>::check(const P2Shape& s) {
    // The contacts take a shape as the class its type names.
    int own = P2Shape::e_unknownShape;
    if (dynamic_cast<const P2CircleShape*>(&s)) own = P2Shape::e_circleShape;
    else if (dynamic_cast<const P2PolygonShape*>(&s)) own = P2Shape::e_polygonShape;
    else if (dynamic_cast<const P2EdgeShape*>(&s)) own = P2Shape::e_edgeShape;
    if (s.m_type != own)
        throw std::invalid_argument("the shape's type stays " + std::to_string(own) + ", not " + std::to_string(s.m_type));
}

void core::FieldCheck<P2PolygonShape>::check(const P2PolygonShape& p) {
    within("the vertex count", p.m_vertexCount, std::min(sizeOf(p.m_vertices), sizeOf(p.m_normals)));
    plindex::requireFixturePolygonKeepsVertices(p, p.m_vertexCount);
}

void core::FieldCheck<P2Island>::check(const P2Island& i) {
    within("the body count", i.m_bodyCount, sizeOf(i.m_bodies));
    within("the contact count", i.m_contactCount, sizeOf(i.m_contacts));
    within("the joint count", i.m_jointCount, sizeOf(i.m_joints));
    // A capacity below 0 grows nothing, as `initialize` takes it.
    for (const auto& [what, capacity] : {std::pair{"the body capacity", i.m_bodyCapacity},
                                         std::pair{"the contact capacity", i.m_contactCapacity},
                                         std::pair{"the joint capacity", i.m_jointCapacity}})
        if (capacity > P2Island::kMaxCapacity)
            throw std::out_of_range(std::string(what) + " is at most " + std::to_string(P2Island::kMaxCapacity) +
                                    ", not " + std::to_string(capacity));
}

void core::FieldCheck<P2Manifold>::check(const P2Manifold& m) {
    within("the point count", m.m_pointCount, P2Settings::p2_maxManifoldPoints);
}

void core::FieldCheck<P2DynamicTree>::check(const P2DynamicTree& t) {
    // Both count up with the tree's insertions and rebalancing.
    within("the insertion count", t.m_insertionCount, 1 << 30);
    within("the path", t.m_path, 1 << 30);
}

void core::FieldCheck<P2DynamicTreeBroadPhase>::check(const P2DynamicTreeBroadPhase& b) {
    // Counts up with each proxy made.
    within("the proxy count", b.m_proxyCount, 1 << 30);
}

void core::FieldCheck<P2Simplex>::check(const P2Simplex& s) {
    within("the vertex count", s.m_count, 3);
}

void core::FieldCheck<P2SimplexCache>::check(const P2SimplexCache& c) {
    within("the vertex count", c.count, 3);
}

void core::FieldCheck<P2ContactSolver>::check(const P2ContactSolver& s) {
    within("the constraint count", s.m_constraintCount, sizeOf(s.m_constraints));
}

void core::FieldCheck<P2ContactConstraint>::check(const P2ContactConstraint& c) {
    within("the point count", c.pointCount, P2Settings::p2_maxManifoldPoints);
}

void core::FieldGuard<P2DynamicTreeBroadPhase>::guard(const P2DynamicTreeBroadPhase& b, const char* member) {
    // Its report of pairs reads the pair buffer and its count after each pair it hands out; the
    // tree is walked meanwhile.
    const std::string_view name(member);
    if (name == "m_pairCount" || name == "m_pairBuffer") plindex::requireTreeAtRest(b.m_tree, member);
}
