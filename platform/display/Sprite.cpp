/*
 * Gives a container its own vector graphics by forwarding the drawing, bounds and hit hooks to one
 * Graphics made in the constructor. These overrides deal with the sprite's own content and don't
 * visit its children.
 */
#include "platform/display/Sprite.h"

#include "core/Registry.h"
#include "platform/display/Graphics.h"
#include "platform/display/RenderList.h"

namespace platform {

Sprite::Sprite() : graphics_(std::make_shared<Graphics>()) {}
Sprite::~Sprite() = default;

void Sprite::renderSelf(RenderBuilder& out, const Matrix& world, double alpha) {
    graphics_->render(out, world, alpha, blendMode);
}

bool Sprite::selfBounds(Rectangle& out) const {
    return graphics_->bounds(out);
}

bool Sprite::hitContent(double lx, double ly) const {
    return graphics_->hit(lx, ly);
}

// As with Shape, graphics can be read but not assigned; buttonMode is an ordinary field.
VOSTRIK_REGISTER(Sprite, "platform.display.Sprite", "platform.display.DisplayObjectContainer") {
    c.factory([](std::span<const core::Value>) { return std::make_shared<Sprite>(); })
        .custom(
            "graphics", [](Sprite& s) { return core::Value(s.graphicsRef()); }, nullptr)
        .field("buttonMode", &Sprite::buttonMode);
}

}  // namespace platform
