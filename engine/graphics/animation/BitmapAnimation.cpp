/*
 * Shows an animation by copying one frame at a time from a sheet image into a small bitmap of its
 * own. The inherited clock picks `frameIndex`, `updateBitmap` turns it into a column and row of
 * the sheet and refreshes the bitmap, and `draw` and `getCurrentImage` use the bitmap as it was
 * last refreshed. After the clock raises `needsUpdate`, `updateBitmap` therefore has to run before
 * the new frame can be seen.
 */
#include "engine/graphics/animation/BitmapAnimation.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/graphics/G.h"
#include "engine/models/actor/Animation.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

namespace {
// Lets the constructor measure a missing sheet as 0 wide instead of failing.
int sheetWidth(const core::Ref<platform::BitmapData>& s) {
    return s ? s->width() : 0;
}
int sheetHeight(const core::Ref<platform::BitmapData>& s) {
    return s ? s->height() : 0;
}
}  // namespace

// The base bitmap is made first, so the frame size is worked out there from the arguments, before
// any member is set. A sheet of 128 x 64 with 4 columns and 2 rows gives frames of 32 x 32. The
// bitmap is at least 1 x 1, while `frameWidth` and `frameHeight` can be 0 for a missing or tiny
// sheet.
BitmapAnimation::BitmapAnimation(core::Ref<platform::BitmapData> sheetImage, int frames, int columns, int rows,
                                 Durations frameDurations, bool loops, core::Ref<Animation> clockModel)
    : platform::Bitmap(std::make_shared<platform::BitmapData>(
          std::max(1, sheetWidth(sheetImage) / std::max(1, columns)),
          std::max(1, sheetHeight(sheetImage) / std::max(1, rows)))) {
    model = std::move(clockModel);
    // At least 1, since the lines below and `updateBitmap` divide by it.
    across = std::max(1, columns);
    down = std::max(1, rows);
    frameWidth = sheetWidth(sheetImage) / across;
    frameHeight = sheetHeight(sheetImage) / down;
    // Half a frame to the left, so the bitmap is centred on its parent's origin: 128 pixels in 4
    // columns give -16 times SCALE. The division is in doubles, so an odd frame width keeps its
    // half pixel.
    x = -double(sheetWidth(sheetImage)) / (2.0 * across) * Engine::SCALE;
    y = -double(sheetHeight(sheetImage)) / (2.0 * down) * Engine::SCALE;
    timer = 0;
    looping = loops;
    frameIndex = 0;
    // Moved only here, because the lines above still measure `sheetImage`.
    sheet = std::move(sheetImage);
    durations = std::move(frameDurations);
    individualDurations = false;
    numFrames = frames;
    smoothing = ProjectSettings::antialias;
    region = std::make_shared<platform::Rectangle>(0, 0, frameWidth * Engine::SCALE, frameHeight * Engine::SCALE);
    pt = std::make_shared<platform::Point>(0, 0);
    finished = numFrames <= 1;
    // Comes last, as it needs the sheet, the region and the point; the first frame is thus ready
    // without waiting for the clock.
    updateBitmap();
}

void BitmapAnimation::updateBitmap() {
    // In doubles: the frame size and index are fields a script may write (`across` stays >= 1).
    region->x = double(frameWidth) * (frameIndex % across);
    // Frames are counted along the rows: with 4 across and frames of 32 x 32, frame 5 is column 1,
    // row 1, at (32, 32).
    region->y = double(frameHeight) * (frameIndex / across);
    // Cleared first, so that where the copy brings no pixels, or there is no sheet, nothing of the
    // previous frame remains.
    bitmapData->fillRect(platform::Rectangle(0, 0, bitmapData->width(), bitmapData->height()), 0);
    if (sheet) bitmapData->copyPixels(*sheet, *region, *pt, false);
    needsUpdate = false;
}

// `updateBitmap` refreshes the same image object each time, so the context can keep one tile sheet
// for the whole animation.
void BitmapAnimation::draw(G& g, double px, double py, double angle, double) {
    // The frame is an image like any other: the context's own alpha is its opacity.
    g.drawImage(bitmapData, px, py, angle);
}

}  // namespace plindex

/// By name, the sheet keeps at least one column and one row (frames are found by dividing by
/// them) and the durations are numbers.
template <>
struct core::FieldCheck<plindex::BitmapAnimation> {
    static void check(const plindex::BitmapAnimation& a) {
        plindex::FrameClock::checkDurations(a.durations);
        if (a.across < 1 || a.down < 1)
            throw std::out_of_range("the sheet has at least one column and one row, not " + std::to_string(a.across) +
                                    " x " + std::to_string(a.down));
    }
};

namespace plindex {

VOSTRIK_REGISTER(BitmapAnimation, "com.plindex.graphics.BitmapAnimation", "platform.display.Bitmap") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         // Arguments left out read as empty values instead of running past the span.
         auto arg = [&a](size_t i) { return i < a.size() ? a[i] : core::Value(); };
         FrameClock::Durations durations;
         durations.assign(arg(4));  // the array itself: it stays shared until the animation changes it
         // The order is sheet, frames, columns, rows, durations, looping, model.
         return std::make_shared<BitmapAnimation>(arg(0).as<platform::BitmapData>(), arg(1).toInt(), arg(2).toInt(),
                                                  arg(3).toInt(), durations, arg(5).toBool(), arg(6).as<Animation>());
     }, 7)
        .field("model", &BitmapAnimation::model)
        .field("durations", &BitmapAnimation::durations)
        .method<&BitmapAnimation::draw>("draw")
        .methodOf<&frameDurationsOf<BitmapAnimation>>("getFrameDurations")
        .field("frameIndex", &BitmapAnimation::frameIndex)
        .field("looping", &BitmapAnimation::looping)
        .field("timer", &BitmapAnimation::timer)
        .field("sheet", &BitmapAnimation::sheet)
        .field("individualDurations", &BitmapAnimation::individualDurations)
        .field("numFrames", &BitmapAnimation::numFrames)
        .field("across", &BitmapAnimation::across)
        .field("down", &BitmapAnimation::down)
        .field("frameWidth", &BitmapAnimation::frameWidth)
        .field("frameHeight", &BitmapAnimation::frameHeight)
        .field("region", &BitmapAnimation::region)
        .field("pt", &BitmapAnimation::pt)
        .field("finished", &BitmapAnimation::finished)
        .field("needsUpdate", &BitmapAnimation::needsUpdate)
        .method<&BitmapAnimation::update>("update")
        .method<&BitmapAnimation::getCurrentFrame>("getCurrentFrame")
        .method<&BitmapAnimation::getNumFrames>("getNumFrames")
        .method<&BitmapAnimation::setFrame>("setFrame")
        .method<&BitmapAnimation::isFinished>("isFinished")
        .method<&BitmapAnimation::needsBitmapUpdate>("needsBitmapUpdate")
        .method<&BitmapAnimation::reset>("reset")
        .method<&BitmapAnimation::updateBitmap>("updateBitmap")
        .method<&BitmapAnimation::setFrameDurations>("setFrameDurations")
        .method<&BitmapAnimation::setFrameDuration>("setFrameDuration")
        .method<&BitmapAnimation::getCurrentImage>("getCurrentImage");
}

}  // namespace plindex
