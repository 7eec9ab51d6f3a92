/*
 * Keeps a pointer to the last presented list instead of a copy, so a screenshot rasterizes that
 * list as it stands at the time of the call. Full screen swaps nothing but the reported size.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>

#include "platform/app/WindowSettings.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Rasterizer.h"

namespace platform {

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::open(const WindowSettings& settings, std::string& error) {
    // A refused size leaves the stored window size as it was.
    if (settings.width <= 0 || settings.height <= 0) {
        error = "the window size must be positive";
        return false;
    }
    windowW_ = settings.width;
    windowH_ = settings.height;
    return true;
}

void HeadlessBackend::present(const RenderList& frame) {
    last_ = &frame;
    ++presented_;
}

void HeadlessBackend::sleepUntil(double ms) {
    clock_ = std::max(clock_, ms);
}

void HeadlessBackend::setFullScreen(bool on, int& w, int& h) {
    fullScreen_ = on;
    w = on ? screenW_ : windowW_;
    h = on ? screenH_ : windowH_;
}

void HeadlessBackend::screenResolution(int& w, int& h) {
    w = screenW_;
    h = screenH_;
}

std::shared_ptr<BitmapData> HeadlessBackend::screenshot() {
    const RenderList& last = lastFrame();
    // A list zero pixels wide or high still gives an image of at least one pixel, filled opaque
    // black before the list is drawn.
    auto img =
        std::make_shared<BitmapData>(std::max(1, last.width), std::max(1, last.height), false, 0xFF000000u);
    Rasterizer::draw(last, *img);
    return img;
}

}  // namespace platform
