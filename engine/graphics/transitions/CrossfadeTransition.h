#pragma once
#include "engine/graphics/transitions/Transition.h"

namespace platform {
class BitmapData;
class DisplayObject;
class Shape;
}  // namespace platform

namespace plindex {

/// A still picture of `oldImg` taken at `start` fades away over the running new scene.
class CrossfadeTransition : public Transition {
    VOSTRIK_CLASS(CrossfadeTransition)
    CrossfadeTransition(core::Ref<platform::DisplayObject> oldImg, double duration);

    core::Ref<platform::DisplayObject> oldImg;
    core::Ref<platform::BitmapData> bitmap;
    core::Ref<platform::Shape> rect;

    void start() override;
    void cleanup() override;
};

}  // namespace plindex
