#include "physics/collision/P2TimeOfImpact.h"

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/common/math/P2Transform.h"

namespace physics {

int P2TimeOfImpact::p2_toiCalls = 0;
int P2TimeOfImpact::p2_toiIters = 0;
int P2TimeOfImpact::p2_toiMaxIters = 0;
int P2TimeOfImpact::p2_toiRootIters = 0;
int P2TimeOfImpact::p2_toiMaxRootIters = 0;

namespace {
P2SimplexCache s_cache;
P2DistanceInput s_distanceInput;
P2Transform s_xfA;
P2Transform s_xfB;
P2SeparationFunction s_fcn;
P2DistanceOutput s_distanceOutput;
}  // namespace

void P2SeparationFunction::initialize(const P2SimplexCache& cache, const P2DistanceProxy& proxyA,
                                      const P2Transform& transformA, const P2DistanceProxy& proxyB,
                                      const P2Transform& transformB) {
    m_proxyA = &proxyA;
    m_proxyB = &proxyB;
    const int count = cache.count;
    P2Settings::p2Assert(0 < count && count < 3);
    if (count == 1) {
        m_type = e_points;
        const P2Vec2 pointA = P2Math::mulX(transformA, proxyA.getVertex(cache.indexA[0]));
        const P2Vec2 pointB = P2Math::mulX(transformB, proxyB.getVertex(cache.indexB[0]));
        m_axis = pointB - pointA;
        m_axis.normalize();
    } else if (cache.indexB[0] == cache.indexB[1]) {
        m_type = e_faceA;
        const P2Vec2& localPointA1 = proxyA.getVertex(cache.indexA[0]);
        const P2Vec2& localPointA2 = proxyA.getVertex(cache.indexA[1]);
        const P2Vec2& localPointB = proxyB.getVertex(cache.indexB[0]);
        m_localPoint.set(0.5 * (localPointA1.x + localPointA2.x), 0.5 * (localPointA1.y + localPointA2.y));
        m_axis = P2Math::crossVF(localPointA2 - localPointA1, 1.0);
        m_axis.normalize();
        const P2Vec2 normal = P2Math::mulMV(transformA.R, m_axis);
        const P2Vec2 pointA = P2Math::mulX(transformA, m_localPoint);
        const P2Vec2 pointB = P2Math::mulX(transformB, localPointB);
        if (P2Math::dot(pointB - pointA, normal) < 0.0) m_axis.negativeSelf();
    } else {
        m_type = e_faceB;
        const P2Vec2& localPointB1 = proxyB.getVertex(cache.indexB[0]);
        const P2Vec2& localPointB2 = proxyB.getVertex(cache.indexB[1]);
        const P2Vec2& localPointA = proxyA.getVertex(cache.indexA[0]);
        m_localPoint.set(0.5 * (localPointB1.x + localPointB2.x), 0.5 * (localPointB1.y + localPointB2.y));
        m_axis = P2Math::crossVF(localPointB2 - localPointB1, 1.0);
        m_axis.normalize();
        const P2Vec2 normal = P2Math::mulMV(transformB.R, m_axis);
        const P2Vec2 pointB = P2Math::mulX(transformB, m_localPoint);
        const P2Vec2 pointA = P2Math::mulX(transformA, localPointA);
        if (P2Math::dot(pointA - pointB, normal) < 0.0) m_axis.negativeSelf();
    }
}

double P2SeparationFunction::evaluate(const P2Transform& transformA, const P2Transform& transformB) const {
    switch (m_type) {
        case e_points: {
            const P2Vec2 axisA = P2Math::mulTMV(transformA.R, m_axis);
            const P2Vec2 axisB = P2Math::mulTMV(transformB.R, -m_axis);
            const P2Vec2 pointA = P2Math::mulX(transformA, m_proxyA->getSupportVertex(axisA));
            const P2Vec2 pointB = P2Math::mulX(transformB, m_proxyB->getSupportVertex(axisB));
            return P2Math::dot(pointB - pointA, m_axis);
        }
        case e_faceA: {
            const P2Vec2 normal = P2Math::mulMV(transformA.R, m_axis);
            const P2Vec2 pointA = P2Math::mulX(transformA, m_localPoint);
            const P2Vec2 axisB = P2Math::mulTMV(transformB.R, -normal);
            const P2Vec2 pointB = P2Math::mulX(transformB, m_proxyB->getSupportVertex(axisB));
            return P2Math::dot(pointB - pointA, normal);
        }
        case e_faceB: {
            const P2Vec2 normal = P2Math::mulMV(transformB.R, m_axis);
            const P2Vec2 pointB = P2Math::mulX(transformB, m_localPoint);
            const P2Vec2 axisA = P2Math::mulTMV(transformA.R, -normal);
            const P2Vec2 pointA = P2Math::mulX(transformA, m_proxyA->getSupportVertex(axisA));
            return P2Math::dot(pointA - pointB, normal);
        }
        default:
            P2Settings::p2Assert(false);
            return 0.0;
    }
}

double P2TimeOfImpact::timeOfImpact(const P2TOIInput& input) {
    ++p2_toiCalls;
    const P2DistanceProxy& proxyA = input.proxyA;
    const P2DistanceProxy& proxyB = input.proxyB;
    const P2Sweep& sweepA = input.sweepA;
    const P2Sweep& sweepB = input.sweepB;
    P2Settings::p2Assert(sweepA.t0 == sweepB.t0);
    P2Settings::p2Assert(1.0 - sweepA.t0 > P2Math::MIN_VALUE);
    const double radius = proxyA.m_radius + proxyB.m_radius;
    const double tolerance = input.tolerance;
    double alpha = 0.0;
    constexpr int k_maxIterations = 1000;
    int iter = 0;
    double target = 0.0;
    s_cache.count = 0;
    s_distanceInput.useRadii = false;
    for (;;) {
        sweepA.getTransform(s_xfA, alpha);
        sweepB.getTransform(s_xfB, alpha);
        s_distanceInput.proxyA = &proxyA;
        s_distanceInput.proxyB = &proxyB;
        s_distanceInput.transformA = &s_xfA;
        s_distanceInput.transformB = &s_xfB;
        P2Distance::distance(s_distanceOutput, s_cache, s_distanceInput);
        if (s_distanceOutput.distance <= 0.0) {
            alpha = 1.0;
            break;
        }
        s_fcn.initialize(s_cache, proxyA, s_xfA, proxyB, s_xfB);
        const double separation = s_fcn.evaluate(s_xfA, s_xfB);
        if (separation <= 0.0) {
            alpha = 1.0;
            break;
        }
        if (iter == 0) {
            if (separation > radius) {
                target = P2Math::max(radius - tolerance, 0.75 * radius);
            } else {
                target = P2Math::max(separation - tolerance, 0.02 * radius);
            }
        }
        if (separation - target < 0.5 * tolerance) {
            if (iter == 0) alpha = 1.0;
            break;
        }
        double newAlpha = alpha;
        {
            double x1 = alpha;
            const double x2Start = 1.0;
            double x2 = x2Start;
            double f1 = separation;
            sweepA.getTransform(s_xfA, x2);
            sweepB.getTransform(s_xfB, x2);
            double f2 = s_fcn.evaluate(s_xfA, s_xfB);
            if (f2 >= target) {
                alpha = 1.0;
                break;
            }
            int rootIterCount = 0;
            for (;;) {
                double x;
                if (rootIterCount & 1) {
                    x = x1 + (target - f1) * (x2 - x1) / (f2 - f1);
                } else {
                    x = 0.5 * (x1 + x2);
                }
                sweepA.getTransform(s_xfA, x);
                sweepB.getTransform(s_xfB, x);
                const double f = s_fcn.evaluate(s_xfA, s_xfB);
                if (P2Math::abs(f - target) < 0.025 * tolerance) {
                    newAlpha = x;
                    break;
                }
                if (f > target) {
                    x1 = x;
                    f1 = f;
                } else {
                    x2 = x;
                    f2 = f;
                }
                ++rootIterCount;
                ++p2_toiRootIters;
                if (rootIterCount == 50) break;
            }
            p2_toiMaxRootIters = p2_toiMaxRootIters > rootIterCount ? p2_toiMaxRootIters : rootIterCount;
        }
        if (newAlpha < alpha) break;
        alpha = newAlpha;
        ++iter;
        ++p2_toiIters;
        if (iter == k_maxIterations) break;
    }
    p2_toiMaxIters = p2_toiMaxIters > iter ? p2_toiMaxIters : iter;
    return alpha;
}

}  // namespace physics
