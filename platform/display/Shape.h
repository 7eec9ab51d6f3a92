/*
 * Declares a leaf display object that holds one Graphics and overrides the bounds, render and hit
 * hooks to use it.
 */
#pragma once
#include "platform/display/DisplayObject.h"

namespace platform {

class Graphics;

/// A display object that only draws vector graphics.
class Shape : public DisplayObject {
    VOSTRIK_CLASS(Shape)
    Shape();
    ~Shape() override;

    Graphics& graphics() const { return *graphics_; }
    const core::Ref<Graphics>& graphicsRef() const { return graphics_; }

    bool localBounds(Rectangle& out) const override;
    void render(RenderBuilder& out, const Matrix& world, double alpha) override;

protected:
    bool hitContent(double lx, double ly) const override;

private:
    // Set in the constructor and not replaced afterwards, so graphics() dereferences it without a
    // check.
    core::Ref<Graphics> graphics_;
};

}  // namespace platform
