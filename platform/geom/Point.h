#pragma once
#include <cmath>

#include "core/Class.h"

namespace platform {

/// A 2D point or vector (x, y).
class Point : public core::Object {
    VOSTRIK_CLASS(Point)
    Point() = default;
    Point(double x, double y) : x(x), y(y) {}
    Point(const Point& o) : core::Object(), x(o.x), y(o.y) {}
    Point& operator=(const Point& o) {
        x = o.x, y = o.y;
        return *this;
    }
    double length() const { return std::sqrt(x * x + y * y); }
    /// Scales the point so that its length becomes `len` (a zero point stays zero).
    void normalize(double len);
    void setTo(double nx, double ny) {
        x = nx;
        y = ny;
    }
    std::string toString() const override;

    double x = 0;
    double y = 0;
};

}  // namespace platform
