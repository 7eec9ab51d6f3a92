/*
 * Measures frame rate and resident memory and draws both as small filled squares on the sprite's
 * own graphics. Joining the stage subscribes tick to enter-frame, and leaving it unsubscribes.
 * tick counts frames over windows of at least a second and calls redraw, which rebuilds the shapes
 * only when the text differs.
 */
#include "platform/app/FrameStats.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "core/Registry.h"
#include "platform/app/Application.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"

namespace platform {

namespace {

// 3 x 5 glyphs, one row per 3 bits (top row first).
struct Glyph {
    char c;
    unsigned short rows[5];
};
// Bit value 4 is the left column, 2 the middle and 1 the right: the third row of 'F' is 6, which
// lights the left and middle.
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'F', {7, 4, 6, 4, 4}}, {'P', {7, 5, 7, 4, 4}},
    {'S', {7, 4, 7, 1, 7}}, {'M', {5, 7, 7, 5, 5}}, {'E', {7, 4, 6, 4, 7}}, {'B', {6, 5, 6, 5, 6}},
    {':', {0, 2, 0, 2, 0}}, {'.', {0, 0, 0, 0, 2}},
};
constexpr int kPixel = 2;

}  // namespace

FrameStats::FrameStats() {
    redraw();
}
FrameStats::~FrameStats() = default;

double FrameStats::residentMegabytes() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(in >> pages >> resident)) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void FrameStats::stageChanged(bool onStage) {
    Sprite::stageChanged(onStage);
    // The null check prevents a second subscription; the stored handle is what removal needs
    // later.
    if (onStage && listener_.isNull()) {
        listener_ = on(Event::ENTER_FRAME, [this](Event&) { tick(getTimer()); });
    } else if (!onStage && !listener_.isNull()) {
        removeEventListener(Event::ENTER_FRAME, listener_);
        listener_ = core::Value();
    }
}

void FrameStats::tick(int nowMs) {
    if (windowStart_ < 0) {
        windowStart_ = nowMs;  // the frame that opens a window is not counted in it
        return;
    }
    ++framesInWindow_;
    bool changed = false;
    if (nowMs - windowStart_ >= 1000) {
        // Adding 0.5 rounds to the nearest whole: 66 frames in 1015 ms give 65.02, shown as 65.
        int f = int(framesInWindow_ * 1000.0 / (nowMs - windowStart_) + 0.5);
        changed = f != fps_;
        fps_ = f;
        windowStart_ = nowMs;
        framesInWindow_ = 0;
    }
    // lastRefresh_ starts far in the past, so the first counted frame redraws without waiting half
    // a second.
    if (changed || nowMs - lastRefresh_ >= 500) {
        lastRefresh_ = nowMs;
        redraw();
    }
}

void FrameStats::redraw() {
    char buf[64];
    std::snprintf(buf, sizeof buf, "FPS:%d MEM:%.1fMB", fps_, residentMegabytes());
    std::string t = buf;
    // Unchanged text is still drawn again if the graphics have been emptied.
    if (t == text_ && !graphics().empty()) return;
    text_ = t;
    Graphics& g = graphics();
    g.clear();
    // Each character takes four cells, three of glyph and one of gap, with a one-cell margin at
    // both ends: 17 characters make 17 * 8 + 4 = 140 units.
    const int lineW = int(text_.size()) * 4 * kPixel + 2 * kPixel;
    g.beginFill(0x000000, 0.6);
    g.drawRect(0, 0, lineW, 7 * kPixel);
    g.endFill();
    g.beginFill(0x00FF00);
    int x = kPixel;
    for (char c : text_) {
        // A character without a glyph, such as the space, draws nothing but still advances x.
        for (const Glyph& gl : kGlyphs) {
            if (gl.c != c) continue;
            for (int r = 0; r < 5; ++r)
                for (int b = 0; b < 3; ++b)
                    if (gl.rows[r] & (4 >> b))
                        g.drawRect(x + b * kPixel, kPixel + r * kPixel, kPixel, kPixel);
        }
        x += 4 * kPixel;
    }
    g.endFill();
}

VOSTRIK_REGISTER(FrameStats, "platform.app.FrameStats", "platform.display.Sprite") {
    c.factory([](std::span<const core::Value>) { return std::make_shared<FrameStats>(); })
        .custom(
            "fps", [](FrameStats& s) { return core::Value(s.fps()); }, nullptr);
}

}  // namespace platform
