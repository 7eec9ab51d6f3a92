#pragma once
#include <string>
#include <vector>

#include "core/Shared.h"
#include "engine/graphics/animation/AbstractAnimation.h"
#include "platform/display/Sprite.h"

namespace platform {
class Tilesheet;
}  // namespace platform

namespace plindex {

/// One animation of an actor: a sprite that draws its current frame as one tile of a tile sheet
/// (tile i is frame i) into its own graphics, placed so that its origin is the frame's centre.
class SheetAnimation : public platform::Sprite, public AbstractAnimation {
    VOSTRIK_CLASS(SheetAnimation)
    /// `width`, `height`: one frame in sheet pixels; `durations` in ms (may be shared).
    SheetAnimation(core::Ref<platform::Tilesheet> tilesheet, Durations durations, int width, int height,
                   bool looping, core::Ref<Animation> model);
    SheetAnimation(core::Ref<platform::Tilesheet> tilesheet, const std::shared_ptr<std::vector<int>>& durations,
                   int width, int height, bool looping, core::Ref<Animation> model)
        : SheetAnimation(std::move(tilesheet), durationsOf(durations), width, height, looping, std::move(model)) {}

    bool tint = false;  ///< draw with the colour factors below and without blending
    double redValue = 1, greenValue = 1, blueValue = 1;
    /// "ADD", "MULTIPLY" or "SCREEN" select that tile blending; anything else draws normally.
    std::string blendName = "NORMAL";
    int framesAcross = 0;  ///< frame columns of the sheet image; set by the creator
    int frameWidth = 0, frameHeight = 0;
    core::Ref<platform::Tilesheet> tilesheet;
    /// The tile record handed to the batch draw, reused for every draw.
    /// The tile record of the batch draws; shared with scripts, which read and write it by name.
    core::ArrayOf<double> data;

    void updateBitmap() override;
    void draw(G& g, double x, double y, double angle, double alpha) override;
    /// A new image holding a copy of the current frame.
    std::shared_ptr<platform::BitmapData> getCurrentImage() override;
    /// The whole sheet image.
    std::shared_ptr<platform::BitmapData> getBitmap();
};

}  // namespace plindex
