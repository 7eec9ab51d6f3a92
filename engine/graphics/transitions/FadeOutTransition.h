#pragma once
#include "engine/graphics/transitions/Transition.h"

namespace platform {
class Shape;
}

namespace plindex {

/// Fades a full-screen colour in over the scene until it covers it.
class FadeOutTransition : public Transition {
    VOSTRIK_CLASS(FadeOutTransition)
    /// `duration` in seconds; a null colour is opaque black.
    explicit FadeOutTransition(double duration, const core::Value& color = core::Value());

    int color = 0;
    core::Ref<platform::Shape> rect;

    void start() override;
    void cleanup() override;
};

}  // namespace plindex
