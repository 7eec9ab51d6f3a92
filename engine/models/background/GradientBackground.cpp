/*
 * Paints the given area with a two-colour linear gradient, clearing earlier drawing first. The
 * colours are read at each draw, so a change made by name shows the next time it is drawn.
 */
#include "engine/models/background/GradientBackground.h"

#include <cmath>

#include "core/Registry.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"

namespace plindex {

GradientBackground::GradientBackground(int topColor, int bottomColor)
    : Resource(0, "Gradient Background", -1), topColor(topColor), bottomColor(bottomColor) {}

void GradientBackground::draw(platform::Graphics& g, int, int, int width, int height) {
    // The gradient box turned a quarter turn, so it runs from top to bottom.
    platform::Matrix m;
    // The rotation is in radians: half of pi is the quarter turn. Unrotated, the gradient would
    // run from left to right.
    m.createGradientBox(width, height, M_PI * 0.5, 0, 0);
    g.clear();
    // Position 0 takes the top colour and 255, the far end, the bottom colour.
    g.beginGradientFill(platform::GradientType::Linear, {uint32_t(topColor), uint32_t(bottomColor)},
                        {100, 100}, {0, 255}, m);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

VOSTRIK_REGISTER(GradientBackground, "com.plindex.models.background.GradientBackground",
                 "com.plindex.models.Resource") {
    c.implements("com.plindex.models.Background");
    c.constructor<int, int>()
        .field("topColor", &GradientBackground::topColor)
        .field("bottomColor", &GradientBackground::bottomColor)
        .method<&GradientBackground::update>("update")
        .method<&GradientBackground::draw>("draw");
}

}  // namespace plindex
