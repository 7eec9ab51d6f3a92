/*
 * Shows the scene through a circle that grows from or shrinks to the screen's centre, on a solid
 * colour. The constructor picks the two radii by direction, start() captures the scene into
 * circleImg and tweens radius, and draw() repaints the colour and then the circle filled with that
 * picture. cleanup() takes the shape away and drops the capture.
 */
#include "engine/graphics/transitions/CircleTransition.h"

#include <cmath>

#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

namespace plindex {

namespace {
double centreX() { return Engine::screenWidthHalf * Engine::SCALE; }
double centreY() { return Engine::screenHeightHalf * Engine::SCALE; }
}  // namespace

CircleTransition::CircleTransition(const std::string& dir, double duration, const core::Value& c)
    : Transition(duration), color(c.isNull() ? int(0xFF000000u) : c.toInt()) {
    direction = core::Value(dir);
    // Half the screen's diagonal, so the full circle reaches the corners; rounded up since the
    // radii are whole numbers. An 800 by 600 screen in root pixels gives hypot(400, 300) = 500.
    int r = int(std::ceil(std::hypot(centreX(), centreY())));
    if (dir == IN)
        endRadius = r;
    else if (dir == OUT)
        beginRadius = r;
}

void CircleTransition::start() {
    active = true;
    s = std::make_shared<platform::Shape>();
    circleImg = screenImage();
    captureScene(startCapture(), circleImg);
    radius = beginRadius;
    if (direction.toText() == IN) cover(s->graphics(), color);
    addToLayer(s);
    tweenTo(shared_from_this(), {{"radius", endRadius}});
}

void CircleTransition::draw(const core::Value&) {
    if (!s) return;
    platform::Graphics& g = s->graphics();
    g.clear();
    // The colour goes down first and the window on top. The picture's fill takes no account of the
    // radius, so the scene does not scale with the circle.
    cover(g, color);
    g.beginBitmapFill(circleImg);
    g.drawCircle(centreX(), centreY(), radius);
    g.endFill();
}

void CircleTransition::cleanup() {
    removeFromLayer(s);
    dropCapture();
}

VOSTRIK_REGISTER(CircleTransition, "com.plindex.graphics.transitions.CircleTransition",
                 "com.plindex.graphics.transitions.Transition") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         auto arg = [&](size_t i) { return i < a.size() ? a[i] : core::Value(); };
         return std::make_shared<CircleTransition>(arg(0).isNull() ? std::string() : arg(0).toText(),
                                                   arg(1).toFloat(), arg(2));
     }, 3)
        .field("color", &CircleTransition::color)
        .field("radius", &CircleTransition::radius)
        .field("beginRadius", &CircleTransition::beginRadius)
        .field("endRadius", &CircleTransition::endRadius)
        .field("circleImg", &CircleTransition::circleImg)
        .field("s", &CircleTransition::s);
}

}  // namespace plindex
