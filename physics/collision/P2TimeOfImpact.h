#pragma once

#include "physics/collision/P2Distance.h"
#include "physics/common/math/P2Sweep.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2Transform;

/// Input of a time-of-impact query: two proxies, their sweeps and a distance tolerance.
class P2TOIInput {
public:
    P2DistanceProxy proxyA;
    P2DistanceProxy proxyB;
    P2Sweep sweepA;
    P2Sweep sweepB;
    double tolerance = 0.0;
};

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

    void initialize(const P2SimplexCache& cache, const P2DistanceProxy& proxyA, const P2Transform& transformA,
                    const P2DistanceProxy& proxyB, const P2Transform& transformB);
    double evaluate(const P2Transform& transformA, const P2Transform& transformB) const;
};

/// Conservative advancement: when during the step two moving shapes first come within reach.
class P2TimeOfImpact {
public:
    static int p2_toiCalls;
    static int p2_toiIters;
    static int p2_toiMaxIters;
    static int p2_toiRootIters;
    static int p2_toiMaxRootIters;

    /// Fraction of the step (0..1) at which the shapes reach the target separation; 1 also
    /// for shapes that already touch or never reach it. Not re-entrant.
    static double timeOfImpact(const P2TOIInput& input);
};

}  // namespace physics
