#pragma once
#include <memory>
#include <vector>

#include "core/Shared.h"
#include "core/Value.h"
#include "engine/models/Background.h"
#include "engine/models/Resource.h"

namespace platform {
class BitmapData;
}

namespace plindex {

/// The frames of an image background; the background layer animates, scrolls and draws them.
class ImageBackground : public Resource, public Background {
    VOSTRIK_CLASS(ImageBackground)
    ImageBackground(int ID, int atlasID, std::string name, std::vector<int> durations, double parallaxX,
                    double parallaxY, bool repeats);

    int currFrame = 0;
    /// Milliseconds in the current frame.
    double currTime = 0;
    /// The current frame's image.
    std::shared_ptr<platform::BitmapData> img;
    core::ArrayOf<platform::BitmapData> frames;
    /// Frame durations in ms, as read.
    core::ArrayOf<int> durations;
    double parallaxX;
    double parallaxY;
    /// Tile the image to cover the screen.
    bool repeats;
    /// `img` has been tiled by `drawRepeated`.
    bool repeated = false;

    void loadGraphics() override;
    void unloadGraphics() override;
    void update() override {}
    void draw(platform::Graphics&, int, int, int, int) override {}
    /// Replaces `img` by copies of it covering at least the screen (sizes in drawn pixels).
    virtual void drawRepeated(core::Value layer, int screenWidth, int screenHeight);
    /// Cache key of frame i.
    std::string frameKey(int i) const;

    /// Largest tiled image `drawRepeated` makes, in pixels per side.
    static constexpr int MAX_REPEATED_SIDE = 16384;
};

}  // namespace plindex
