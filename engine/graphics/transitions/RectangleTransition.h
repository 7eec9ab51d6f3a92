#pragma once
#include "engine/graphics/transitions/Transition.h"

namespace platform {
class BitmapData;
class Graphics;
class Shape;
}  // namespace platform

namespace plindex {

/// A centred window onto the scene on a solid colour, growing ("in") or shrinking ("out").
class RectangleTransition : public Transition {
    VOSTRIK_CLASS(RectangleTransition)
    /// Any direction but "in" and "out" is logged and completes the transition.
    RectangleTransition(const std::string& direction, double duration, int color);

    core::Ref<platform::BitmapData> rectangleImg;
    core::Ref<platform::Graphics> graphics;
    int color = 0;
    int width = 0, height = 0;  ///< the window, root pixels
    int beginWidth = 0, endWidth = 0, beginHeight = 0, endHeight = 0;
    core::Ref<platform::Shape> rect;

    void start() override;
    void draw(const core::Value& g) override;
    void cleanup() override;
};

}  // namespace plindex
