/*
 * Fades out a picture of the old display object: start() draws it into a bitmap and tweens the
 * alpha of the shape that shows it, so no draw() override is needed.
 */
#include "engine/graphics/transitions/CrossfadeTransition.h"

#include "core/Registry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

namespace plindex {

CrossfadeTransition::CrossfadeTransition(core::Ref<platform::DisplayObject> img, double duration)
    : Transition(duration), oldImg(std::move(img)) {}

void CrossfadeTransition::start() {
    active = true;
    bitmap = screenImage();
    // Without an old image the bitmap stays as screenImage() gave it.
    if (oldImg) bitmap->draw(*oldImg);
    rect = std::make_shared<platform::Shape>();
    platform::Graphics& g = rect->graphics();
    g.beginBitmapFill(bitmap);
    g.drawRect(0, 0, screenW(), screenH());
    g.endFill();
    addToLayer(rect);
    tweenTo(rect, {{"alpha", 0.0}});
}

void CrossfadeTransition::cleanup() {
    // Releases this transition's hold on the old object; if started again after this, it has no
    // old image to draw.
    oldImg = nullptr;
    bitmap = nullptr;
    removeFromLayer(rect);
}

VOSTRIK_REGISTER(CrossfadeTransition, "com.plindex.graphics.transitions.CrossfadeTransition",
                 "com.plindex.graphics.transitions.Transition") {
    c.constructor<core::Ref<platform::DisplayObject>, double>()
        .field("oldImg", &CrossfadeTransition::oldImg)
        .field("bitmap", &CrossfadeTransition::bitmap)
        .field("rect", &CrossfadeTransition::rect);
}

}  // namespace plindex
