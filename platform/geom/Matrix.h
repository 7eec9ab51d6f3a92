#pragma once
#include "core/Class.h"

namespace platform {

/// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
class Matrix : public core::Object {
    VOSTRIK_CLASS(Matrix)
    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}
    void identity() { *this = Matrix(); }
    /// Appends a translation (applied after the current transform).
    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }
    /// Appends a scale.
    void scale(double sx, double sy);
    /// Appends a rotation by `radians`.
    void rotate(double radians);
    /// Appends `m`: the result applies this transform, then `m`.
    void concat(const Matrix& m);
    void invert();
    /// Sets this to the matrix a gradient fill needs to span the box (tx, ty, width, height)
    /// in pixels, its direction turned by `rotation` radians (0: left to right).
    void createGradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);
    double transformX(double x, double y) const { return a * x + c * y + tx; }
    double transformY(double x, double y) const { return b * x + d * y + ty; }
    Matrix& operator=(const Matrix& o) {
        a = o.a, b = o.b, c = o.c, d = o.d, tx = o.tx, ty = o.ty;
        return *this;
    }
    Matrix(const Matrix& o) : core::Object(), a(o.a), b(o.b), c(o.c), d(o.d), tx(o.tx), ty(o.ty) {}

    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

}  // namespace platform
