#include "engine/models/background/ColorBackground.h"

#include <cmath>

#include "core/Array.h"
#include "engine/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/background/GradientBackground.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/background/ScrollingBackground.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

ColorBackground::ColorBackground(int bgColor)
    : Resource(0, "Color Background", -1), bgColor(bgColor == WHITE ? 0xFFFFFF : bgColor) {}

void ColorBackground::draw(platform::Graphics& g, int, int, int width, int height) {
    if (bgColor == TRANSPARENT) return;
    g.clear();
    g.beginFill(uint32_t(bgColor), 1);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

GradientBackground::GradientBackground(int topColor, int bottomColor)
    : Resource(0, "Gradient Background", -1), topColor(topColor), bottomColor(bottomColor) {}

void GradientBackground::draw(platform::Graphics& g, int, int, int width, int height) {
    // The gradient box: width x height turned a quarter turn, so it runs from top to bottom.
    const double r = M_PI * 0.5;
    platform::Matrix m(std::cos(r) * width / 1638.4, std::sin(r) * width / 1638.4, -std::sin(r) * height / 1638.4,
                       std::cos(r) * height / 1638.4, width / 2.0, height / 2.0);
    g.clear();
    g.beginGradientFill(platform::GradientType::Linear, {uint32_t(topColor), uint32_t(bottomColor)}, {100, 100}, {0, 255},
                        m);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

ImageBackground::ImageBackground(int ID, int atlasID, std::string name, std::vector<int> durations, double parallaxX,
                                 double parallaxY, bool repeats)
    : Resource(ID, std::move(name), atlasID),
      durations(std::move(durations)),
      parallaxX(parallaxX),
      parallaxY(parallaxY),
      repeats(repeats) {
    currTime = 0;
    currFrame = 0;
    if (isAtlasActive()) loadGraphics();
    repeated = false;
}

std::string ImageBackground::frameKey(int i) const { return std::to_string(ID) + "-" + std::to_string(i) + ".png"; }

void ImageBackground::loadGraphics() {
    auto data = Data::get();
    int n = durations.empty() ? 1 : int(durations.size());
    std::vector<std::shared_ptr<platform::BitmapData>> images;
    for (int i = 0; i < n; ++i)
        images.push_back(data->getGraphicAsset(frameKey(i), "assets/graphics/" + Engine::IMG_BASE + "/background-" +
                                                                std::to_string(ID) + "-" + std::to_string(i) + ".png")
                             .as<platform::BitmapData>());
    frames.clear();
    for (auto& image : images) {
        if (repeats && image) {
            img = image;
            drawRepeated(core::Value(), int(Engine::screenWidth * Engine::SCALE), int(Engine::screenHeight * Engine::SCALE));
            frames.push_back(img);
        } else {
            frames.push_back(image);
        }
    }
    img = frames.empty() ? nullptr : frames[0];
}

void ImageBackground::unloadGraphics() {
    img = std::make_shared<platform::BitmapData>(1, 1);
    currFrame = 0;
    repeated = false;
    frames.assign(durations.size(), img);
    auto& assets = Data::get()->resourceAssets;
    if (durations.empty()) assets->remove(frameKey(0));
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
    if (screenWidth > w) screenWidth = screenWidth + w - (screenWidth % w);
    if (screenHeight > h) screenHeight = screenHeight + h - (screenHeight % h);
    int nw = std::min(std::max(screenWidth, w), MAX_REPEATED_SIDE), nh = std::min(std::max(screenHeight, h), MAX_REPEATED_SIDE);
    auto out = std::make_shared<platform::BitmapData>(nw, nh);
    platform::Rectangle all(0, 0, w, h);
    for (int r = 0; r <= screenHeight / h && r * h < nh; ++r)
        for (int c = 0; c <= screenWidth / w && c * w < nw; ++c) out->copyPixels(*img, all, platform::Point(c * w, r * h), false);
    img = out;
    repeated = true;
}

ScrollingBackground::ScrollingBackground(int ID, int atlasID, std::string name, std::vector<int> durations,
                                         double parallaxX, double parallaxY, bool repeats, double xVelocity,
                                         double yVelocity)
    : ImageBackground(ID, atlasID, std::move(name), std::move(durations), parallaxX, parallaxY, repeats),
      xVelocity(xVelocity),
      yVelocity(yVelocity) {}

namespace {
core::Value intArray(const std::vector<int>& v) {
    auto a = core::Array::make();
    for (int i : v) a->push(i);
    return core::Value(a);
}
}  // namespace

VOSTRIK_REGISTER(ColorBackground, "com.plindex.models.background.ColorBackground", "com.plindex.models.Resource") {
    static int white = ColorBackground::WHITE, transparent = ColorBackground::TRANSPARENT;
    c.constructor<int>()
        .field("bgColor", &ColorBackground::bgColor)
        .staticField("WHITE", &white, false)
        .staticField("TRANSPARENT", &transparent, false);
}

VOSTRIK_REGISTER(GradientBackground, "com.plindex.models.background.GradientBackground",
                 "com.plindex.models.Resource") {
    c.constructor<int, int>().field("topColor", &GradientBackground::topColor).field("bottomColor", &GradientBackground::bottomColor);
}

VOSTRIK_REGISTER(ImageBackground, "com.plindex.models.background.ImageBackground", "com.plindex.models.Resource") {
    c.field("currFrame", &ImageBackground::currFrame)
        .field("currTime", &ImageBackground::currTime)
        .field("img", &ImageBackground::img)
        .field("parallaxX", &ImageBackground::parallaxX)
        .field("parallaxY", &ImageBackground::parallaxY)
        .field("repeats", &ImageBackground::repeats)
        .field("repeated", &ImageBackground::repeated)
        .custom(
            "durations", [](ImageBackground& b) { return intArray(b.durations); }, nullptr)
        .custom(
            "frames",
            [](ImageBackground& b) {
                auto a = core::Array::make();
                for (auto& f : b.frames) a->push(core::Value(f));
                return core::Value(a);
            },
            nullptr)
        .method<&ImageBackground::drawRepeated>("drawRepeated");
}

VOSTRIK_REGISTER(ScrollingBackground, "com.plindex.models.background.ScrollingBackground",
                 "com.plindex.models.background.ImageBackground") {
    c.field("xVelocity", &ScrollingBackground::xVelocity).field("yVelocity", &ScrollingBackground::yVelocity);
}

}  // namespace plindex
