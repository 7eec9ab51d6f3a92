/*
 * Provides the shared constants, the pooled variants of the vector functions, the matrix products
 * and the random numbers. A pooled function works out its value first and then stores it in the
 * next pool slot, so the result lasts only until the pool comes round to that slot again.
 */
#include "physics/common/math/P2Math.h"

#include <cmath>
#include <random>

namespace physics {

const P2Vec2 P2Math::p2Vec2_zero{0.0, 0.0};
const P2Mat22 P2Math::p2Mat22_identity = P2Mat22::fromVV(P2Vec2(1.0, 0.0), P2Vec2(0.0, 1.0));
const P2Transform P2Math::p2Transform_identity{P2Vec2(0.0, 0.0),
                                               P2Mat22::fromVV(P2Vec2(1.0, 0.0), P2Vec2(0.0, 1.0))};

namespace {
// The coordinates come by value because taking a slot zeroes it, and that slot may be the vector
// they were read from.
P2Vec2& pooledOf(double x, double y) {
    P2Vec2& v = P2Vec2::getFromPool();
    v.x = x;
    v.y = y;
    return v;
}
P2Vec2& pooledOf(const P2Vec2& r) {
    return pooledOf(r.x, r.y);
}

constexpr std::uint64_t kRandomSeed = 0x5eed5eedULL;
std::mt19937_64 g_random(kRandomSeed);

// The distribution is made anew for each draw, so reseeding the generator is enough to repeat the
// sequence.
double uniform01() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(g_random);
}
}  // namespace

void P2Math::resetRandom() {
    g_random.seed(kRandomSeed);
}

bool P2Math::isValid(double x) {
    return std::isfinite(x);
}

P2Vec2& P2Math::crossVFPooled(const P2Vec2& a, double s) {
    return pooledOf(s * a.y, -s * a.x);
}
P2Vec2& P2Math::crossFVPooled(double s, const P2Vec2& a) {
    return pooledOf(-s * a.y, s * a.x);
}
P2Vec2& P2Math::mulMVPooled(const P2Mat22& A, const P2Vec2& v) {
    return pooledOf(mulMV(A, v));
}
P2Vec2& P2Math::mulTMVPooled(const P2Mat22& A, const P2Vec2& v) {
    return pooledOf(mulTMV(A, v));
}
P2Vec2& P2Math::mulXPooled(const P2Transform& T, const P2Vec2& v) {
    return pooledOf(mulX(T, v));
}
P2Vec2& P2Math::mulXT(const P2Transform& T, const P2Vec2& v) {
    return pooledOf(mulXTValue(T, v));
}
P2Vec2& P2Math::subtractVVPooled(const P2Vec2& a, const P2Vec2& b) {
    return pooledOf(a.x - b.x, a.y - b.y);
}

double P2Math::distance(const P2Vec2& a, const P2Vec2& b) {
    return std::sqrt(distanceSquared(a, b));
}

P2Mat22 P2Math::addMM(const P2Mat22& A, const P2Mat22& B) {
    return P2Mat22::fromVV(addVV(A.col1, B.col1), addVV(A.col2, B.col2));
}
// Transforms each column of B by A, so the product applies B first and then A.
P2Mat22 P2Math::mulMM(const P2Mat22& A, const P2Mat22& B) {
    return P2Mat22::fromVV(mulMV(A, B.col1), mulMV(A, B.col2));
}
// Multiplies A's transpose by B; for rotations this is B's rotation relative to A.
P2Mat22 P2Math::mulTMM(const P2Mat22& A, const P2Mat22& B) {
    return P2Mat22::fromVV(P2Vec2(dot(B.col1, A.col1), dot(B.col1, A.col2)),
                           P2Vec2(dot(B.col2, A.col1), dot(B.col2, A.col2)));
}
P2Mat22 P2Math::absM(const P2Mat22& A) {
    return P2Mat22::fromVV(absV(A.col1), absV(A.col2));
}

double P2Math::random() {
    return uniform01() * 2.0 - 1.0;
}
double P2Math::randomRange(double lo, double hi) {
    return lo + uniform01() * (hi - lo);
}

std::int32_t P2Math::nextPowerOfTwo(std::int32_t x) {
    // The shifts copy the highest set bit into all lower ones, and adding one carries to the next
    // power: 5 becomes 7, then 8. Zero gives 1, and from 2^30 up the result no longer fits and
    // turns negative.
    std::uint32_t u = static_cast<std::uint32_t>(x);
    // Arithmetic shift then mask is a logical shift on the unsigned bits.
    u |= (u >> 1) & 0x7FFFFFFFu;
    u |= (u >> 2) & 0x3FFFFFFFu;
    u |= (u >> 4) & 0x0FFFFFFFu;
    u |= (u >> 8) & 0x00FFFFFFu;
    u |= (u >> 16) & 0x0000FFFFu;
    return static_cast<std::int32_t>(u + 1u);
}

}  // namespace physics
