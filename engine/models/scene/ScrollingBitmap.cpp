/*
 * Moves a background image, and its eight neighbours when it repeats, as the camera and the drift
 * require. Each `update` works out `xPos` and `yPos` from the camera offset, the accumulated drift
 * or both, and `resetPositions` then applies them to the bitmaps. Drift is kept apart in `xP` and
 * `yP`, so fractions of a pixel add up between steps while the drawn offset is floored.
 */
#include "engine/models/scene/ScrollingBitmap.h"

#include <cmath>

#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

namespace plindex {

// A null image is accepted and counts as size 0. The neighbours are created here or not at all,
// since nothing later makes them.
ScrollingBitmap::ScrollingBitmap(std::shared_ptr<platform::BitmapData> image, double dx, double dy, double px,
                                 double py, int backgroundID, bool repeats)
    : xVelocity(dx),
      yVelocity(dy),
      parallaxX(px),
      parallaxY(py),
      backgroundID(backgroundID),
      repeats(repeats) {
    image1 = std::make_shared<platform::Bitmap>(image);
    addChild(image1);
    cacheWidth = image ? image->width() : 0;
    cacheHeight = image ? image->height() : 0;
    if (repeats)
        for (auto* copy : {&image2, &image3, &image4, &image5, &image6, &image7, &image8, &image9}) {
            *copy = std::make_shared<platform::Bitmap>(image);
            addChild(*copy);
        }
    // Both flags are derived once; a velocity or factor changed later does not switch its movement
    // on by itself.
    scrolling = dx != 0 || dy != 0;
    parallax = px != 0 || py != 0;
    resetPositions();
}

// Parallax works even while stopped, whereas drift needs `running`. With both active, the drift is
// added on top of the camera position.
void ScrollingBitmap::update(double x, double y, double) {
    bool reposition = false;
    if (parallax) {
        xPos = core::truncToInt(parallaxX * x);
        yPos = core::truncToInt(parallaxY * y);
        reposition = true;
    } else if (running) {
        // Starts from zero because the drift is added below; keeping the old position would count
        // it twice.
        xPos = yPos = 0;
    } else {
        xPos = xP;
        yPos = yP;
    }
    if (scrolling && running) {
        // With a velocity of 5 and a scale of 2, one step adds 5 / 10 * 2 = 1 drawn pixel.
        xP += xVelocity / 10 * Engine::SCALE;
        yP += yVelocity / 10 * Engine::SCALE;
        if (repeats) {
            // At a width of 640 a drift of -640 is still kept, and the first value beyond it
            // starts again from 0.
            if (xP < -cacheWidth || xP > cacheWidth) xP = 0;
            if (yP < -cacheHeight || yP > cacheHeight) yP = 0;
        }
        // Floor rounds towards negative infinity, so a drift of -0.5 already shows as -1.
        xPos += std::floor(xP);
        yPos += std::floor(yP);
        curStep += 1;
        if (curStep >= 1) {
            // Keeps just the fraction: from 0 the counter reaches 1 and returns to 0, so each
            // drifting step repositions.
            curStep -= std::floor(curStep);
            reposition = true;
        }
    }
    if (reposition) resetPositions();
}

// Can also be called alone after `xPos` or `yPos` was changed, as it depends on no other step of
// `update`.
void ScrollingBitmap::resetPositions() {
    const auto& data = image1->bitmapData;
    // Measured again on each call, because the bitmap may have been given another image since.
    cacheWidth = data ? data->width() : 0;
    cacheHeight = data ? data->height() : 0;
    if (repeats) {
        // `fmod` keeps the sign, so -700 at a width of 640 becomes -60. The check for a positive
        // size avoids a remainder by zero, which would give NaN.
        if (cacheWidth > 0 && xPos < -cacheWidth) xPos = std::fmod(xPos, cacheWidth);
        if (cacheHeight > 0 && yPos < -cacheHeight) yPos = std::fmod(yPos, cacheHeight);
    }
    image1->x = xPos;
    image1->y = yPos;
    if (!repeats) return;
    const double w = cacheWidth, h = cacheHeight;
    // Holds a reference to the member pointer, so the table pairs each copy with its offset in
    // image sizes without sharing ownership again.
    struct Place {
        core::Ref<platform::Bitmap>& copy;
        double dx, dy;
    } places[] = {{image4, -w, -h}, {image5, 0, -h}, {image6, w, -h}, {image2, -w, 0}, {image3, w, 0},
                  {image7, -w, h},  {image8, 0, h},  {image9, w, h}};
    for (auto& p : places) {
        // Copies are made with a repeating background; a flag turned on by name finds none.
        if (!p.copy) continue;
        p.copy->x = xPos + p.dx;
        p.copy->y = yPos + p.dy;
    }
}

// Swaps the pixels without moving anything; the cached size follows at the next `resetPositions`.
void ScrollingBitmap::showImage(const std::shared_ptr<platform::BitmapData>& image) {
    image1->bitmapData = image;
    if (repeats)
        for (auto* copy : {&image2, &image3, &image4, &image5, &image6, &image7, &image8, &image9})
            if (*copy) (*copy)->bitmapData = image;
}

VOSTRIK_REGISTER(ScrollingBitmap, "com.plindex.models.scene.ScrollingBitmap", "platform.display.Sprite") {
    c.constructor<std::shared_ptr<platform::BitmapData>, double, double, double, double, int, bool>({0, 0, 0, true})
        .field("image1", &ScrollingBitmap::image1)
        .field("image2", &ScrollingBitmap::image2)
        .field("image3", &ScrollingBitmap::image3)
        .field("image4", &ScrollingBitmap::image4)
        .field("image5", &ScrollingBitmap::image5)
        .field("image6", &ScrollingBitmap::image6)
        .field("image7", &ScrollingBitmap::image7)
        .field("image8", &ScrollingBitmap::image8)
        .field("image9", &ScrollingBitmap::image9)
        .field("speed", &ScrollingBitmap::speed)
        .field("cacheWidth", &ScrollingBitmap::cacheWidth)
        .field("cacheHeight", &ScrollingBitmap::cacheHeight)
        .field("curStep", &ScrollingBitmap::curStep)
        .field("running", &ScrollingBitmap::running)
        .field("parallax", &ScrollingBitmap::parallax)
        .field("scrolling", &ScrollingBitmap::scrolling)
        .field("xP", &ScrollingBitmap::xP)
        .field("yP", &ScrollingBitmap::yP)
        .field("xPos", &ScrollingBitmap::xPos)
        .field("yPos", &ScrollingBitmap::yPos)
        .field("xVelocity", &ScrollingBitmap::xVelocity)
        .field("yVelocity", &ScrollingBitmap::yVelocity)
        .field("parallaxX", &ScrollingBitmap::parallaxX)
        .field("parallaxY", &ScrollingBitmap::parallaxY)
        .field("backgroundID", &ScrollingBitmap::backgroundID)
        .field("repeats", &ScrollingBitmap::repeats)
        .method<&ScrollingBitmap::update>("update")
        .method<&ScrollingBitmap::resetPositions>("resetPositions")
        .method<&ScrollingBitmap::start>("start")
        .method<&ScrollingBitmap::stop>("stop");
}

}  // namespace plindex
