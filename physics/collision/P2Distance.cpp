/*
 * Finds the nearest points of two convex vertex sets with GJK, working on differences between
 * points of B and points of A. The cache seeds a simplex; each pass reduces it and adds the
 * support vertex along the search direction, and the final simplex yields the witness points and
 * the new cache. Radii are applied afterwards, to the finished result. The simplex and the saved
 * indices are static, so one query has to finish before another starts.
 */
#include "physics/collision/P2Distance.h"

#include <cmath>

#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"

namespace physics {

int P2Distance::p2_gjkCalls = 0;
int P2Distance::p2_gjkIters = 0;
int P2Distance::p2_gjkMaxIters = 0;
P2Simplex P2Distance::s_simplex;
P2IndexList<3> P2Distance::s_saveA;
P2IndexList<3> P2Distance::s_saveB;

void P2Distance::distance(P2DistanceOutput& output, P2SimplexCache& cache, const P2DistanceInput& input) {
    countOn(p2_gjkCalls);
    const P2DistanceProxy& proxyA = *input.proxyA;
    const P2DistanceProxy& proxyB = *input.proxyB;
    const P2Transform& transformA = *input.transformA;
    const P2Transform& transformB = *input.transformB;
    P2Simplex& simplex = s_simplex;
    simplex.readCache(cache, proxyA, transformA, proxyB, transformB);
    P2SimplexVertex* const* vertices = simplex.m_vertices;
    constexpr int k_maxIters = 20;
    P2IndexList<3>& saveA = s_saveA;
    P2IndexList<3>& saveB = s_saveB;
    // The closest point is evaluated for its precondition only (counts 1 and 2).
    (void)simplex.getClosestPoint();
    int iter = 0;
    while (iter < k_maxIters) {
        // Saved before solving, so that a vertex the solve drops still counts as a repeat below.
        const int saveCount = simplex.m_count;
        for (int i = 0; i < saveCount; ++i) {
            saveA.put(i, vertices[i]->indexA);
            saveB.put(i, vertices[i]->indexB);
        }
        switch (simplex.m_count) {
            case 1:
                break;
            case 2:
                simplex.solve2();
                break;
            case 3:
                simplex.solve3();
                break;
            default:
                P2Settings::p2Assert(false);
        }
        // Three vertices left after solve3 mean the origin lies inside the triangle: the vertex
        // sets overlap and there is no direction left to search.
        if (simplex.m_count == 3) break;
        (void)simplex.getClosestPoint();
        const P2Vec2 d = simplex.getSearchDirection();
        P2SimplexVertex& vertex = *vertices[simplex.m_count];
        // A is searched along -d because w is B minus A, so both choices push w as far as possible
        // along d. Each direction is first turned into its shape's own frame.
        vertex.indexA = proxyA.getSupport(P2Math::mulTMV(transformA.R, -d));
        *vertex.wA = P2Math::mulX(transformA, proxyA.getVertex(vertex.indexA));
        vertex.indexB = proxyB.getSupport(P2Math::mulTMV(transformB.R, d));
        *vertex.wB = P2Math::mulX(transformB, proxyB.getVertex(vertex.indexB));
        *vertex.w = *vertex.wB - *vertex.wA;
        ++iter;
        countOn(p2_gjkIters);
        bool duplicate = false;
        for (int i = 0; i < saveCount; ++i) {
            if (vertex.indexA == saveA[i] && vertex.indexB == saveB[i]) {
                duplicate = true;
                break;
            }
        }
        // A repeated pair brings no progress. Leaving before the count rises keeps the new vertex
        // out of the result.
        if (duplicate) break;
        ++simplex.m_count;
    }
    p2_gjkMaxIters = p2_gjkMaxIters > iter ? p2_gjkMaxIters : iter;

    simplex.getWitnessPoints(output.pointA, output.pointB);
    output.distance = (output.pointA - output.pointB).length();
    output.iterations = iter;
    simplex.writeCache(cache);

    if (input.useRadii) {
        const double rA = proxyA.m_radius;
        const double rB = proxyB.m_radius;
        // With radii 1 and 2 and a distance of 5 the result is 2, each point moving by its own
        // radius towards the other.
        if (output.distance > rA + rB && output.distance > P2Math::MIN_VALUE) {
            output.distance -= rA + rB;
            P2Vec2 normal = output.pointB - output.pointA;
            normal.normalize();
            output.pointA.x += rA * normal.x;
            output.pointA.y += rA * normal.y;
            output.pointB.x -= rB * normal.x;
            output.pointB.y -= rB * normal.y;
        } else {
            // The rounded shapes touch or overlap, so both points become the midpoint and the
            // distance is 0.
            const P2Vec2 p((output.pointA.x + output.pointB.x) * 0.5,
                           (output.pointA.y + output.pointB.y) * 0.5);
            output.pointA = p;
            output.pointB = p;
            output.distance = 0.0;
        }
    }
}

}  // namespace physics
