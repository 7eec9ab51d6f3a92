#pragma once
#include "engine/graphics/animation/AbstractAnimation.h"
#include "platform/display/Bitmap.h"

namespace platform {
class Point;
class Rectangle;
}  // namespace platform

namespace plindex {

/// An animation shown as a bitmap: the current frame is copied out of a sheet image (frames in
/// rows of `across`) into the animation's own frame image. Same frame clock as `SheetAnimation`;
/// an animation of one frame (or none) starts finished.
class BitmapAnimation : public platform::Bitmap, public AbstractAnimation {
    VOSTRIK_CLASS(BitmapAnimation)
    BitmapAnimation(core::Ref<platform::BitmapData> sheet, int numFrames, int across, int down,
                    Durations durations, bool looping, core::Ref<Animation> model);
    BitmapAnimation(core::Ref<platform::BitmapData> sheet, int numFrames, int across, int down,
                    const std::shared_ptr<std::vector<int>>& durations, bool looping, core::Ref<Animation> model)
        : BitmapAnimation(std::move(sheet), numFrames, across, down, durationsOf(durations), looping,
                          std::move(model)) {}

    core::Ref<platform::BitmapData> sheet;
    int across = 1, down = 1;
    int frameWidth = 0, frameHeight = 0;  ///< sheet pixels
    core::Ref<platform::Rectangle> region;  ///< the part of `sheet` copied for the current frame
    core::Ref<platform::Point> pt;          ///< where the copy lands, (0, 0)

    void updateBitmap() override;
    /// Draws the frame image as the context's `drawImage` does, at the context's own alpha;
    /// `alpha` is not used.
    void draw(G& g, double x, double y, double angle, double alpha) override;
    /// The animation's own frame image (not a copy).
    std::shared_ptr<platform::BitmapData> getCurrentImage() override { return bitmapData; }
};

}  // namespace plindex
