#pragma once

#include <cstdint>

#include "physics/common/math/P2Mat22.h"
#include "physics/common/math/P2Transform.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

/// Static maths of the physics: products, transforms of points, scalar helpers.
/// Functions named ...Pooled hand out a slot of the vector pool (see P2Vec2::getFromPool);
/// the others return new values.
class P2Math {
public:
    static constexpr double MIN_VALUE = 2.2250738585072014e-308;
    static constexpr double MAX_VALUE = 1.7976931348623157e+308;

    static const P2Vec2 p2Vec2_zero;
    static const P2Mat22 p2Mat22_identity;
    static const P2Transform p2Transform_identity;

    /// False for NaN and both infinities.
    static bool isValid(double x);
    static double dot(const P2Vec2& a, const P2Vec2& b) { return a.x * b.x + a.y * b.y; }
    static double crossVV(const P2Vec2& a, const P2Vec2& b) { return a.x * b.y - a.y * b.x; }
    static P2Vec2 crossVF(const P2Vec2& a, double s) { return P2Vec2(s * a.y, -s * a.x); }
    static P2Vec2& crossVFPooled(const P2Vec2& a, double s);
    static P2Vec2 crossFV(double s, const P2Vec2& a) { return P2Vec2(-s * a.y, s * a.x); }
    static P2Vec2& crossFVPooled(double s, const P2Vec2& a);
    static P2Vec2 mulMV(const P2Mat22& A, const P2Vec2& v) {
        return P2Vec2(A.col1.x * v.x + A.col2.x * v.y, A.col1.y * v.x + A.col2.y * v.y);
    }
    static P2Vec2& mulMVPooled(const P2Mat22& A, const P2Vec2& v);
    static P2Vec2 mulTMV(const P2Mat22& A, const P2Vec2& v) { return P2Vec2(dot(v, A.col1), dot(v, A.col2)); }
    static P2Vec2& mulTMVPooled(const P2Mat22& A, const P2Vec2& v);
    /// World point of local point v.
    static P2Vec2 mulX(const P2Transform& T, const P2Vec2& v) {
        return P2Vec2(T.R.col1.x * v.x + T.R.col2.x * v.y + T.position.x,
                      T.R.col1.y * v.x + T.R.col2.y * v.y + T.position.y);
    }
    static P2Vec2& mulXPooled(const P2Transform& T, const P2Vec2& v);
    /// Local point of world point v, always in a pool slot.
    static P2Vec2& mulXT(const P2Transform& T, const P2Vec2& v);
    /// Local point of world point v as a plain value (the physics' own temporaries).
    static P2Vec2 mulXTValue(const P2Transform& T, const P2Vec2& v) {
        const double tX = v.x - T.position.x, tY = v.y - T.position.y;
        return P2Vec2(tX * T.R.col1.x + tY * T.R.col1.y, tX * T.R.col2.x + tY * T.R.col2.y);
    }
    static P2Vec2 addVV(const P2Vec2& a, const P2Vec2& b) { return P2Vec2(a.x + b.x, a.y + b.y); }
    static P2Vec2 subtractVV(const P2Vec2& a, const P2Vec2& b) { return P2Vec2(a.x - b.x, a.y - b.y); }
    static P2Vec2& subtractVVPooled(const P2Vec2& a, const P2Vec2& b);
    static double distance(const P2Vec2& a, const P2Vec2& b);
    static double distanceSquared(const P2Vec2& a, const P2Vec2& b) {
        const double cX = a.x - b.x, cY = a.y - b.y;
        return cX * cX + cY * cY;
    }
    static P2Vec2 mulFV(double s, const P2Vec2& a) { return P2Vec2(s * a.x, s * a.y); }
    static P2Mat22 addMM(const P2Mat22& A, const P2Mat22& B);
    static P2Mat22 mulMM(const P2Mat22& A, const P2Mat22& B);
    static P2Mat22 mulTMM(const P2Mat22& A, const P2Mat22& B);
    static double abs(double a) { return a > 0.0 ? a : -a; }
    static P2Vec2 absV(const P2Vec2& a) { return P2Vec2(abs(a.x), abs(a.y)); }
    static P2Mat22 absM(const P2Mat22& A);
    static double min(double a, double b) { return b > a ? a : b; }
    static P2Vec2 minV(const P2Vec2& a, const P2Vec2& b) { return P2Vec2(min(a.x, b.x), min(a.y, b.y)); }
    static double max(double a, double b) { return a > b ? a : b; }
    static P2Vec2 maxV(const P2Vec2& a, const P2Vec2& b) { return P2Vec2(max(a.x, b.x), max(a.y, b.y)); }
    static double clamp(double a, double low, double high) { return a < low ? low : (a > high ? high : a); }
    static P2Vec2 clampV(const P2Vec2& a, const P2Vec2& low, const P2Vec2& high) {
        return maxV(low, minV(a, high));
    }
    /// Exchanges a[0] and b[0].
    template <typename T>
    static void swap(T* a, T* b) {
        T t = a[0];
        a[0] = b[0];
        b[0] = t;
    }
    /// Uniform in [-1, 1).
    static double random();
    /// Uniform in [lo, hi).
    static double randomRange(double lo, double hi);
    /// Starts the random sequence again from its fixed seed.
    static void resetRandom();
    /// Smallest power of two strictly greater than x (x >= 0); 0 for negative x.
    static std::int32_t nextPowerOfTwo(std::int32_t x);
    static bool isPowerOfTwo(std::int32_t x) { return x > 0 && (x & (x - 1)) == 0; }
};

}  // namespace physics
