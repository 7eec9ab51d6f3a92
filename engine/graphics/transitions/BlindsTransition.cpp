/*
 * Covers or uncovers the scene with evenly spaced vertical bars of one colour. The constructor
 * derives the begin and end bar widths from the direction, start() builds the shape and tweens
 * blindWidth between them, and draw() repaints the bars from the current blindWidth. cleanup()
 * takes the shape off the layer. The count limit is applied on construction and again through a
 * FieldCheck specialisation, because numBlinds is also a registered field.
 */
#include "engine/graphics/transitions/BlindsTransition.h"

#include "core/Log.h"
#include "core/Registry.h"

#include <stdexcept>
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

BlindsTransition::BlindsTransition(const std::string& dir, double duration, const core::Value& count, int color)
    : Transition(duration), color(color), numBlinds(count.isNull() ? 10 : count.toInt()) {
    // The count is checked before slot() uses it. The widths are computed once here, so a later
    // change of numBlinds moves the slots that draw() works out but not these widths.
    checkCount(numBlinds);
    direction = core::Value(dir);
    if (dir == IN) {
        beginBlindWidth = slot();
    } else if (dir == OUT) {
        endBlindWidth = slot();
    } else {
        core::log("BlindsTransition", 0, "Invalid transition direction: " + dir);
        complete = true;
    }
}

void BlindsTransition::checkCount(int count) {
    if (count > MAX_BLINDS)
        throw std::out_of_range(std::to_string(count) + " blinds are too many (at most " +
                                std::to_string(MAX_BLINDS) + ")");
}

double BlindsTransition::slot() const {
    // No blinds, no slots: nothing to divide.
    return numBlinds > 0 ? screenW() / numBlinds : 0;
}

void BlindsTransition::start() {
    active = true;
    blindRect = std::make_shared<platform::Rectangle>(0, 0, beginBlindWidth, screenH());
    blindWidth = beginBlindWidth;
    rect = std::make_shared<platform::Shape>();
    graphics = rect->graphicsRef();
    // Gives the shape its cover before it joins the layer, so it is not empty ahead of the first
    // draw().
    if (direction.toText() == IN) cover(*graphics, color);
    addToLayer(rect);
    tweenTo(shared_from_this(), {{"blindWidth", endBlindWidth}});
}

void BlindsTransition::draw(const core::Value&) {
    if (!graphics || !blindRect) return;  // not started (a script may have given the graphics)
    graphics->clear();
    graphics->beginFill(uint32_t(color) & 0xFFFFFFu);
    double s = slot();
    blindRect->x = 0;
    blindRect->width = blindWidth;
    // Pins each bar to the right edge of its slot; out bars stay at the left edge. With 80-pixel
    // slots and blindWidth 20, the in bars begin at 60, 140, 220 and so on.
    if (direction.toText() == IN) blindRect->x += s - blindWidth;
    for (int i = 0; i < numBlinds; ++i) {
        graphics->drawRect(blindRect->x, blindRect->y, blindRect->width, blindRect->height);
        blindRect->x += s;
    }
    graphics->endFill();
}

void BlindsTransition::cleanup() {
    removeFromLayer(rect);
}

}  // namespace plindex

template <>
struct core::FieldCheck<plindex::BlindsTransition> {
    static void check(const plindex::BlindsTransition& t) { plindex::BlindsTransition::checkCount(t.numBlinds); }
};

namespace plindex {

VOSTRIK_REGISTER(BlindsTransition, "com.plindex.graphics.transitions.BlindsTransition",
                 "com.plindex.graphics.transitions.Transition") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         // Missing arguments become null values. The count is passed on as a Value so that the
         // constructor can tell null (10 blinds) from 0 (none).
         auto arg = [&](size_t i) { return i < a.size() ? a[i] : core::Value(); };
         return std::make_shared<BlindsTransition>(arg(0).isNull() ? std::string() : arg(0).toText(),
                                                   arg(1).toFloat(), arg(2), arg(3).toInt());
     }, 4)
        .field("color", &BlindsTransition::color)
        .field("numBlinds", &BlindsTransition::numBlinds)
        .field("blindWidth", &BlindsTransition::blindWidth)
        .field("beginBlindWidth", &BlindsTransition::beginBlindWidth)
        .field("endBlindWidth", &BlindsTransition::endBlindWidth)
        .field("blindRect", &BlindsTransition::blindRect)
        .field("rect", &BlindsTransition::rect)
        .field("graphics", &BlindsTransition::graphics);
}

}  // namespace plindex
