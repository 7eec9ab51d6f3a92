/*
 * Fills the given area with one colour, or leaves the drawing surface untouched when the colour is
 * the transparent marker.
 */
#include "engine/models/background/ColorBackground.h"

#include "core/Registry.h"
#include "platform/display/Graphics.h"

namespace plindex {

ColorBackground::ColorBackground(int bgColor)
    : Resource(0, "Color Background", -1), bgColor(bgColor == WHITE ? 0xFFFFFF : bgColor) {}

void ColorBackground::draw(platform::Graphics& g, int, int, int width, int height) {
    // Returns before the clear, so earlier drawing stays. Without this test, -2 would convert to
    // 0xFFFFFFFE and be painted as a colour.
    if (bgColor == TRANSPARENT) return;
    g.clear();
    g.beginFill(uint32_t(bgColor), 1);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

VOSTRIK_REGISTER(ColorBackground, "com.plindex.models.background.ColorBackground",
                 "com.plindex.models.Resource") {
    c.implements("com.plindex.models.Background");
    c.constructor<int>()
        .field("bgColor", &ColorBackground::bgColor)
        .method<&ColorBackground::update>("update")
        .method<&ColorBackground::draw>("draw")
        .constant("WHITE", ColorBackground::WHITE)
        .constant("TRANSPARENT", ColorBackground::TRANSPARENT);
}

}  // namespace plindex
