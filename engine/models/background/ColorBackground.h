#pragma once
#include "engine/models/Background.h"
#include "engine/models/Resource.h"

namespace plindex {

/// A plain colour behind the scene.
class ColorBackground : public Resource, public Background {
    VOSTRIK_CLASS(ColorBackground)
    /// WHITE (-1) is stored as 0xFFFFFF.
    explicit ColorBackground(int bgColor);
    static constexpr int WHITE = -1;
    static constexpr int TRANSPARENT = -2;
    /// 0xAARRGGBB or 0xRRGGBB; TRANSPARENT draws nothing.
    int bgColor;
    void update() override {}
    void draw(platform::Graphics& g, int x, int y, int width, int height) override;
};

}  // namespace plindex
