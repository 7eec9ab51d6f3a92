/*
 * Fills or uncovers the screen with discs that grow from randomly shifted grid positions. start()
 * sizes the grid from the bubble count and the screen's shape, stores the centres in
 * bubblePositions and tweens radius up from 0; draw() then repaints the discs at the current
 * radius. The in direction also captures the scene into drawBitmap, with which its discs are
 * filled, while the out direction needs only the colour. cleanup() removes the shape and drops the
 * capture.
 */
#include "engine/graphics/transitions/BubblesTransition.h"

#include <cmath>

#include "core/Registry.h"

#include <stdexcept>
#include "core/Shared.h"
#include "engine/core/Engine.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

BubblesTransition::BubblesTransition(const std::string& dir, double duration, const core::Value& count,
                                     const core::Value& c)
    : Transition(duration),
      color(c.isNull() ? int(0xFF000000u) : c.toInt()),
      numBubbles(count.isNull() ? 50 : count.toInt()) {
    checkCount(numBubbles);
    direction = core::Value(dir);
}

void BubblesTransition::checkCount(int count) {
    if (count > MAX_BUBBLES)
        throw std::out_of_range(std::to_string(count) + " bubbles are too many (at most " +
                                std::to_string(MAX_BUBBLES) + ")");
}

void BubblesTransition::start() {
    active = true;
    rect = std::make_shared<platform::Shape>();
    graphics = rect->graphicsRef();
    screenWidth = core::truncToInt(screenW());
    screenHeight = core::truncToInt(screenH());
    bool in = direction.toText() == IN;
    if (in) {
        graphics->beginFill(uint32_t(color) & 0xFFFFFFu);
        graphics->drawRect(0, 0, screenWidth, screenHeight);
        graphics->endFill();
    }
    drawBitmap = screenImage();
    // Only the in discs show the scene, so out leaves drawBitmap without a capture.
    if (in) captureScene(startCapture(), drawBitmap);

    bubblePositions.clear();
    int rows = 0, columns = 0;
    double cell = 0;
    if (screenWidth > 0 && screenHeight > 0 && numBubbles > 0) {
        double aspect = double(screenWidth) / screenHeight;
        // Solves rows * (rows * aspect) = numBubbles for square cells. On a 900 by 600 screen with
        // 50 bubbles, aspect is 1.5, sqrt(33.3) truncates to 5 rows and 7.5 to 7 columns. Rounding
        // both down keeps the grid, here 35 bubbles, from exceeding the count.
        rows = core::truncToInt(std::sqrt(numBubbles / aspect));
        columns = core::truncToInt(rows * aspect);
    }
    // Too few bubbles for one row (or no screen): an empty grid, not a division by zero.
    if (rows > 0 && columns > 0) {
        cell = double(screenHeight) / rows;
        // Columns were rounded down, so this is 0 or negative, and half of it becomes a left
        // margin. In the 900 by 600 case cell is 120, 7 * 120 - 900 = -60 and x0 is 30.
        int xOverflow = core::truncToInt(columns * cell - screenWidth);
        int yOverflow = core::truncToInt(rows * cell - screenHeight);
        double x0 = -xOverflow * 0.5, y = -yOverflow * 0.5;
        auto rnd = [] { return Engine::random ? Engine::random() : 0.5; };
        for (int r = 0; r < rows; ++r, y += cell) {
            double x = x0;
            for (int col = 0; col < columns; ++col, x += cell) {
                // Shifts the centre from the cell's top left corner by whole pixels. With cell
                // 120, random values from 0 up to but not including 1 give 0 to 120; the 0.5
                // fallback gives floor(60.5) = 60, the middle.
                int dx = core::truncToInt(std::floor(rnd() * (cell + 1)));
                int dy = core::truncToInt(std::floor(rnd() * (cell + 1)));
                bubblePositions.push_back(std::make_shared<platform::Point>(x + dx, y + dy));
            }
        }
    }
    beginRadius = 0;
    // A radius of the cell's diagonal covers the whole cell from any centre within it: 120 gives
    // 169.7, rounded up to 170. An empty grid leaves cell and this radius at 0.
    endRadius = std::ceil(std::hypot(cell, cell));
    radius = beginRadius;
    addToLayer(rect);
    tweenTo(shared_from_this(), {{"radius", endRadius}});
}

void BubblesTransition::draw(const core::Value&) {
    if (!graphics) return;
    graphics->clear();
    std::string dir = direction.toText();
    if (dir == IN) {
        graphics->beginFill(uint32_t(color) & 0xFFFFFFu);
        graphics->drawRect(0, 0, screenWidth, screenHeight);
        graphics->endFill();
        for (const auto& p : bubblePositions) {
            if (!p) continue;  // a script put something else there
            // The discs overlap as they grow, so each gets a fill of its own.
            graphics->beginBitmapFill(drawBitmap);
            graphics->drawCircle(p->x, p->y, radius);
            graphics->endFill();
        }
    } else if (dir == OUT) {
        for (const auto& p : bubblePositions) {
            if (!p) continue;
            graphics->beginFill(uint32_t(color) & 0xFFFFFFu);
            graphics->drawCircle(p->x, p->y, radius);
            graphics->endFill();
        }
    }
}

void BubblesTransition::cleanup() {
    removeFromLayer(rect);
    dropCapture();
}

}  // namespace plindex

template <>
struct core::FieldCheck<plindex::BubblesTransition> {
    static void check(const plindex::BubblesTransition& t) { plindex::BubblesTransition::checkCount(t.numBubbles); }
};

namespace plindex {

VOSTRIK_REGISTER(BubblesTransition, "com.plindex.graphics.transitions.BubblesTransition",
                 "com.plindex.graphics.transitions.Transition") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         // Count and colour are passed on as values, so a null or missing one reaches the
         // constructor and selects its default.
         auto arg = [&](size_t i) { return i < a.size() ? a[i] : core::Value(); };
         return std::make_shared<BubblesTransition>(arg(0).isNull() ? std::string() : arg(0).toText(),
                                                    arg(1).toFloat(), arg(2), arg(3));
     }, 4)
        .field("color", &BubblesTransition::color)
        .field("bubblePositions", &BubblesTransition::bubblePositions)
        .field("numBubbles", &BubblesTransition::numBubbles)
        .field("radius", &BubblesTransition::radius)
        .field("beginRadius", &BubblesTransition::beginRadius)
        .field("endRadius", &BubblesTransition::endRadius)
        .field("rect", &BubblesTransition::rect)
        .field("graphics", &BubblesTransition::graphics)
        .field("drawBitmap", &BubblesTransition::drawBitmap)
        .field("bubbleRect", &BubblesTransition::bubbleRect)
        .field("screenWidth", &BubblesTransition::screenWidth)
        .field("screenHeight", &BubblesTransition::screenHeight);
}

}  // namespace plindex
