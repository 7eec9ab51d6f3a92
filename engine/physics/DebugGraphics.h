#pragma once
#include <cstdint>
#include <memory>
#include <utility>

#include "physics/dynamics/P2DebugDraw.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

namespace plindex {

/// A display sprite's vector graphics as the physics' debug drawer draws into them. Held weakly
/// (a sprite that leads back to its drawer, which would keep itself through it), the sprite is
/// drawn into while it lives; once it is gone, nothing is drawn.
class DebugGraphics : public physics::P2DebugGraphics {
public:
    explicit DebugGraphics(core::Ref<platform::Sprite> sprite, bool weakly = false)
        : sprite_(weakly ? nullptr : sprite), weak_(sprite), weakly_(weakly) {}
    void clear() override {
        draw([](platform::Graphics& g) { g.clear(); });
    }
    void lineStyle(double thickness, int color, double alpha) override {
        draw([&](platform::Graphics& g) { g.lineStyle(thickness, uint32_t(color), alpha); });
    }
    void moveTo(double x, double y) override {
        draw([&](platform::Graphics& g) { g.moveTo(x, y); });
    }
    void lineTo(double x, double y) override {
        draw([&](platform::Graphics& g) { g.lineTo(x, y); });
    }
    void drawCircle(double x, double y, double radius) override {
        draw([&](platform::Graphics& g) { g.drawCircle(x, y, radius); });
    }
    void beginFill(int color, double alpha) override {
        draw([&](platform::Graphics& g) { g.beginFill(uint32_t(color), alpha); });
    }
    void endFill() override {
        draw([](platform::Graphics& g) { g.endFill(); });
    }
    /// The sprite drawn into (null once a sprite held weakly is gone).
    core::Ref<platform::Sprite> sprite() const { return weakly_ ? weak_.lock() : sprite_; }
    bool weakly() const { return weakly_; }

private:
    template <class F>
    void draw(F&& f) {
        if (!weakly_) f(sprite_->graphics());
        else if (core::Ref<platform::Sprite> s = weak_.lock()) f(s->graphics());
    }
    const core::Ref<platform::Sprite> sprite_;
    const std::weak_ptr<platform::Sprite> weak_;
    const bool weakly_;
};

}  // namespace plindex
