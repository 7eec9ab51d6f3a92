#pragma once
#include "engine/models/Background.h"
#include "engine/models/Resource.h"

namespace plindex {

/// A vertical gradient from the top colour to the bottom colour.
class GradientBackground : public Resource, public Background {
    VOSTRIK_CLASS(GradientBackground)
    GradientBackground(int topColor, int bottomColor);
    int topColor;
    int bottomColor;
    void update() override {}
    void draw(platform::Graphics& g, int x, int y, int width, int height) override;
};

}  // namespace plindex
