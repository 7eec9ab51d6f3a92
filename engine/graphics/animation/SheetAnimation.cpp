/*
 * Shows an animation by drawing one tile of a tile sheet, in two ways. `updateBitmap` redraws the
 * sprite's own graphics with tint or blending, while `draw` stamps the current frame straight into
 * a drawing context with an angle and an opacity. Both write their tile record into the same
 * `data` array, so each fills in the entries it relies on before drawing. The inherited clock
 * supplies `frameIndex`, which serves directly as the tile number.
 */
#include "engine/graphics/animation/SheetAnimation.h"

#include <cmath>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/Value.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/graphics/G.h"
#include "engine/models/actor/Animation.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"

namespace plindex {

// There is no frame count to pass: it is the number of durations, so an empty list means no frames
// and a clock that never moves on by itself.
SheetAnimation::SheetAnimation(core::Ref<platform::Tilesheet> sheet, Durations frameDurations, int width,
                               int height, bool loops, core::Ref<Animation> clockModel) {
    model = std::move(clockModel);
    // Half the frame to the left and up, so the sprite is centred on its parent's origin: a width
    // of 32 gives -16 times SCALE.
    x = width * -0.5 * Engine::SCALE;
    y = height * -0.5 * Engine::SCALE;
    looping = loops;
    frameWidth = width;
    frameHeight = height;
    tilesheet = std::move(sheet);
    durations = std::move(frameDurations);
    // Read from the member, as the argument has been moved from.
    numFrames = int(durations.size());
    data = core::ArrayOf<double>{0, 0, 0};
    // Has to follow the setting of `tilesheet` and `data`, both of which it uses.
    updateBitmap();
}

// Builds a record of six values: position (0, 0) in the sprite's own space, the tile, then red,
// green and blue factors.
void SheetAnimation::updateBitmap() {
    // Entries are written in place, the array growing as needed; entries past them stay.
    data.set(0, 0);
    data.set(1, 0);
    data.set(2, frameIndex);
    int flags = platform::Tilesheet::TILE_RGB;
    // Tint and blending exclude each other: `blendName` is looked at only without a tint.
    if (tint) {
        data.set(3, redValue);
        data.set(4, greenValue);
        data.set(5, blueValue);
    } else {
        // Factors of 1 leave the colours as they are. The three entries are still written, because
        // the RGB flag makes them part of the record. A blend name other than the three below
        // draws normally.
        for (size_t i : {3, 4, 5}) data.set(i, 1.0);
        if (blendName == "ADD")
            flags |= platform::Tilesheet::TILE_BLEND_ADD;
        else if (blendName == "MULTIPLY")
            flags |= platform::Tilesheet::TILE_BLEND_MULTIPLY;
        else if (blendName == "SCREEN")
            flags |= platform::Tilesheet::TILE_BLEND_SCREEN;
    }
    // Without this, each new frame would be drawn on top of the earlier ones.
    graphics().clear();
    if (tilesheet) tilesheet->drawTileArray(graphics(), *data.shared(), ProjectSettings::antialias, flags);
    needsUpdate = false;
}

// Goes to the context's `graphics`, not its canvas, and takes position and opacity from the
// arguments alone: the context's origin, scale, camera and alpha play no part, nor do tint and
// blending. Frame 3 at (100, 50), unturned and opaque, gives 100, 50, 3, 0, 1.
void SheetAnimation::draw(G& g, double px, double py, double angle, double alpha) {
    if (!tilesheet || !g.graphics) return;
    data.set(0, px);
    data.set(1, py);
    data.set(2, frameIndex);
    data.set(3, angle);
    data.set(4, alpha);
    // Rotation and alpha make a record of five values; the sixth entry, left by updateBitmap,
    // stays in place as an incomplete record, which the batch skips.
    tilesheet->drawTileArray(*g.graphics, *data.shared(), ProjectSettings::antialias,
                         platform::Tilesheet::TILE_ROTATION | platform::Tilesheet::TILE_ALPHA);
}

// Builds a new image on each call, so the caller may change it without touching the animation.
std::shared_ptr<platform::BitmapData> SheetAnimation::getCurrentImage() {
    // The size follows the scale, which a script may write: any number converts.
    const int w = core::truncToInt(width());
    const int h = core::truncToInt(height());
    // At least 1 x 1, even when the sprite has no size, and filled with a fully transparent
    // colour.
    auto image = std::make_shared<platform::BitmapData>(std::max(w, 1), std::max(h, 1), true, 0x00FFFFFFu);
    // Without a sheet image or a positive `framesAcross` the result stays blank; the test also
    // keeps the divisions below from dividing by zero.
    if (tilesheet && tilesheet->image() && framesAcross > 0) {
        // In doubles: the frame index and the frames across are fields a script may write.
        const platform::Rectangle source(double(w) * (frameIndex % framesAcross),
                                         double(h) * (frameIndex / framesAcross), w, h);
        image->copyPixels(*tilesheet->image(), source, platform::Point(0, 0), false);
    }
    return image;
}

// The whole sheet with all its frames, shared and not copied; null without a tile sheet.
std::shared_ptr<platform::BitmapData> SheetAnimation::getBitmap() {
    return tilesheet ? tilesheet->image() : nullptr;
}

}  // namespace plindex

