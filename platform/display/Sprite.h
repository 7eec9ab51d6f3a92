#pragma once
#include "platform/display/DisplayObjectContainer.h"

namespace platform {

class Graphics;

/// A display container with its own vector graphics, drawn below its children.
class Sprite : public DisplayObjectContainer {
    VOSTRIK_CLASS(Sprite)
    Sprite();
    ~Sprite() override;

    Graphics& graphics() const { return *graphics_; }
    const core::Ref<Graphics>& graphicsRef() const { return graphics_; }
    bool buttonMode = false;

protected:
    void renderSelf(RenderBuilder& out, const Matrix& world, double alpha) override;
    bool selfBounds(Rectangle& out) const override;
    bool hitContent(double lx, double ly) const override;

private:
    core::Ref<Graphics> graphics_;
};

}  // namespace platform
