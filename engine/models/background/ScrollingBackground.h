#pragma once
#include "engine/models/background/ImageBackground.h"

namespace plindex {

/// An image background that also moves by itself.
class ScrollingBackground : public ImageBackground {
    VOSTRIK_CLASS(ScrollingBackground)
    ScrollingBackground(int ID, int atlasID, std::string name, std::vector<int> durations, double parallaxX,
                        double parallaxY, bool repeats, double xVelocity, double yVelocity);
    /// Scrolling speed.
    double xVelocity;
    double yVelocity;
    void update() override {}
    void draw(platform::Graphics&, int, int, int, int) override {}
};

}  // namespace plindex
