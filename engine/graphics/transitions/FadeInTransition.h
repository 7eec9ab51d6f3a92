#pragma once
#include "engine/graphics/transitions/Transition.h"

namespace platform {
class Shape;
}

namespace plindex {

/// Fades a full-screen colour out over the scene: the scene appears from behind the colour.
class FadeInTransition : public Transition {
    VOSTRIK_CLASS(FadeInTransition)
    /// `duration` in seconds; a null colour is opaque black.
    explicit FadeInTransition(double duration, const core::Value& color = core::Value());

    int color = 0;
    core::Ref<platform::Shape> rect;

    void start() override;
    void cleanup() override;
};

}  // namespace plindex
