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
/// `endPixelSize`. Each frame the scene is pictured into `srcImg` and the colour at each block's
/// centre is copied into `blocks` (one pixel per block, through one quad sampling the block
/// centres), which is drawn enlarged: a frame costs three quads however small the blocks are.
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
    /// Draws `srcImg` into `blocks` so that each pixel of `blocks` reads its block's centre.
    core::Ref<platform::Shape> sampler;

    void start() override;
    void draw(const core::Value& g) override;
    void cleanup() override;
};

}  // namespace plindex
