/*
 * Loads an image background's frames, one per duration, and tiles each to cover the screen when
 * repeating is on. Loading passes every image through `img`, which `drawRepeated` replaces by its
 * tiled copy, and then leaves `img` on the first frame. Unloading swaps in a tiny placeholder and
 * drops the cached images under the same keys.
 */
#include "engine/models/background/ImageBackground.h"

#include <algorithm>

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

ImageBackground::ImageBackground(int ID, int atlasID, std::string name, std::vector<int> durations,
                                 double parallaxX, double parallaxY, bool repeats)
    : Resource(ID, std::move(name), atlasID),
      durations(durations),
      parallaxX(parallaxX),
      parallaxY(parallaxY),
      repeats(repeats) {
    currTime = 0;
    currFrame = 0;
    // Comes after the durations and the repeat flag are set, since loading reads both. During
    // construction this call runs this class's version, even when a subclass is being built.
    if (isAtlasActive()) loadGraphics();
    repeated = false;
}

std::string ImageBackground::frameKey(int i) const {
    return std::to_string(ID) + "-" + std::to_string(i) + ".png";
}

void ImageBackground::loadGraphics() {
    auto data = Data::get();
    // No durations means a still image, which is frame 0: ID 7 then loads under the key "7-0.png".
    int n = durations.empty() ? 1 : int(durations.size());
    std::vector<std::shared_ptr<platform::BitmapData>> images;
    for (int i = 0; i < n; ++i)
        images.push_back(
            data->getGraphicAsset(frameKey(i), Data::graphicPath("background-" + std::to_string(ID) + "-" +
                                                                 std::to_string(i) + ".png"))
                .as<platform::BitmapData>());
    frames.clear();
    for (auto& image : images) {
        if (repeats && image) {
            // `drawRepeated` takes its source from `img` and leaves its result there, so each
            // image is lent to it in turn.
            img = image;
            drawRepeated(core::Value(), int(Engine::screenWidth * Engine::SCALE),
                         int(Engine::screenHeight * Engine::SCALE));
            frames.push_back(img);
        } else {
            // A missing image is filed as null too, which keeps frame numbers in step with the
            // durations.
            frames.push_back(image);
        }
    }
    img = frames.empty() ? nullptr : frames[0];
}

void ImageBackground::unloadGraphics() {
    // One blank pixel stands in for every frame, so the frame list keeps one entry per duration.
    img = std::make_shared<platform::BitmapData>(1, 1);
    currFrame = 0;
    repeated = false;
    frames.clear();
    for (size_t i = 0; i < durations.size(); ++i) frames.push_back(img);
    auto& assets = Data::get()->resourceAssets;
    // Mirrors the loading rule: frame 0 was cached even without durations.
    if (durations.empty())
        assets->remove(frameKey(0));
    else
        for (size_t i = 0; i < durations.size(); ++i) assets->remove(frameKey(int(i)));
}

void ImageBackground::drawRepeated(core::Value, int screenWidth, int screenHeight) {
    if (!img) return;
    int w = img->width(), h = img->height();
    if (w >= screenWidth && h >= screenHeight) {
        repeated = true;
        return;
    }
    if (w <= 0 || h <= 0) return;  // nothing to tile
    // The screen size comes from the caller: rounded up to whole images in a wide type.
    long long sw = screenWidth, sh = screenHeight;
    // For a screen of 640 and an image of 200 this gives 640 + 200 - 40 = 800. An exact multiple
    // gains a whole extra image: 600 also becomes 800.
    if (sw > w) sw = sw + w - (sw % w);
    if (sh > h) sh = sh + h - (sh % h);
    // The inner maximum keeps the full image on a side where it is already larger than the screen;
    // the cap then bounds the bitmap's memory.
    const int nw = int(std::min<long long>(std::max<long long>(sw, w), MAX_REPEATED_SIDE)),
              nh = int(std::min<long long>(std::max<long long>(sh, h), MAX_REPEATED_SIDE));
    auto out = std::make_shared<platform::BitmapData>(nw, nh);
    platform::Rectangle all(0, 0, w, h);
    // The second test in each loop stops at the bitmap's edge: at 800 wide with images of 200,
    // columns 0 to 3 are drawn and column 4 is not.
    for (int r = 0; r <= sh / h && r * h < nh; ++r)
        for (int c = 0; c <= sw / w && c * w < nw; ++c)
            out->copyPixels(*img, all, platform::Point(c * w, r * h), false);
    img = out;
    repeated = true;
}

VOSTRIK_REGISTER(ImageBackground, "com.plindex.models.background.ImageBackground",
                 "com.plindex.models.Resource") {
    c.implements("com.plindex.models.Background");
    c.constructor<int, int, std::string, std::vector<int>, double, double, bool>()
        .field("currFrame", &ImageBackground::currFrame)
        .field("currTime", &ImageBackground::currTime)
        .field("img", &ImageBackground::img)
        .field("parallaxX", &ImageBackground::parallaxX)
        .field("parallaxY", &ImageBackground::parallaxY)
        .field("repeats", &ImageBackground::repeats)
        .field("repeated", &ImageBackground::repeated)
        .field("durations", &ImageBackground::durations)
        .field("frames", &ImageBackground::frames)
        .method<&ImageBackground::update>("update")
        .method<&ImageBackground::draw>("draw")
        .method<&ImageBackground::drawRepeated>("drawRepeated");
}

}  // namespace plindex
