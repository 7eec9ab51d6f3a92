/*
 * Implements the point, rectangle and matrix arithmetic that the display code relies on, and
 * registers the three types by name. A matrix maps x to a*x + c*y + tx and y to b*x + d*y + ty.
 * Its scale, rotate and concat each add a step after the existing transform, so the order of calls
 * matters.
 */
#include <cmath>

#include "core/Registry.h"
#include "core/Value.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

// Scales to the given length: (3, 4) with len 10 has length 5, is doubled and becomes (6, 8). A
// zero vector has no direction and stays as it is.
void Point::normalize(double len) {
    double l = length();
    if (l == 0) return;
    x *= len / l;
    y *= len / l;
}

std::string Point::toString() const {
    return "(x=" + core::numberToText(x) + ", y=" + core::numberToText(y) + ")";
}

// Strict comparisons mean shared edges don't count: spans 0 to 10 and 10 to 20 do not intersect.
bool Rectangle::intersects(const Rectangle& o) const {
    return !isEmpty() && !o.isEmpty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
}

std::string Rectangle::toString() const {
    return "(x=" + core::numberToText(x) + ", y=" + core::numberToText(y) +
           ", w=" + core::numberToText(width) + ", h=" + core::numberToText(height) + ")";
}

// The translation is scaled too, because the scaling happens after the existing transform.
void Matrix::scale(double sx, double sy) {
    a *= sx, c *= sx, tx *= sx;
    b *= sy, d *= sy, ty *= sy;
}

void Matrix::rotate(double r) {
    double cs = std::cos(r), sn = std::sin(r);
    Matrix m(cs, sn, -sn, cs, 0, 0);
    concat(m);
}

// The result applies this matrix first and then m. All six values are computed before any is
// stored, since later ones still need the old fields; this also makes it work when m is this same
// matrix.
void Matrix::concat(const Matrix& m) {
    double na = a * m.a + b * m.c;
    double nb = a * m.b + b * m.d;
    double nc = c * m.a + d * m.c;
    double nd = c * m.b + d * m.d;
    double ntx = tx * m.a + ty * m.c + m.tx;
    double nty = tx * m.b + ty * m.d + m.ty;
    a = na, b = nb, c = nc, d = nd, tx = ntx, ty = nty;
}

void Matrix::invert() {
    double det = a * d - b * c;
    // A matrix that flattens the plane has no inverse; the result sends every point to (-tx, -ty)
    // instead of dividing by zero.
    if (det == 0) {
        a = b = c = d = 0;
        tx = -tx;
        ty = -ty;
        return;
    }
    double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
    // Uses the already inverted linear part: scale 2 with tx 10 gives na 0.5 and ntx -5, which
    // takes 10 back to 0.
    double ntx = -(na * tx + nc * ty);
    double nty = -(nb * tx + nd * ty);
    a = na, b = nb, c = nc, d = nd, tx = ntx, ty = nty;
}

void Matrix::createGradientBox(double width, double height, double rotation, double x, double y) {
    // The gradient's own span is -819.2 to 819.2 on each axis.
    double cs = std::cos(rotation), sn = std::sin(rotation);
    // Dividing by 1638.4, the full span, makes it cover the box: with width 100 and no rotation,
    // 819.2 maps to 50 either side of the centre at x + 50. All six fields are overwritten.
    a = cs * width / 1638.4;
    b = sn * height / 1638.4;
    c = -sn * width / 1638.4;
    d = cs * height / 1638.4;
    tx = x + width / 2;
    ty = y + height / 2;
}

// length is computed from x and y and has no setter; normalize changes it.
VOSTRIK_REGISTER(Point, "platform.geom.Point", "") {
    c.constructor<double, double>()
        .field("x", &Point::x)
        .field("y", &Point::y)
        .custom(
            "length", [](Point& p) { return core::Value(p.length()); }, nullptr)
        .method<&Point::normalize>("normalize")
        .method<&Point::setTo>("setTo");
}

VOSTRIK_REGISTER(Rectangle, "platform.geom.Rectangle", "") {
    c.constructor<double, double, double, double>()
        .field("x", &Rectangle::x)
        .field("y", &Rectangle::y)
        .field("width", &Rectangle::width)
        .field("height", &Rectangle::height)
        .method<&Rectangle::setTo>("setTo")
        .method<&Rectangle::contains>("contains")
        .method<&Rectangle::isEmpty>("isEmpty");
}

VOSTRIK_REGISTER(Matrix, "platform.geom.Matrix", "") {
    c.constructor<>()
        .field("a", &Matrix::a)
        .field("b", &Matrix::b)
        .field("c", &Matrix::c)
        .field("d", &Matrix::d)
        .field("tx", &Matrix::tx)
        .field("ty", &Matrix::ty)
        .method<&Matrix::identity>("identity")
        .method<&Matrix::translate>("translate")
        .method<&Matrix::scale>("scale")
        .method<&Matrix::rotate>("rotate")
        .method<&Matrix::createGradientBox>("createGradientBox");
}

}  // namespace platform
