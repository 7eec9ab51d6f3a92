#pragma once

#include <memory>

#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2DistanceProxy;
class P2SimplexCache;
class P2Transform;

/// Separation of two shapes along an axis fixed from a GJK simplex.
class P2SeparationFunction {
public:
    static constexpr int e_points = 1;
    static constexpr int e_faceA = 2;
    static constexpr int e_faceB = 4;

    const P2DistanceProxy* m_proxyA = nullptr;
    const P2DistanceProxy* m_proxyB = nullptr;
    int m_type = 0;
    P2Vec2 m_localPoint;
    P2Vec2 m_axis;
    /// What an owner outside the physics keeps alive for the two proxies while the function
    /// holds them (copies share it); the physics never reads it.
    std::shared_ptr<void> m_held;

    void initialize(const P2SimplexCache& cache, const P2DistanceProxy& proxyA, const P2Transform& transformA,
                    const P2DistanceProxy& proxyB, const P2Transform& transformB);
    double evaluate(const P2Transform& transformA, const P2Transform& transformB) const;
};

}  // namespace physics
