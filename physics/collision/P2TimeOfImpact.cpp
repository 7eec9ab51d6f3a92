/*
 * Finds the time of impact by repeated advancement. Each outer pass runs a distance query at the
 * current alpha, fixes a separation axis from the resulting simplex, and searches for the later
 * time at which the separation along that axis falls to a target. That time is the next alpha,
 * until the separation there is within tolerance. The simplex cache carries over between passes,
 * and all working state is static, so calls must not overlap or run on two threads. The distance
 * input and separation function still point at the input's proxies afterwards.
 */
#include "physics/collision/P2TimeOfImpact.h"

#include "physics/collision/P2Distance.h"
#include "physics/collision/P2SeparationFunction.h"
#include "physics/collision/P2TOIInput.h"

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/common/math/P2Transform.h"

namespace physics {

int P2TimeOfImpact::p2_toiCalls = 0;
int P2TimeOfImpact::p2_toiIters = 0;
int P2TimeOfImpact::p2_toiMaxIters = 0;
int P2TimeOfImpact::p2_toiRootIters = 0;
int P2TimeOfImpact::p2_toiMaxRootIters = 0;

P2SimplexCache P2TimeOfImpact::s_cache;
P2DistanceInput P2TimeOfImpact::s_distanceInput;
P2Transform P2TimeOfImpact::s_xfA;
P2Transform P2TimeOfImpact::s_xfB;
P2SeparationFunction P2TimeOfImpact::s_fcn;
P2DistanceOutput P2TimeOfImpact::s_distanceOutput;

double P2TimeOfImpact::timeOfImpact(const P2TOIInput& input) {
    countOn(p2_toiCalls);
    const P2DistanceProxy& proxyA = input.proxyA;
    const P2DistanceProxy& proxyB = input.proxyB;
    const P2Sweep& sweepA = input.sweepA;
    const P2Sweep& sweepB = input.sweepB;
    // One alpha has to mean the same moment for both sweeps.
    P2Settings::p2Assert(sweepA.t0 == sweepB.t0);
    P2Settings::p2Assert(1.0 - sweepA.t0 > P2Math::MIN_VALUE);
    const double radius = proxyA.m_radius + proxyB.m_radius;
    const double tolerance = input.tolerance;
    double alpha = 0.0;
    constexpr int k_maxIterations = 1000;
    int iter = 0;
    double target = 0.0;
    // An empty cache keeps the first query from starting with vertex indices of the previous pair.
    s_cache.count = 0;
    // Distances are taken between the shapes without their radii, which enter through the target
    // instead.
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
                // The target is set once, on the first pass. With radius 1 and tolerance 0.1,
                // shapes starting further apart than 1 aim for 0.9, and shapes starting at 0.5 aim
                // for 0.4.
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
                // The enclosing braces are no loop, so this leaves the outer one: along this axis
                // the shapes are still at or beyond the target when the step ends.
                break;
            }
            int rootIterCount = 0;
            for (;;) {
                double x;
                // The root stays bracketed, with f1 above the target and f2 below. Even passes
                // bisect, which guarantees progress; odd ones use the secant, which is faster on
                // smooth motion. With f1 = 5, f2 = 1 and target 2 on 0..1, the secant gives 0.75.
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
                countOn(p2_toiRootIters);
                // Without a hit newAlpha still equals alpha, and k_maxIterations bounds the
                // repeats of the outer loop.
                if (rootIterCount == 50) break;
            }
            p2_toiMaxRootIters = p2_toiMaxRootIters > rootIterCount ? p2_toiMaxRootIters : rootIterCount;
        }
        if (newAlpha < alpha) break;
        alpha = newAlpha;
        ++iter;
        countOn(p2_toiIters);
        if (iter == k_maxIterations) break;
    }
    p2_toiMaxIters = p2_toiMaxIters > iter ? p2_toiMaxIters : iter;
    return alpha;
}

}  // namespace physics
