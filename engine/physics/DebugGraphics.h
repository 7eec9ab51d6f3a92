#pragma once
#include <cstdint>
#include <utility>

#include "physics/dynamics/P2DebugDraw.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

namespace plindex {

/// A display sprite's vector graphics as the physics' debug drawer draws into them.
class DebugGraphics : public physics::P2DebugGraphics {
public:
    explicit DebugGraphics(core::Ref<platform::Sprite> sprite) : sprite_(std::move(sprite)) {}
    void clear() override { g().clear(); }
    void lineStyle(double thickness, int color, double alpha) override {
        g().lineStyle(thickness, uint32_t(color), alpha);
    }
    void moveTo(double x, double y) override { g().moveTo(x, y); }
    void lineTo(double x, double y) override { g().lineTo(x, y); }
    void drawCircle(double x, double y, double radius) override { g().drawCircle(x, y, radius); }
    void beginFill(int color, double alpha) override { g().beginFill(uint32_t(color), alpha); }
    void endFill() override { g().endFill(); }
    /// The sprite drawn into.
    const core::Ref<platform::Sprite>& sprite() const { return sprite_; }

private:
    platform::Graphics& g() { return sprite_->graphics(); }
    core::Ref<platform::Sprite> sprite_;
};

}  // namespace plindex
