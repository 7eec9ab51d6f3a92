/*
 * Forwards a shape's bounds, drawing and hit test to the one Graphics made in its constructor, and
 * registers the class for creation by name.
 */
#include "platform/display/Shape.h"

#include "core/Registry.h"
#include "platform/display/Graphics.h"
#include "platform/display/RenderList.h"

namespace platform {

Shape::Shape() : graphics_(std::make_shared<Graphics>()) {}
Shape::~Shape() = default;

bool Shape::localBounds(Rectangle& out) const {
    return graphics_->bounds(out);
}

void Shape::render(RenderBuilder& out, const Matrix& world, double alpha) {
    graphics_->render(out, world, alpha, blendMode);
}

bool Shape::hitContent(double lx, double ly) const {
    return graphics_->hit(lx, ly);
}

// The factory ignores its arguments, and graphics has a getter but no setter, so the object can't
// be swapped by name.
VOSTRIK_REGISTER(Shape, "platform.display.Shape", "platform.display.DisplayObject") {
    c.factory([](std::span<const core::Value>) { return std::make_shared<Shape>(); })
        .custom(
            "graphics", [](Shape& s) { return core::Value(s.graphicsRef()); }, nullptr);
}

}  // namespace platform
