#pragma once
#include "engine/graphics/transitions/Transition.h"

namespace platform {
class BitmapData;
class Graphics;
class Rectangle;
class Shape;
}  // namespace platform

namespace plindex {

/// Turns the live scene into a mosaic of blocks whose size runs from `beginPixelSize` to
/// `endPixelSize`. The mosaic is one image of a pixel per block drawn enlarged, so a frame costs
/// one quad however small the blocks are.
class PixelizeTransition : public Transition {
    VOSTRIK_CLASS(PixelizeTransition)
    PixelizeTransition(double duration, int beginPixelSize, int endPixelSize);

    int pixelSize = 1, beginPixelSize = 1, endPixelSize = 1;  ///< block side, root pixels
    core::Ref<platform::Shape> rect;
    core::Ref<platform::Graphics> graphics;
    core::Ref<platform::BitmapData> srcImg;
    int c = 0, r = 0;                  ///< blocks across and down
    int xOverflow = 0, yOverflow = 0;  ///< how far the grid overhangs the screen, both sides together
    core::Ref<platform::Rectangle> pixelRect;
    int halfSize = 0;
    /// One pixel per block: the sampled colours of the last frame.
    core::Ref<platform::BitmapData> blocks;

    void start() override;
    void draw(const core::Value& g) override;
    void cleanup() override;
};

}  // namespace plindex
