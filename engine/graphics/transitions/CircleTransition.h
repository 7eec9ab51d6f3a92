#pragma once
#include "engine/graphics/transitions/Transition.h"

namespace platform {
class BitmapData;
class Shape;
}  // namespace platform

namespace plindex {

/// A circular window onto the scene, centred on the screen, on a solid colour.
class CircleTransition : public Transition {
    VOSTRIK_CLASS(CircleTransition)
    /// A null colour is opaque black; a direction other than "in"/"out" leaves both radii 0.
    CircleTransition(const std::string& direction, double duration, const core::Value& color = core::Value());

    int color = 0;
    int radius = 0, beginRadius = 0, endRadius = 0;  ///< root pixels
    core::Ref<platform::BitmapData> circleImg;
    core::Ref<platform::Shape> s;

    void start() override;
    void draw(const core::Value& g) override;
    void cleanup() override;
};

}  // namespace plindex
