/*
 * Uncovers the scene by having startFade() take a colour from alpha 1 to 0, and keeps the returned
 * shape so that cleanup() can take it off the layer.
 */
#include "engine/graphics/transitions/FadeInTransition.h"

#include "core/Registry.h"
#include "platform/display/Shape.h"

namespace plindex {

FadeInTransition::FadeInTransition(double duration, const core::Value& color)
    : Transition(duration), color(color.isNull() ? int(0xFF000000u) : color.toInt()) {
    direction = core::Value(IN);
}

void FadeInTransition::start() {
    rect = startFade(color, 1.0, 0.0);
}

void FadeInTransition::cleanup() {
    removeFromLayer(rect);
}

VOSTRIK_REGISTER(FadeInTransition, "com.plindex.graphics.transitions.FadeInTransition",
                 "com.plindex.graphics.transitions.Transition") {
    // A missing duration becomes 0 and a missing colour null, which the constructor turns into
    // opaque black.
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         return std::make_shared<FadeInTransition>(a.size() > 0 ? a[0].toFloat() : 0.0,
                                                   a.size() > 1 ? a[1] : core::Value());
     }, 2)
        .field("color", &FadeInTransition::color)
        .field("rect", &FadeInTransition::rect);
}

}  // namespace plindex
