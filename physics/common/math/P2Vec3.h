/*
 * Plain three-component value whose changing methods work in place and return nothing, while
 * getNegative and copy leave it untouched and return a new value.
 */
#pragma once

namespace physics {

/// Three-dimensional vector used by the 3x3 matrix of the joints.
class P2Vec3 {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr P2Vec3() = default;
    // Explicit, so a lone number never turns into a vector unasked; the components left out are
    // zero, as in P2Vec3(2.0) giving (2, 0, 0).
    constexpr explicit P2Vec3(double x_, double y_ = 0.0, double z_ = 0.0) : x(x_), y(y_), z(z_) {}

    void setZero() { x = y = z = 0.0; }
    void set(double x_, double y_, double z_) {
        x = x_;
        y = y_;
        z = z_;
    }
    void setV(const P2Vec3& v) {
        x = v.x;
        y = v.y;
        z = v.z;
    }
    P2Vec3 getNegative() const { return P2Vec3(-x, -y, -z); }
    void negativeSelf() {
        x = -x;
        y = -y;
        z = -z;
    }
    P2Vec3 copy() const { return *this; }
    void add(const P2Vec3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void subtract(const P2Vec3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }
    void multiply(double a) {
        x *= a;
        y *= a;
        z *= a;
    }
};

}  // namespace physics
