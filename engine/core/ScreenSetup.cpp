/*
 * Works out how the logical stage is placed on the screen, and reads the image-set switches that
 * this choice depends on. The computation settles the screen size, picks the largest enabled image
 * set that fits, then runs a fitting algorithm that adjusts the root's scale and offset. Two
 * factors multiply: `scale` belongs to the image set, while `scaleX` and `scaleY` stretch the
 * result to the screen. Nothing is kept between calls, and the fit can multiply or add to the root
 * values passed in, so a repeated fit needs the unfitted values again.
 */
#include "engine/core/ScreenSetup.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Value.h"
#include "platform/xml/XmlElement.h"

namespace plindex {

namespace {
const char* const kUniversal = "Universal";

std::string num(double v) {
    return core::numberToText(v);
}

// A list shorter than the five sets reads as off, so an empty one leaves a scaled fit with the 1x
// fallback.
bool enabledAt(const std::vector<bool>& enabled, size_t i) {
    return i < enabled.size() && enabled[i];
}
}  // namespace

std::vector<bool> ScreenSetup::readEnabledScales(const platform::XmlElement& root) {
    // The result is dropped on purpose: the call is there for the error it raises when the element
    // is missing.
    root.child("projectScales");
    std::vector<bool> out;
    // Every scale element adds an entry, also when it is off, because `compute` finds a set by its
    // position. Any text other than exactly "true" counts as off.
    for (const platform::XmlElement& s : root.child("desktopScales").children("scale"))
        out.push_back(s.att("enabled") == "true");
    return out;
}

ScreenSetup::Result ScreenSetup::compute(const Inputs& in) {
    Result r;
    r.scaleX = in.scaleX;
    r.scaleY = in.scaleY;
    r.x = in.x;
    r.y = in.y;
    r.scale = 1.0;
    r.imgBase = "1x";

    int sw = in.stageCurrentWidth, sh = in.stageCurrentHeight;
    bool scaling;
    // Full screen measures the system screen and is always fitted. In a window only a width that
    // differs from the project's starts a fit; a change in height alone keeps the configured image
    // set.
    if (in.fullScreen) {
        sw = core::truncToInt(in.resolutionX);
        sh = core::truncToInt(in.resolutionY);
        scaling = true;
    } else {
        scaling = in.stageCurrentWidth != in.stageWidth;
    }
    core::log(kUniversal, 101, "Stage Width: " + std::to_string(in.stageWidth));
    core::log(kUniversal, 102, "Stage Height: " + std::to_string(in.stageHeight));
    core::log(kUniversal, 103, "Screen Width: " + std::to_string(sw));
    core::log(kUniversal, 104, "Screen Height: " + std::to_string(sh));
    core::log(kUniversal, 105, "Screen DPI: " + num(in.dpi));

    double theoretical = 0;
    if (scaling) {
        // With the sides sorted, 960x640 and 640x960 match the same entry. The match is exact, so
        // a screen one pixel off sets no flag.
        const double shortSide = std::min(double(sw), double(sh));
        const double longSide = std::max(double(sw), double(sh));
        auto is = [&](double s, double l) { return shortSide == s && longSide == l; };
        if (is(320, 480) || is(640, 960))
            r.isStandardIOS = true;
        else if (is(640, 1136))
            r.isExtendedIOS = true;
        else if (is(750, 1334))
            r.isIPhone6 = true;
        else if (is(1242, 2208) || is(1125, 2001))
            r.isIPhone6Plus = true;
        else if (is(768, 1024) || is(1536, 2048))
            r.isTabletIOS = true;

        double w, h;
        // Here w stands for the stage's long side and h for its short one, to compare with the
        // sorted screen sides: a portrait 320x480 stage gives w = 480, h = 320. This relies on
        // `landscape` agreeing with the stage's shape.
        if (in.stageWidth == -1 || in.stageHeight == -1) {
            w = 480;
            h = 320;
        } else if (!in.landscape) {
            w = in.stageHeight;
            h = in.stageWidth;
        } else {
            w = in.stageWidth;
            h = in.stageHeight;
        }
        auto fits = [&](double f) { return longSide >= f * w && shortSide >= f * h; };
        // The largest step both sides can hold, whether or not that set is enabled. For a 480x320
        // stage on 1920x1080, 4 fails because 1080 < 1280, and 3 holds with 1440x960.
        theoretical = 1;
        for (double f : {4.0, 3.0, 2.0, 1.5})
            if (fits(f)) {
                theoretical = f;
                break;
            }
        struct Row {
            double factor;
            size_t index;
            const char* base;
        };
        // The order from large to small makes the first hit the largest usable set; with 3x off,
        // the 1920x1080 screen falls through to 2x. The 1x set (index 0) has no row, as it is the
        // fallback even when it is not enabled.
        const Row rows[] = {{4.0, 4, "4x"}, {3.0, 3, "3x"}, {2.0, 2, "2x"}, {1.5, 1, "1.5x"}};
        for (const Row& row : rows)
            if (fits(row.factor) && enabledAt(in.enabled, row.index)) {
                r.scale = row.factor;
                r.imgBase = row.base;
                break;
            }
        core::log(kUniversal, 106, "Theoretical Scale: " + num(theoretical));
    } else {
        // Without a fit the configured set is used as it is, and the theoretical scale stays 0.
        r.scale = in.gameScale;
        r.imgBase = in.gameImageBase;
    }
    r.theoreticalScale = theoretical;
    core::log(kUniversal, 107, "Max Scale: " + num(in.maxScale));
    core::log(kUniversal, 108, "Engine Scale: " + r.imgBase);

    int keptW = in.stageWidth, keptH = in.stageHeight;
    // The stage in image-set pixels, 1440x960 for 480x320 at scale 3; `r.scale` must be final by
    // now.
    int scaledW = core::truncToInt(in.stageWidth * r.scale);
    int scaledH = core::truncToInt(in.stageHeight * r.scale);

    if (scaling) {
        bool ran = false;
        if (in.stretchToFit) {
            r.scaleX = r.scaleX * sw / scaledW;
            r.scaleY = r.scaleY * sh / scaledH;
            core::log(kUniversal, 109, "Algorithm: Stretch to Fit");
            ran = true;
        }
        if (keptW == -1 || keptH == -1) {
            // Above the cap the root is enlarged by the theoretical factor and the screen size
            // divided by it: 1920x1280 at 4 becomes 480x320.
            if (theoretical > in.maxScale) {
                r.scaleX = r.scaleY = theoretical;
                sw = core::truncToInt(sw / theoretical);
                sh = core::truncToInt(sh / theoretical);
            }
            scaledW = sw;
            scaledH = sh;
            keptW = core::truncToInt(sw / r.scale);
            keptH = core::truncToInt(sh / r.scale);
            core::log(kUniversal, 110, "Algorithm: Full Screen");
            ran = true;
        }
        if (!ran) {
            // These two feed only the log; the fit itself works from sw and sh.
            int rx = core::truncToInt(in.resolutionX), ry = core::truncToInt(in.resolutionY);
            if (rx < ry && in.landscape) std::swap(rx, ry);
            core::log(kUniversal, 111, std::to_string(rx));
            core::log(kUniversal, 112, std::to_string(ry));
            core::log(kUniversal, 113, rx > ry ? "true" : "false");
            bool centre = true;
            // How far each side could grow: 1440x960 on 1920x1080 gives 1.333 and 1.125. The
            // smaller ratio keeps the whole stage visible, the larger covers the whole screen and
            // lets one side overflow.
            const double ratioW = double(sw) / scaledW, ratioH = double(sh) / scaledH;
            if (in.scaleToFit1) {
                r.scaleX *= std::min(ratioW, ratioH);
                r.scaleY = r.scaleX;
                core::log(kUniversal, 114, "Algorithm: Scale to Fit (Letterbox)");
            } else if (in.scaleToFit2) {
                r.scaleX *= std::max(ratioW, ratioH);
                r.scaleY = r.scaleX;
                core::log(kUniversal, 115, "Algorithm: Scale to Fit (Fill)");
            } else if (in.scaleToFit3) {
                r.scaleX *= std::min(ratioW, ratioH);
                r.scaleY = r.scaleX;
                core::log(kUniversal, 116, "Algorithm: Scale to Fit (Full Screen)");
                // Instead of leaving bars, the logical stage takes the screen's shape: with ratio
                // 1.125 and image scale 3 it becomes 1920 / 3.375 = 568 by 320, and the clip
                // 1706x960. It then fills the screen from the root's origin, so centring must be
                // off.
                keptW = core::truncToInt(sw / (r.scaleY * r.scale));
                keptH = core::truncToInt(sh / (r.scaleX * r.scale));
                scaledW = core::truncToInt(sw / r.scaleX);
                scaledH = core::truncToInt(sh / r.scaleY);
                centre = false;
            } else {
                // Shrinks only where the stage is too big. A 480x320 stage in a 400x200 window
                // first gets 0.833 for the width; the height would still be 267, so 200 / 320 =
                // 0.625 replaces it.
                if (scaledW > sw) {
                    r.scaleX = r.scaleX * sw / scaledW;
                    r.scaleY = r.scaleX;
                }
                if (r.scaleY * scaledH > sh) {
                    r.scaleY = double(sh) / scaledH;
                    r.scaleX = r.scaleY;
                }
                core::log(kUniversal, 117, "Algorithm: No Scaling (Integer Scaling)");
            }
            if (centre) {
                // Splits the leftover evenly: letterboxing 1440x960 on 1920x1080 leaves 300
                // pixels, so x moves by 150. With fill the leftover is negative, and y moves by
                // -100.
                r.x += (sw - r.scaleX * scaledW) * 0.5;
                r.y += (sh - r.scaleY * scaledH) * 0.5;
            }
        }
    }
    r.clipWidth = scaledW;
    r.clipHeight = scaledH;
    r.stageWidth = keptW;
    r.stageHeight = keptH;
    core::log(kUniversal, 118, "Scale X: " + num(r.scaleX));
    core::log(kUniversal, 119, "Scale Y: " + num(r.scaleY));
    return r;
}

}  // namespace plindex
