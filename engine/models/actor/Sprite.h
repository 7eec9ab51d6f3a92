#pragma once
#include "core/IntMap.h"
#include "core/Shared.h"
#include "engine/models/Resource.h"

namespace plindex {

class Animation;

/// An actor's sprite resource: its animations, each one frame sheet with durations and shapes.
class Sprite : public Resource {
    VOSTRIK_CLASS(Sprite)
    Sprite(int ID, int atlasID, std::string name, int width, int height, int defaultAnimation);

    /// Size in game pixels.
    int width;
    int height;
    /// ID of the animation actors start with.
    int defaultAnimation;
    core::IntMapOf<Animation> animations = core::IntMapOf<Animation>::make();

    void loadGraphics() override;
    void unloadGraphics() override;
};

}  // namespace plindex
