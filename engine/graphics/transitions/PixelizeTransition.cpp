#include "engine/graphics/transitions/PixelizeTransition.h"

#include <cmath>

#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/ImageCapture.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

PixelizeTransition::PixelizeTransition(double duration, int begin, int end)
    : Transition(duration), pixelSize(begin), beginPixelSize(begin), endPixelSize(end) {}

void PixelizeTransition::start() {
    active = true;
    rect = std::make_shared<platform::Shape>();
    graphics = rect->graphicsRef();
    srcImg = screenImage();
    pixelRect = std::make_shared<platform::Rectangle>(0, 0, 0, 0);
    sampler = std::make_shared<platform::Shape>();
    blocks = nullptr;
    startCapture().visible = false;
    addToLayer(rect);
    tweenTo(shared_from_this(), {{"pixelSize", endPixelSize}});
}

void PixelizeTransition::draw(const core::Value&) {
    if (!graphics || !capture) return;
    // At size 1 the shape keeps what it last showed; the pictures stop with it.
    capture->visible = false;
    if (pixelSize == 1) return;
    graphics->clear();
    // A size of 0 or less gives no blocks.
    if (pixelSize <= 0) return;
    double w = screenW(), h = screenH(), size = pixelSize;
    c = int(std::ceil(w / size));
    r = int(std::ceil(h / size));
    xOverflow = core::truncToInt(size * c - w);
    yOverflow = core::truncToInt(size * r - h);
    pixelRect->setTo(-xOverflow * 0.5, -yOverflow * 0.5, size, size);
    halfSize = core::truncToInt(size * 0.5);
    if (c <= 0 || r <= 0) return;
    if (!blocks || blocks->width() != c || blocks->height() != r) {
        blocks = std::make_shared<platform::BitmapData>(c, r, false, 0xFF000000u);
        capture->clearSteps();
        if (Engine::engine) capture->add(srcImg, Engine::engine->layerStack.master);
        capture->add(blocks, sampler);
    }
    capture->visible = true;
    // Block (i, j) is sampled at whole pixel (sx + i * size, sy + j * size): the grid's overhang
    // is less than a block, so the first sample is never left of or above the image. The fill
    // maps the centre of pixel (i, j) of `blocks` onto the centre of that pixel of `srcImg`,
    // which nearest sampling reads exactly.
    const int sx = core::truncToInt(pixelRect->x + halfSize), sy = core::truncToInt(pixelRect->y + halfSize);
    const platform::Matrix toBlocks(1 / size, 0, 0, 1 / size, -(sx + 0.5 - 0.5 * size) / size,
                                    -(sy + 0.5 - 0.5 * size) / size);
    platform::Graphics& s = sampler->graphics();
    s.clear();
    s.beginBitmapFill(srcImg, &toBlocks, false, false);
    s.drawRect(0, 0, c, r);
    s.endFill();
    platform::Matrix m(size, 0, 0, size, pixelRect->x, pixelRect->y);
    graphics->beginBitmapFill(blocks, &m, false, false);
    graphics->drawRect(pixelRect->x, pixelRect->y, c * size, r * size);
    graphics->endFill();
}

void PixelizeTransition::cleanup() {
    removeFromLayer(rect);
    dropCapture();
}

VOSTRIK_REGISTER(PixelizeTransition, "com.plindex.graphics.transitions.PixelizeTransition",
                 "com.plindex.graphics.transitions.Transition") {
    c.constructor<double, int, int>()
        .field("pixelSize", &PixelizeTransition::pixelSize)
        .field("beginPixelSize", &PixelizeTransition::beginPixelSize)
        .field("endPixelSize", &PixelizeTransition::endPixelSize)
        .field("rect", &PixelizeTransition::rect)
        .field("graphics", &PixelizeTransition::graphics)
        .field("srcImg", &PixelizeTransition::srcImg)
        .field("c", &PixelizeTransition::c)
        .field("r", &PixelizeTransition::r)
        .field("xOverflow", &PixelizeTransition::xOverflow)
        .field("yOverflow", &PixelizeTransition::yOverflow)
        .field("pixelRect", &PixelizeTransition::pixelRect)
        .field("halfSize", &PixelizeTransition::halfSize);
}

}  // namespace plindex
