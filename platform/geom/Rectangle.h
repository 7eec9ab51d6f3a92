#pragma once
#include "core/Class.h"

namespace platform {

/// An axis-aligned rectangle: top-left corner (x, y), width and height.
class Rectangle : public core::Object {
    VOSTRIK_CLASS(Rectangle)
    Rectangle() = default;
    Rectangle(double x, double y, double w, double h) : x(x), y(y), width(w), height(h) {}
    Rectangle(const Rectangle& o) : core::Object(), x(o.x), y(o.y), width(o.width), height(o.height) {}
    Rectangle& operator=(const Rectangle& o) {
        x = o.x, y = o.y, width = o.width, height = o.height;
        return *this;
    }
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool intersects(const Rectangle& o) const;
    void setTo(double nx, double ny, double w, double h) {
        x = nx;
        y = ny;
        width = w;
        height = h;
    }
    std::string toString() const override;

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

}  // namespace platform
