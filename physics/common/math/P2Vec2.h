#pragma once

namespace physics {

class P2Mat22;

/// Two-dimensional vector of the physics (physics units, or unitless directions).
class P2Vec2 {
public:
    double x = 0.0;
    double y = 0.0;

    constexpr P2Vec2() = default;
    constexpr explicit P2Vec2(double x_, double y_ = 0.0) : x(x_), y(y_) {}

    /// A new vector (x, y).
    static P2Vec2 make(double x_, double y_) { return P2Vec2(x_, y_); }

    void setZero() {
        x = 0.0;
        y = 0.0;
    }
    void set(double x_ = 0.0, double y_ = 0.0) {
        x = x_;
        y = y_;
    }
    void setV(const P2Vec2& v) {
        x = v.x;
        y = v.y;
    }
    P2Vec2 getNegative() const { return P2Vec2(-x, -y); }
    /// (-x, -y) in a slot of the vector pool.
    P2Vec2& getNegativePooled() const;
    void negativeSelf() {
        x = -x;
        y = -y;
    }
    /// A copy of this vector (a new value).
    P2Vec2 copy() const { return *this; }
    /// A copy of this vector in a slot of the vector pool.
    P2Vec2& copyPooled() const;
    void add(const P2Vec2& v) {
        x += v.x;
        y += v.y;
    }
    void subtract(const P2Vec2& v) {
        x -= v.x;
        y -= v.y;
    }
    void multiply(double a) {
        x *= a;
        y *= a;
    }
    void mulM(const P2Mat22& a);
    void mulTM(const P2Mat22& a);
    void crossVF(double s) {
        const double tx = x;
        x = s * y;
        y = -s * tx;
    }
    void crossFV(double s) {
        const double tx = x;
        x = -s * y;
        y = s * tx;
    }
    void minV(const P2Vec2& b) {
        x = (b.x > x) ? x : b.x;
        y = (b.y > y) ? y : b.y;
    }
    void maxV(const P2Vec2& b) {
        x = (x > b.x) ? x : b.x;
        y = (y > b.y) ? y : b.y;
    }
    void abs() {
        if (x < 0.0) x = -x;
        if (y < 0.0) y = -y;
    }
    double length() const;
    double lengthSquared() const { return x * x + y * y; }
    /// Scales to unit length and returns the old length; a vector shorter than the smallest
    /// normal double is left unchanged and 0 is returned.
    double normalize();
    double perpDot(const P2Vec2& b) const { return x * b.y - y * b.x; }
    /// Turn direction of this, b, c: positive counter-clockwise, 0 when collinear.
    double winding(const P2Vec2& b, const P2Vec2& c) const;
    bool isValid() const;
    void reset() {
        x = 0.0;
        y = 0.0;
    }

    /// Hands out one of the 501 reusable pool vectors, zeroed. Valid until 501 further pool
    /// requests or the next world step.
    static P2Vec2& getFromPool();
    /// Makes the whole pool reusable from slot 0 (first action of every world step).
    static void freePool();
    /// Starts the pool afresh: index and length 0 (no pooled reference may be held).
    static void resetPool();
    /// Index of the next pool slot to hand out.
    static int pooli;
    /// Number of vectors the pool has created so far (never more than 501).
    static int poolLength();
    /// Pool slot i (0 <= i < poolLength()).
    static P2Vec2& poolAt(int i);
    static constexpr int POOL_CAPACITY = 501;
};

// Value helpers used inside the physics (temporaries on the stack).
inline P2Vec2 operator+(const P2Vec2& a, const P2Vec2& b) {
    return P2Vec2(a.x + b.x, a.y + b.y);
}
inline P2Vec2 operator-(const P2Vec2& a, const P2Vec2& b) {
    return P2Vec2(a.x - b.x, a.y - b.y);
}
inline P2Vec2 operator-(const P2Vec2& a) {
    return P2Vec2(-a.x, -a.y);
}
inline P2Vec2 operator*(double s, const P2Vec2& a) {
    return P2Vec2(s * a.x, s * a.y);
}
inline bool operator==(const P2Vec2& a, const P2Vec2& b) {
    return a.x == b.x && a.y == b.y;
}

}  // namespace physics
