/*
 * Hides the scene by having startFade() bring a colour from alpha 0 to 1, with the returned shape
 * held in rect for cleanup() to remove from the layer.
 */
#include "engine/graphics/transitions/FadeOutTransition.h"

#include "core/Registry.h"
#include "platform/display/Shape.h"

namespace plindex {

FadeOutTransition::FadeOutTransition(double duration, const core::Value& color)
    : Transition(duration), color(color.isNull() ? int(0xFF000000u) : color.toInt()) {
    direction = core::Value(IN);
}

void FadeOutTransition::start() {
    rect = startFade(color, 0.0, 1.0);
}

void FadeOutTransition::cleanup() {
    removeFromLayer(rect);
}

VOSTRIK_REGISTER(FadeOutTransition, "com.plindex.graphics.transitions.FadeOutTransition",
                 "com.plindex.graphics.transitions.Transition") {
    // Both arguments may be left out: the duration is then 0, and the colour a null that the
    // constructor reads as opaque black.
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         return std::make_shared<FadeOutTransition>(a.size() > 0 ? a[0].toFloat() : 0.0,
                                                    a.size() > 1 ? a[1] : core::Value());
     }, 2)
        .field("color", &FadeOutTransition::color)
        .field("rect", &FadeOutTransition::rect);
}

}  // namespace plindex
