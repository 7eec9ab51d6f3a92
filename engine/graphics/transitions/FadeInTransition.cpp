#include "engine/graphics/transitions/FadeInTransition.h"

#include "core/Closure.h"
#include "engine/core/Engine.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

namespace plindex {

FadeInTransition::FadeInTransition(double duration, const core::Value& color)
    : Transition(duration), color(color.isNull() ? int(0xFF000000u) : color.toInt()) {
    direction = core::Value(IN);
}

void FadeInTransition::start() {
    active = true;
    rect = std::make_shared<platform::Shape>();
    platform::Graphics& g = rect->graphics();
    g.beginFill(uint32_t(color) & 0xFFFFFFu);
    g.drawRect(0, 0, Engine::screenWidth * Engine::SCALE, Engine::screenHeight * Engine::SCALE);
    g.endFill();
    if (Engine::engine && Engine::engine->transitionLayer) Engine::engine->transitionLayer->addChild(rect);
    auto self = std::static_pointer_cast<FadeInTransition>(shared_from_this());
    platform::Tweener::shared()
        .to(rect, duration, {{"alpha", 0.0}})
        ->onComplete(core::Value(core::Closure::bind<&Transition::stop>(self)));
}

void FadeInTransition::cleanup() {
    if (!rect) return;
    if (rect->parent()) rect->parent()->removeChild(rect);
    rect = nullptr;
}

VOSTRIK_REGISTER(FadeInTransition, "com.plindex.graphics.transitions.FadeInTransition",
                 "com.plindex.graphics.transitions.Transition") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         return std::make_shared<FadeInTransition>(a.size() > 0 ? a[0].toFloat() : 0.0,
                                                   a.size() > 1 ? a[1] : core::Value());
     })
        .field("color", &FadeInTransition::color)
        .field("rect", &FadeInTransition::rect);
}

}  // namespace plindex
