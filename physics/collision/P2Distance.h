#pragma once

#include <cstdint>
#include <memory>

#include "physics/collision/P2DistanceProxy.h"
#include "physics/collision/P2Simplex.h"
#include "physics/collision/P2SimplexCache.h"
#include "physics/common/P2IndexList.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2Transform;

/// Input of a distance query; the proxies and transforms are the caller's.
class P2DistanceInput {
public:
    const P2DistanceProxy* proxyA = nullptr;
    const P2DistanceProxy* proxyB = nullptr;
    const P2Transform* transformA = nullptr;
    const P2Transform* transformB = nullptr;
    bool useRadii = false;
    /// What an owner outside the physics keeps alive for the four pointers while the input holds
    /// them (copies share it); the physics never reads it.
    std::shared_ptr<void> m_held;
};

/// Result of a distance query: nearest points (world) and their distance.
class P2DistanceOutput {
public:
    P2Vec2 pointA;
    P2Vec2 pointB;
    double distance = 0.0;
    int iterations = 0;
};

/// GJK distance between two convex proxies.
class P2Distance {
public:
    static int p2_gjkCalls;
    static int p2_gjkIters;
    static int p2_gjkMaxIters;
    /// The working simplex of every call.
    static P2Simplex s_simplex;
    /// The simplex's vertex indices on A and on B at the start of the last pass.
    static P2IndexList<3> s_saveA;
    static P2IndexList<3> s_saveB;

    /// Fills output and updates cache (read at the start, written at the end).
    static void distance(P2DistanceOutput& output, P2SimplexCache& cache, const P2DistanceInput& input);
};

}  // namespace physics
