/*
 * Supplies what scene transitions share: the size of the game area, access to the engine's
 * transition layer, the per-frame capture, solid fades and tweens. A subclass's start() builds its
 * shapes with these helpers and passes the animated object to tweenTo(), whose completion calls
 * stop() and so sets `complete`. The registrations at the end expose the state and the life-cycle
 * methods by name, and a field check limits what `direction` may hold.
 */
#include "engine/graphics/transitions/Transition.h"
#include "core/Registry.h"

#include <stdexcept>

#include "core/Closure.h"
#include "engine/core/Engine.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/ImageCapture.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

namespace plindex {

Transition::Transition(double duration) : duration(duration) {
    if (duration == 0) complete = true;
}

double Transition::screenW() {
    return Engine::screenWidth * Engine::SCALE;
}

double Transition::screenH() {
    return Engine::screenHeight * Engine::SCALE;
}

// Without an engine or a transition layer the object is quietly left off, and the caller is not
// told.
void Transition::addToLayer(const core::Ref<platform::DisplayObject>& obj) {
    if (Engine::engine && Engine::engine->transitionLayer) Engine::engine->transitionLayer->addChild(obj);
}

// The parent is handed a shared pointer made from `obj`, so a shared pointer must already own the
// object. An object without a parent is left alone.
void Transition::detach(platform::DisplayObject& obj) {
    if (obj.parent()) obj.parent()->removeChild(std::static_pointer_cast<platform::DisplayObject>(obj.shared_from_this()));
}

void Transition::cover(platform::Graphics& g, int color) {
    // The mask drops the top byte: 0xFF336699, a negative int, fills as 0x336699.
    g.beginFill(uint32_t(color) & 0xFFFFFFu);
    g.drawRect(0, 0, screenW(), screenH());
    g.endFill();
}

void Transition::dropCapture() {
    removeFromLayer(capture);
}

// An earlier capture is dropped first, so a transition started again does not leave two on the
// layer.
platform::ImageCapture& Transition::startCapture() {
    dropCapture();
    capture = std::make_shared<platform::ImageCapture>();
    addToLayer(capture);
    return *capture;
}

void Transition::captureScene(platform::ImageCapture& c, const std::shared_ptr<platform::BitmapData>& into) {
    // With no engine there are no layers to draw, so `c` gets no steps.
    if (!Engine::engine) return;
    c.add(into, Engine::engine->colorLayer);
    c.add(into, Engine::engine->layerStack.master);
}

std::shared_ptr<platform::BitmapData> Transition::screenImage() {
    // A side of 320.7 is cut to 320, and one below a pixel is raised to 1 so that the image never
    // has a zero size.
    return std::make_shared<platform::BitmapData>(std::max(1, core::truncToInt(screenW())),
                                                  std::max(1, core::truncToInt(screenH())));
}

core::Ref<platform::Shape> Transition::startFade(int color, double from, double to) {
    active = true;
    auto shape = std::make_shared<platform::Shape>();
    // Alpha is set before the shape joins the layer, so it never shows at its default alpha.
    shape->alpha = from;
    cover(shape->graphics(), color);
    addToLayer(shape);
    tweenTo(shape, {{"alpha", to}});
    return shape;
}

void Transition::tweenTo(const core::Ref<core::Object>& target,
                         const std::vector<std::pair<std::string, double>>& ends) {
    // shared_from_this() works only once a shared pointer owns the transition, so a constructor
    // must not call tweenTo().
    auto self = std::static_pointer_cast<Transition>(shared_from_this());
    platform::Tweener::shared()
        .to(target, duration, ends)
        ->onComplete(core::Value(core::Closure::bind<&Transition::stop>(self)));
}

}  // namespace plindex

/// By name, a transition's direction is a word (or a number, or null): a list, map, function or
/// object there could hold the transition itself and keep it alive forever.
template <>
struct core::FieldCheck<plindex::Transition> {
    static void check(const plindex::Transition& t) {
        // The second test lets strings through, whatever their text: the words in the message are
        // not compared here. Null and numbers pass the first test.
        if (t.direction.isReference() && !t.direction.isString())
            throw std::invalid_argument(
                "takes \"in\", \"out\", \"through\" or null, not a list, map, function or object");
    }
};

namespace plindex {

// The protected helpers are not registered, so only C++ subclasses can use them.
VOSTRIK_REGISTER(Transition, "com.plindex.graphics.transitions.Transition", "") {
    c.constructor<double>()
        .field("duration", &Transition::duration)
        .field("direction", &Transition::direction)
        .field("active", &Transition::active)
        .field("complete", &Transition::complete)
        .staticField("IN", &Transition::IN, false)
        .staticField("OUT", &Transition::OUT, false)
        .staticField("THROUGH", &Transition::THROUGH, false)
        .method<&Transition::start>("start")
        .method<&Transition::reset>("reset")
        .method<&Transition::stop>("stop")
        .method<&Transition::deactivate>("deactivate")
        .method<&Transition::cleanup>("cleanup")
        .method<&Transition::isActive>("isActive")
        .method<&Transition::isComplete>("isComplete")
        .method<&Transition::update>("update")
        .method<&Transition::draw>("draw")
        .method<&Transition::getDuration>("getDuration");
}

}  // namespace plindex
