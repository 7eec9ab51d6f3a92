/*
 * Moves a still picture of the scene off the screen while the live scene follows it edge to edge.
 * The constructor turns the direction word into two numbers per axis: where the live picture's
 * matrix starts and where the still's matrix ends. start() takes the still, sets up the capture
 * that redraws the live scene and launches one tween on each matrix; draw() then paints the
 * combined picture. Until start() has run, draw() has no shape to paint on.
 */
#include "engine/graphics/transitions/SlideTransition.h"

#include "core/Log.h"
#include "core/Registry.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/ImageCapture.h"
#include "platform/display/Shape.h"
#include "platform/geom/Matrix.h"

namespace plindex {

// The word names the side the live scene comes from, not the way things move. With a height of
// 480, "up" starts the live scene at ty -480 and sends the still to ty 480, so both travel down.
// Halfway they stand at -240 and 240 and still share an edge.
SlideTransition::SlideTransition(core::Ref<platform::DisplayObject> spr, core::Ref<platform::DisplayObject> col,
                                 double duration, const std::string& dir)
    : Transition(duration),
      sceneSpr(std::move(spr)),
      sceneCol(std::move(col)),
      oldSceneMatrix(std::make_shared<platform::Matrix>()),
      newSceneMatrix(std::make_shared<platform::Matrix>()) {
    double w = screenW(), h = screenH();
    if (dir == SLIDE_UP) {
        newSceneMatrix->ty = -h;
        ty = h;
    } else if (dir == SLIDE_DOWN) {
        newSceneMatrix->ty = h;
        ty = -h;
    } else if (dir == SLIDE_LEFT) {
        newSceneMatrix->tx = -w;
        tx = w;
    } else if (dir == SLIDE_RIGHT) {
        newSceneMatrix->tx = w;
        tx = -w;
    } else {
        core::log("SlideTransition", 0, "Invalid slide direction: " + dir);
        complete = true;
    }
}

void SlideTransition::start() {
    active = true;
    oldBitmap = screenImage();
    // Background first, so that the scene's layers are painted over it.
    if (sceneCol) oldBitmap->draw(*sceneCol);
    if (sceneSpr) oldBitmap->draw(*sceneSpr);
    newBitmap = screenImage();
    drawBitmap = screenImage();
    // Each frame: the live scene into newBitmap, then both pictures, each through its matrix,
    // into drawBitmap.
    platform::ImageCapture& c = startCapture();
    c.add(newBitmap, sceneCol);
    c.add(newBitmap, sceneSpr);
    c.add(drawBitmap, std::make_shared<platform::Bitmap>(newBitmap, platform::PixelSnapping::Never), newSceneMatrix);
    c.add(drawBitmap, std::make_shared<platform::Bitmap>(oldBitmap, platform::PixelSnapping::Never), oldSceneMatrix);
    rect = std::make_shared<platform::Shape>();
    graphics = rect->graphicsRef();
    // Shows the still until the first draw() swaps in the combined picture.
    graphics->beginBitmapFill(oldBitmap);
    graphics->drawRect(0, 0, screenW(), screenH());
    graphics->endFill();
    addToLayer(rect);
    // Both tweens last `duration`, which keeps the two pictures adjoining. Each one ends by
    // calling stop(), and the second call only sets `complete` again.
    tweenTo(oldSceneMatrix, {{"tx", tx}, {"ty", ty}});
    tweenTo(newSceneMatrix, {{"tx", 0.0}, {"ty", 0.0}});
}

void SlideTransition::draw(const core::Value&) {
    if (!graphics) return;
    // Without this the fills of earlier frames would pile up in the shape.
    graphics->clear();
    graphics->beginBitmapFill(drawBitmap);
    graphics->drawRect(0, 0, screenW(), screenH());
    graphics->endFill();
}

// The two removals skip null references, so this also works on a transition that was never
// started.
void SlideTransition::cleanup() {
    sceneSpr = nullptr;
    removeFromLayer(rect);
    dropCapture();
}

VOSTRIK_REGISTER(SlideTransition, "com.plindex.graphics.transitions.SlideTransition",
                 "com.plindex.graphics.transitions.Transition") {
    c.constructor<core::Ref<platform::DisplayObject>, core::Ref<platform::DisplayObject>, double, std::string>()
        .field("sceneSpr", &SlideTransition::sceneSpr)
        .field("sceneCol", &SlideTransition::sceneCol)
        .field("oldBitmap", &SlideTransition::oldBitmap)
        .field("newBitmap", &SlideTransition::newBitmap)
        .field("drawBitmap", &SlideTransition::drawBitmap)
        .field("graphics", &SlideTransition::graphics)
        .field("oldSceneMatrix", &SlideTransition::oldSceneMatrix)
        .field("newSceneMatrix", &SlideTransition::newSceneMatrix)
        .field("tx", &SlideTransition::tx)
        .field("ty", &SlideTransition::ty)
        .field("rect", &SlideTransition::rect)
        .staticField("SLIDE_UP", &SlideTransition::SLIDE_UP)
        .staticField("SLIDE_DOWN", &SlideTransition::SLIDE_DOWN)
        .staticField("SLIDE_LEFT", &SlideTransition::SLIDE_LEFT)
        .staticField("SLIDE_RIGHT", &SlideTransition::SLIDE_RIGHT);
}

}  // namespace plindex
