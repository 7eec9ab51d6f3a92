/*
 * Shows the scene through a centred rectangle on a solid colour. The direction decides which pair
 * of sizes is the full screen: the end pair for in, the begin pair for out. start() captures the
 * scene into rectangleImg and tweens width and height together, draw() repaints the colour and the
 * window from them, and cleanup() removes the shape and drops the capture.
 */
#include "engine/graphics/transitions/RectangleTransition.h"

#include "core/Log.h"
#include "core/Registry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

namespace plindex {

RectangleTransition::RectangleTransition(const std::string& dir, double duration, int color)
    : Transition(duration), color(color) {
    direction = core::Value(dir);
    int wi = core::truncToInt(screenW()), hi = core::truncToInt(screenH());
    if (dir == IN) {
        endWidth = wi, endHeight = hi;
    } else if (dir == OUT) {
        beginWidth = wi, beginHeight = hi;
    } else {
        core::log("RectangleTransition", 0, "Invalid transition direction: " + dir);
        // Marks the transition finished at once, since neither pair of sizes was set.
        complete = true;
    }
}

void RectangleTransition::start() {
    // The begin sizes are copied here and not in the constructor, so changes made to them before
    // the start still count.
    width = beginWidth;
    height = beginHeight;
    active = true;
    rectangleImg = screenImage();
    captureScene(startCapture(), rectangleImg);
    rect = std::make_shared<platform::Shape>();
    graphics = rect->graphicsRef();
    if (direction.toText() == IN) cover(*graphics, color);
    addToLayer(rect);
    tweenTo(shared_from_this(), {{"width", endWidth}, {"height", endHeight}});
}

void RectangleTransition::draw(const core::Value&) {
    if (!graphics) return;
    graphics->clear();
    cover(*graphics, color);
    graphics->beginBitmapFill(rectangleImg);
    // Splits the leftover space evenly on both sides. On an 800 by 600 screen a 200 by 150 window
    // lands at (300, 225).
    graphics->drawRect((screenW() - width) * 0.5, (screenH() - height) * 0.5, width, height);
    graphics->endFill();
}

void RectangleTransition::cleanup() {
    removeFromLayer(rect);
    dropCapture();
}

VOSTRIK_REGISTER(RectangleTransition, "com.plindex.graphics.transitions.RectangleTransition",
                 "com.plindex.graphics.transitions.Transition") {
    c.constructor<std::string, double, int>()
        .field("rectangleImg", &RectangleTransition::rectangleImg)
        .field("graphics", &RectangleTransition::graphics)
        .field("color", &RectangleTransition::color)
        .field("width", &RectangleTransition::width)
        .field("height", &RectangleTransition::height)
        .field("beginWidth", &RectangleTransition::beginWidth)
        .field("endWidth", &RectangleTransition::endWidth)
        .field("beginHeight", &RectangleTransition::beginHeight)
        .field("endHeight", &RectangleTransition::endHeight)
        .field("rect", &RectangleTransition::rect);
}

}  // namespace plindex