/// By name, the durations are numbers.
template <>
struct core::FieldCheck<plindex::SheetAnimation> {
    static void check(const plindex::SheetAnimation& a) { plindex::FrameClock::checkDurations(a.durations); }
};

namespace plindex {

VOSTRIK_REGISTER(SheetAnimation, "com.plindex.graphics.SheetAnimation", "platform.display.Sprite") {
    c.factory(
        [](std::span<const core::Value> a) -> core::Ref<core::Object> {
            // Arguments left out read as empty values instead of running past the span.
            auto arg = [&a](size_t i) { return i < a.size() ? a[i] : core::Value(); };
            FrameClock::Durations durations;
            durations.assign(arg(1));  // the array itself: it stays shared until the animation changes it
            // The order is tile sheet, durations, width, height, looping, model. `framesAcross` is
            // not among them and the constructor does not set it, so a script that wants
            // `getCurrentImage` to show a frame needs that field above 0.
            return std::make_shared<SheetAnimation>(arg(0).as<platform::Tilesheet>(), durations, arg(2).toInt(),
                                                    arg(3).toInt(), arg(4).toBool(), arg(5).as<Animation>());
        },
        6);
    // The fields can be written between any two calls, which is why the drawing methods test
    // `tilesheet` each time.
    c.field("tint", &SheetAnimation::tint)
        .field("redValue", &SheetAnimation::redValue)
        .field("greenValue", &SheetAnimation::greenValue)
        .field("blueValue", &SheetAnimation::blueValue)
        .field("blendName", &SheetAnimation::blendName)
        .field("frameIndex", &SheetAnimation::frameIndex)
        .field("looping", &SheetAnimation::looping)
        .field("timer", &SheetAnimation::timer)
        .field("finished", &SheetAnimation::finished)
        .field("needsUpdate", &SheetAnimation::needsUpdate)
        .field("framesAcross", &SheetAnimation::framesAcross)
        .field("frameWidth", &SheetAnimation::frameWidth)
        .field("frameHeight", &SheetAnimation::frameHeight)
        .field("tilesheet", &SheetAnimation::tilesheet)
        .field("durations", &SheetAnimation::durations)
        .field("individualDurations", &SheetAnimation::individualDurations)
        .field("numFrames", &SheetAnimation::numFrames)
        .field("model", &SheetAnimation::model)
        .field("data", &SheetAnimation::data)
        .method<&SheetAnimation::draw>("draw")
        .methodOf<&frameDurationsOf<SheetAnimation>>("getFrameDurations")
        .method<&SheetAnimation::update>("update")
        .method<&SheetAnimation::getCurrentFrame>("getCurrentFrame")
        .method<&SheetAnimation::getNumFrames>("getNumFrames")
        .method<&SheetAnimation::setFrame>("setFrame")
        .method<&SheetAnimation::isFinished>("isFinished")
        .method<&SheetAnimation::needsBitmapUpdate>("needsBitmapUpdate")
        .method<&SheetAnimation::reset>("reset")
        .method<&SheetAnimation::updateBitmap>("updateBitmap")
        .method<&SheetAnimation::setFrameDurations>("setFrameDurations")
        .method<&SheetAnimation::setFrameDuration>("setFrameDuration")
        .method<&SheetAnimation::getCurrentImage>("getCurrentImage")
        .method<&SheetAnimation::getBitmap>("getBitmap");
}

}  // namespace plindex
