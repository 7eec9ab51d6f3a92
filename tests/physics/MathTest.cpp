/*
 * Checks the value types and helpers that the physics code computes with, from pooled vectors and
 * matrices to transforms, sweeps, mixing rules and colours. Results are compared exactly where the
 * arithmetic must give one particular double, and within a tolerance where sine and cosine round.
 * The vector pool is static and outlives a test, so the pool tests rewind it with freePool before
 * they count slots or compare addresses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "physics/common/P2Color.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Mat22.h"
#include "physics/common/math/P2Mat33.h"
#include "physics/common/math/P2Math.h"
#include "physics/common/math/P2Sweep.h"
#include "physics/common/math/P2Transform.h"

using namespace physics;

TEST(P2Vec2Pool, HandsOut501DistinctSlotsThenWrapsZeroed) {
    P2Vec2::freePool();
    P2Vec2* first = &P2Vec2::getFromPool();
    first->set(7.0, 8.0);
    // Starts at 1 because first already holds slot 0; the 500 calls here bring the total to 501.
    for (int i = 1; i < 501; ++i) {
        P2Vec2& v = P2Vec2::getFromPool();
        EXPECT_NE(&v, first);
        v.set(1.0, 1.0);
    }
    EXPECT_EQ(P2Vec2::poolLength(), 501);
    // Call 502 comes round to slot 0. A slot is zeroed as it is handed out, so the 7 and 8 are
    // gone, and a reference kept this long now aliases someone else's vector.
    P2Vec2& wrapped = P2Vec2::getFromPool();
    EXPECT_EQ(&wrapped, first);
    EXPECT_EQ(wrapped, P2Vec2(0.0, 0.0));
    EXPECT_EQ(P2Vec2::poolLength(), 501);
}

TEST(P2Vec2Pool, FreePoolRestartsWithoutClearingUntilReuse) {
    P2Vec2::freePool();
    P2Vec2& a = P2Vec2::getFromPool();
    a.set(3.0, 4.0);
    P2Vec2::freePool();
    EXPECT_EQ(a, P2Vec2(3.0, 4.0));  // not cleared by freePool
    P2Vec2& b = P2Vec2::getFromPool();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(b, P2Vec2(0.0, 0.0));
}

TEST(P2Vec2, PooledOperationsUseThePool) {
    P2Vec2::freePool();
    const P2Vec2 v(1.0, -2.0);
    P2Vec2& n = v.getNegativePooled();
    EXPECT_EQ(&n, &P2Vec2::poolAt(0));
    EXPECT_EQ(n, P2Vec2(-1.0, 2.0));
    EXPECT_EQ(v, P2Vec2(1.0, -2.0));
    EXPECT_EQ(&v.copyPooled(), &P2Vec2::poolAt(1));
    // pooli is the index of the next slot: the two pooled results took 0 and 1.
    EXPECT_EQ(P2Vec2::pooli, 2);
    P2Vec2& local = P2Math::mulXT(P2Math::p2Transform_identity, v);
    EXPECT_EQ(&local, &P2Vec2::poolAt(2));
}

TEST(P2Vec2, Basics) {
    P2Vec2 v;
    v.set();
    EXPECT_EQ(v, P2Vec2(0.0, 0.0));
    v.set(5.0);
    EXPECT_EQ(v, P2Vec2(5.0, 0.0));
    P2Vec2 w(3.0, 4.0);
    // Returns the length from before the scaling: (3, 4) gives 5 and becomes (0.6, 0.8). A zero
    // vector returns 0 and stays zero instead of being divided by its length.
    EXPECT_EQ(w.normalize(), 5.0);
    EXPECT_DOUBLE_EQ(w.x, 0.6);
    EXPECT_DOUBLE_EQ(w.y, 0.8);
    P2Vec2 z;
    EXPECT_EQ(z.normalize(), 0.0);
    EXPECT_EQ(z, P2Vec2(0.0, 0.0));
    // Twice the signed area of the triangle: 1 for this half unit square, 0 for three points on a
    // line.
    EXPECT_EQ(P2Vec2(0, 0).winding(P2Vec2(1, 0), P2Vec2(1, 1)), 1.0);
    EXPECT_EQ(P2Vec2(0, 0).winding(P2Vec2(1, 0), P2Vec2(2, 0)), 0.0);
    P2Vec2 c(1.0, 3.0);
    // crossVF gives (s * y, -s * x), here (6, -2); crossFV gives the opposite, (-6, 2).
    c.crossVF(2.0);
    EXPECT_EQ(c, P2Vec2(6.0, -2.0));
    P2Vec2 d(1.0, 3.0);
    d.crossFV(2.0);
    EXPECT_EQ(d, P2Vec2(-6.0, 2.0));
    EXPECT_FALSE(P2Vec2(std::nan(""), 0).isValid());
    EXPECT_FALSE(P2Vec2(0, std::numeric_limits<double>::infinity()).isValid());
    EXPECT_TRUE(P2Math::isValid(P2Math::MAX_VALUE));
    EXPECT_FALSE(P2Math::isValid(-std::numeric_limits<double>::infinity()));
}

TEST(P2Mat22, DefaultsAndSingularSolves) {
    P2Mat22 m;
    // Both columns start as (0, 1), so a default matrix is not the identity: its determinant is 0,
    // and inverting or solving yields zeros rather than infinities.
    EXPECT_EQ(m.col1, P2Vec2(0.0, 1.0));
    EXPECT_EQ(m.col2, P2Vec2(0.0, 1.0));
    EXPECT_DOUBLE_EQ(m.getAngle(), M_PI / 2.0);
    P2Mat22 inv;
    m.getInverse(inv);  // singular
    EXPECT_EQ(inv.col1, P2Vec2(0.0, 0.0));
    EXPECT_EQ(inv.col2, P2Vec2(0.0, 0.0));
    P2Vec2 out(9.0, 9.0);
    m.solve(out, 1.0, 2.0);
    EXPECT_EQ(out, P2Vec2(0.0, 0.0));
    const P2Mat22 r = P2Mat22::fromAngle(0.3);
    r.getInverse(inv);
    EXPECT_DOUBLE_EQ(inv.col1.x, r.col1.x);
    // The inverse of a rotation is its transpose, so the off-diagonal entries change places.
    EXPECT_DOUBLE_EQ(inv.col1.y, r.col2.x);
    const P2Mat22 id = P2Mat22::fromAngle(0.0);
    EXPECT_EQ(id.col1, P2Vec2(1.0, 0.0));
    EXPECT_EQ(id.col2, P2Vec2(-0.0, 1.0));
    const P2Mat22 q = P2Mat22::fromAngle(M_PI / 2);
    // The cosine of M_PI / 2 is a tiny non-zero double, so the expected value is computed the same
    // way instead of written as 0.
    EXPECT_EQ(q.col1, P2Vec2(std::cos(M_PI / 2), 1.0));

    P2Mat33 m3;
    P2Vec3 o3(5, 5, 5);
    m3.solve33(o3, 1, 2, 3);
    EXPECT_EQ(o3.x, 0.0);
    EXPECT_EQ(o3.z, 0.0);
    P2Vec2 o2(5, 5);
    m3.solve22(o2, 1, 2);
    EXPECT_EQ(o2, P2Vec2(0.0, 0.0));
    m3.setIdentity();
    m3.solve33(o3, 1, 2, 3);
    EXPECT_EQ(o3.x, 1.0);
    EXPECT_EQ(o3.y, 2.0);
    EXPECT_EQ(o3.z, 3.0);
}

TEST(P2Transform, DefaultsAndMultiply) {
    P2Transform t;
    EXPECT_EQ(t.position, P2Vec2(0.0, 0.0));
    EXPECT_EQ(t.R.col1, P2Vec2(0.0, 1.0));
    t.setIdentity();
    EXPECT_EQ(t.R.col1, P2Vec2(1.0, 0.0));
    P2Transform u(P2Vec2(2.0, 3.0), P2Mat22::fromAngle(M_PI / 2));
    // The quarter turn takes (1, 0) to (0, 1), and adding the position (2, 3) gives (2, 4).
    const P2Vec2 p = u.multiply(P2Vec2(1.0, 0.0));
    EXPECT_NEAR(p.x, 2.0, 1e-15);
    EXPECT_NEAR(p.y, 4.0, 1e-15);
    const P2Vec2 back = P2Math::mulX(u, P2Math::mulXTValue(u, P2Vec2(-7.5, 2.25)));
    EXPECT_NEAR(back.x, -7.5, 1e-12);
    EXPECT_NEAR(back.y, 2.25, 1e-12);
}

TEST(P2Sweep, AdvanceAndTransform) {
    P2Sweep s;
    s.c0.set(0.0, 0.0);
    s.c.set(2.0, 4.0);
    s.a0 = 0.0;
    s.a = 1.0;
    s.advance(0.0);
    EXPECT_EQ(s.t0, 0.0);
    s.advance(0.5);
    // Halfway from (0, 0) to (2, 4) and from angle 0 to 1. The start state moves up to the new t0,
    // while c and a remain the end state.
    EXPECT_EQ(s.c0, P2Vec2(1.0, 2.0));
    EXPECT_EQ(s.a0, 0.5);
    EXPECT_EQ(s.t0, 0.5);
    s.advance(0.25);  // earlier than t0: nothing
    EXPECT_EQ(s.t0, 0.5);

    P2Sweep w;
    w.localCenter.set(1.0, 0.0);
    w.c0.set(5.0, 5.0);
    w.c.set(6.0, 5.0);
    w.a0 = 0.0;
    w.a = M_PI;
    P2Transform xf;
    w.getTransform(xf, 0.0);
    // The position is the centre minus the rotated localCenter: (5, 5) - (1, 0) at the start, and
    // (6, 5) - (-1, 0) = (7, 5) after the half turn.
    EXPECT_EQ(xf.position, P2Vec2(4.0, 5.0));
    w.getTransform(xf, 1.0);
    EXPECT_NEAR(xf.position.x, 7.0, 1e-12);
    EXPECT_NEAR(xf.getAngle(), M_PI, 1e-12);
}

TEST(P2Math, IntegerHelpersAndMixing) {
    EXPECT_EQ(P2Math::nextPowerOfTwo(0), 1);
    EXPECT_EQ(P2Math::nextPowerOfTwo(1), 2);
    EXPECT_EQ(P2Math::nextPowerOfTwo(7), 8);
    // The result is strictly greater than the input, so a power of two moves on to the next one.
    EXPECT_EQ(P2Math::nextPowerOfTwo(8), 16);
    EXPECT_EQ(P2Math::nextPowerOfTwo(-5), 0);
    EXPECT_FALSE(P2Math::isPowerOfTwo(0));
    EXPECT_TRUE(P2Math::isPowerOfTwo(1));
    EXPECT_FALSE(P2Math::isPowerOfTwo(6));
    EXPECT_EQ(P2Settings::p2MixFriction(0.5, 0.5), 0.5);
    EXPECT_EQ(P2Settings::p2MixFriction(0.0, 1.0), 0.0);
    EXPECT_EQ(P2Settings::p2MixRestitution(0.2, 0.7), 0.7);
    EXPECT_EQ(P2Settings::p2_angularSlop, 0.03490658503988659);
    EXPECT_EQ(P2Settings::p2_maxRotationSquared, 2.4674011002723395);
    EXPECT_NO_THROW(P2Settings::p2Assert(true));
    try {
        P2Settings::p2Assert(false);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Assertion Failed");
    }
}

TEST(P2Color, Channels) {
    P2Color c(1.0, 0.5, 0.0);
    // Channels are scaled by 255 and truncated: 0.5 gives 127.5, stored as 127 or 0x7F. Input
    // outside 0 to 1 is clamped first.
    EXPECT_EQ(c.get_color(), 0xFF7F00);
    P2Color d(2.0, -1.0, 0.25);
    EXPECT_EQ(d._r, 255);
    EXPECT_EQ(d._g, 0);
    EXPECT_EQ(d._b, 63);
    EXPECT_EQ(d.set_r(0.5), 127.0);
}
