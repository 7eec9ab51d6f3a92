#include "engine/graphics/transitions/FadeInTransition.h"

#include "engine/EngineServices.h"

namespace plindex {

FadeInTransition::FadeInTransition(double duration, const core::Value& color)
    : Transition(duration), color(color.isNull() ? int(0xFF000000u) : color.toInt()) {
    direction = core::Value(IN);
}

void FadeInTransition::start() {
    active = true;
    core::Ref<core::Object> self = shared_from_this();
    rect = services::coverScreen(color, 1.0);
    services::tween(
        duration, [this, rect = rect](double progress) { services::setAlpha(rect.get(), 1.0 - progress); },
        [self, this] { stop(); });
}

void FadeInTransition::cleanup() {
    if (!rect) return;
    services::removeFromTransitionLayer(rect.get());
    rect = nullptr;
}

VOSTRIK_REGISTER(FadeInTransition, "com.plindex.graphics.transitions.FadeInTransition",
                 "com.plindex.graphics.transitions.Transition") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         return std::make_shared<FadeInTransition>(a.size() > 0 ? a[0].toFloat() : 0.0,
                                                   a.size() > 1 ? a[1] : core::Value());
     }).field("color", &FadeInTransition::color);
}

}  // namespace plindex
