#include "engine/graphics/G.h"

#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"

namespace plindex {

G::G() : scaleX(Engine::SCALE), scaleY(Engine::SCALE) {}

void G::resetGraphicsSettings() {
    alpha = 1.0;
    strokeSize = 0;
    fillColor = 0;
    strokeColor = 0;
    font = defaultFont;
}

VOSTRIK_REGISTER(G, "com.plindex.graphics.G", "") {
    c.constructor<>()
        .field("graphics", &G::graphics)
        .field("canvas", &G::canvas)
        .field("x", &G::x)
        .field("y", &G::y)
        .field("scaleX", &G::scaleX)
        .field("scaleY", &G::scaleY)
        .field("alpha", &G::alpha)
        .field("strokeSize", &G::strokeSize)
        .field("fillColor", &G::fillColor)
        .field("strokeColor", &G::strokeColor)
        .field("font", &G::font)
        .field("defaultFont", &G::defaultFont)
        .field("drawActor", &G::drawActor)
        .field("actor", &G::actor)
        .method<&G::resetGraphicsSettings>("resetGraphicsSettings");
}

}  // namespace plindex
