// The game on screens of three shapes, in the GL window sized as the screen: the view widens to
// the screen's shape, the menu stands centred in it with the volume read-out's number in the
// middle of its plate, and the background reaches every edge of the view on the menu and in a
// room. With VOSTRIK_PLAY_SHOTS=<folder> each picture is written there as a PNG to look at. Each
// screen needs a display at least as large (xvfb-run -s "-screen 0 1920x1080x24" for all three);
// a smaller one skips the larger screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "game/menus/SceneEvents_21.h"
#include "platform/gl/GLBackend.h"
#include "platform/display/BitmapData.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Engine;
using Menu = scripts::SceneEvents_21;

namespace {

struct ScreenShape {
    int width, height;
    int viewWidth;  ///< game pixels: the 320 rows of the stage, as wide as the screen's shape allows
};
constexpr ScreenShape kScreens[] = {{960, 640, 480}, {1280, 800, 512}, {1920, 1080, 568}};

/// Pixels near the right edge of the view, top to bottom, where nothing is drawn: the scene's
/// bare colour (12, 14, 28) or the window's black.
int barePixelsAtTheRightEdge(GameHarness& h) {
    const auto shot = h.shownFrame();
    if (!shot) return -1;
    const int right = int(Engine::screenWidth * Engine::SCALE * Engine::screenScaleX);
    const int bottom = int(Engine::screenHeight * Engine::SCALE * Engine::screenScaleY);
    int bare = 0;
    for (int y = 0; y < bottom && y < shot->height(); ++y)
        for (int x = right - 6; x < right - 1 && x < shot->width(); ++x) {
            const uint32_t rgb = shot->getPixel(x, y) & 0xFFFFFF;
            bare += rgb == 0x0C0E1C || rgb == 0;
        }
    return bare;
}

/// Whether the display is as large as the screen, so that a window of its size is read back whole:
/// the display's own size, past the window's standing for the screen.
bool displayHolds(GameHarness& h, const ScreenShape& screen) {
    auto& window = dynamic_cast<platform::GLBackend&>(h.backend());
    int w = 0, height = 0;
    window.GLBackend::screenResolution(w, height);
    return w >= screen.width && height >= screen.height;
}

/// Where the digits of the volume read-out show inside its plate: the margins, in game pixels,
/// between the plate's edges and the bright pixels found inside its frame.
struct Margins {
    bool found = false;
    double left = 0, top = 0, right = 0, bottom = 0;
};

Margins digitsInThePlate(GameHarness& h, plindex::Actor& readOut) {
    Margins m;
    const auto shot = h.shownFrame();
    if (!shot) return m;
    const double sx = Engine::SCALE * Engine::screenScaleX, sy = Engine::SCALE * Engine::screenScaleY;
    const double x0 = Engine::screenOffsetX + readOut.getScreenX() * sx, x1 = x0 + readOut.getWidth() * sx;
    const double y0 = Engine::screenOffsetY + readOut.getScreenY() * sy, y1 = y0 + readOut.getHeight() * sy;
    // Inside the 1-pixel frame, where only the digits are bright (the frame's cyan and white stay out).
    int left = shot->width(), top = shot->height(), right = -1, bottom = -1;
    for (int y = int(std::ceil(y0 + sy)); y < int(y1 - sy) && y < shot->height(); ++y)
        for (int x = int(std::ceil(x0 + sx)); x < int(x1 - sx) && x < shot->width(); ++x) {
            const uint32_t rgb = shot->getPixel(x, y);
            if (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 640) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return m;
    m.found = true;
    m.left = (left - x0) / sx, m.right = (x1 - right - 1) / sx;
    m.top = (top - y0) / sy, m.bottom = (y1 - bottom - 1) / sy;
    return m;
}

void keepPicture(GameHarness& h, const std::string& name) {
    if (const char* folder = std::getenv("VOSTRIK_PLAY_SHOTS")) {
        EXPECT_TRUE(h.saveScreenshot(std::string(folder) + "/" + name + ".png")) << name;
    }
}

}  // namespace

TEST(WideScreens, TheMenuIsCentredAndTheBackgroundFillsTheView) {
    if (!GameHarness::windowAvailable()) GTEST_SKIP() << "no display";
    int shown = 0;
    for (const ScreenShape& screen : kScreens) {
        const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        SCOPED_TRACE(size);
        GameHarness h(1, play::Screen::Window);
        h.setScreenSize(screen.width, screen.height);
        ASSERT_NO_FATAL_FAILURE(h.start());
        if (h.windowFailed()) GTEST_SKIP() << "no usable GL window";
        if (!displayHolds(h, screen)) continue;  // not read back whole
        ++shown;
        EXPECT_EQ(Engine::screenWidth, screen.viewWidth);
        EXPECT_EQ(Engine::screenHeight, 320);

        ASSERT_TRUE(h.waitForScene(21, 200));
        h.step(10);
        for (const int type : {Menu::HEADING, Menu::NEW_GAME, Menu::EXIT_GAME, Menu::BORDER}) {
            const auto a = h.actorOfType(type);
            ASSERT_TRUE(a) << type;
            EXPECT_NEAR(a->getScreenX() + a->getWidth() / 2, screen.viewWidth / 2.0, 1) << "actor type " << type;
        }
        EXPECT_EQ(barePixelsAtTheRightEdge(h), 0) << "the menu";
        for (int i = 0; i < 3; ++i) {  // to Volume, which shows its read-out
            h.pressControl("Down");
            h.step();
            h.releaseControl("Down");
            h.step();
        }
        const auto readOut = h.actorOfType(Menu::VOLUME_READOUT);
        ASSERT_TRUE(readOut);
        // The number is drawn on the read-out's top edge; the font's band above its glyphs and the
        // plate's picture keep it in the middle of the plate, clear of the frame.
        const Margins m = digitsInThePlate(h, *readOut);
        ASSERT_TRUE(m.found) << "the read-out shows its number";
        EXPECT_NEAR(m.top, m.bottom, 1) << "centred down: " << m.top << " above, " << m.bottom << " below";
        EXPECT_NEAR(m.left, m.right, 1.5) << "centred across: " << m.left << " left, " << m.right << " right";
        EXPECT_GE(std::min({m.top, m.bottom, m.left, m.right}), 1.5) << "clear of the frame";
        keepPicture(h, "menu-" + size);

        ASSERT_TRUE(h.enterScene(23));
        h.step(60);
        EXPECT_EQ(barePixelsAtTheRightEdge(h), 0) << "Start Zone";
        keepPicture(h, "start-zone-" + size);
    }
    if (shown == 0) GTEST_SKIP() << "the display is smaller than every screen tried";
}
