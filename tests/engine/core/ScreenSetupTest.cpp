// Screen detection and scaling: the image set, the root's scale, position and clip, and the
// logical stage, for the screens and enabled image sets of the game's settings.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "engine/core/ScreenSetup.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlElement.h"
#include "platform/xml/XmlError.h"

using plindex::ScreenSetup;

namespace {
// Image sets 1x, 1.5x, 2x, 3x, 4x.
const std::vector<bool> kAll = {true, true, true, true, true};
const std::vector<bool> k1and2 = {true, false, true, false, false};
const std::vector<bool> k3only = {false, false, false, true, false};
// Image sets past the end of a list count as off, so an empty one enables nothing; compute then
// still falls back on 1x.
const std::vector<bool> kNone = {};

// The window size goes into the current stage size. The 1920 x 1080 resolution differs from the
// windows tested, so a result taken from the wrong pair of numbers would show.
ScreenSetup::Inputs windowed(int w, int h, std::vector<bool> enabled) {
    ScreenSetup::Inputs in;
    in.enabled = std::move(enabled);
    in.stageCurrentWidth = w;
    in.stageCurrentHeight = h;
    in.resolutionX = 1920;
    in.resolutionY = 1080;
    return in;
}
// Here the resolution is the screen size under test, and the current stage stays at 960 x 640, a
// size that must not leak into the results.
ScreenSetup::Inputs fullScreen(int w, int h, std::vector<bool> enabled) {
    ScreenSetup::Inputs in = windowed(960, 640, std::move(enabled));
    in.fullScreen = true;
    in.resolutionX = w;
    in.resolutionY = h;
    return in;
}
}  // namespace

// Each row is computed on its own with the inputs' default algorithm. The root scale is what
// remains after the image set: for 1920 x 1080 with 3x it is 1080 / (320 * 3) = 1.125. The clip is
// the screen divided by that, 1920 / 1.125 = 1706.67, cut to 1706, and the logical stage is 1706 /
// 3, cut to 568.
TEST(ScreenSetup, ImageSetsAndScalesForTheGamesSettings) {
    struct Row {
        const char* what;
        ScreenSetup::Inputs in;
        double scale;
        const char* imgBase;
        // One rootScale serves both axes, since these rows keep the proportions. A theoretical of
        // 0 means that no scale was worked out, as for the window at stage size.
        double theoretical, rootScale, x, y;
        int clipW, clipH, stageW, stageH;
    };
    const Row rows[] = {
        {"960 x 640 window, 2x on", windowed(960, 640, kAll), 2, "2x", 2, 1, 0, 0, 960, 640, 480, 320},
        {"960 x 640 window, 2x off", windowed(960, 640, {true, true}), 1.5, "1.5x", 2, 960.0 / 720, 0, 0, 720,
         480, 480, 320},
        {"960 x 640 window, only 1x", windowed(960, 640, {true}), 1, "1x", 2, 2, 0, 0, 480, 320, 480, 320},
        {"1920 x 1080 full screen, 3x on: the stage widens", fullScreen(1920, 1080, kAll), 3, "3x", 3, 1.125,
         0, 0, 1706, 960, 568, 320},
        {"1920 x 1080 with 1x and 2x only", fullScreen(1920, 1080, k1and2), 2, "2x", 3, 1.6875, 0, 0, 1137,
         640, 568, 320},
        {"1x is used even when not enabled", fullScreen(1024, 768, kNone), 1, "1x", 2, 1024.0 / 480, 0, 0,
         480, 360, 480, 360},
        {"window at stage size: no scaling", windowed(480, 320, kAll), 2, "2x", 0, 1, 0, 0, 960, 640, 480,
         320},
        {"2560 x 1440, 3x only", fullScreen(2560, 1440, k3only), 3, "3x", 4, 1.5, 0, 0, 1706, 960, 568, 320},
    };
    for (const Row& r : rows) {
        core::LogCapture log;
        ScreenSetup::Result res = ScreenSetup::compute(r.in);
        EXPECT_DOUBLE_EQ(res.scale, r.scale) << r.what;
        EXPECT_EQ(res.imgBase, r.imgBase) << r.what;
        EXPECT_DOUBLE_EQ(res.theoreticalScale, r.theoretical) << r.what;
        EXPECT_DOUBLE_EQ(res.scaleX, r.rootScale) << r.what;
        EXPECT_DOUBLE_EQ(res.scaleY, r.rootScale) << r.what;
        EXPECT_DOUBLE_EQ(res.x, r.x) << r.what;
        EXPECT_DOUBLE_EQ(res.y, r.y) << r.what;
        EXPECT_EQ(res.clipWidth, r.clipW) << r.what;
        EXPECT_EQ(res.clipHeight, r.clipH) << r.what;
        EXPECT_EQ(res.stageWidth, r.stageW) << r.what;
        EXPECT_EQ(res.stageHeight, r.stageH) << r.what;
    }
}

// The whole list is compared, so an added, missing or moved line fails the test, as does a change
// in how numbers are written, such as 3 becoming 3.0.
TEST(ScreenSetup, LogLinesComeInTheirOrder) {
    core::LogCapture log;
    ScreenSetup::compute(fullScreen(1920, 1080, kAll));
    std::vector<std::string> messages;
    for (const auto& l : log.lines()) messages.push_back(l.message);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Stage Width: 480", "Stage Height: 320", "Screen Width: 1920",
                            "Screen Height: 1080", "Screen DPI: 72", "Theoretical Scale: 3", "Max Scale: 4",
                            "Engine Scale: 3x", "1920", "1080", "true",
                            "Algorithm: Scale to Fit (Full Screen)", "Scale X: 1.125", "Scale Y: 1.125"}));
}

TEST(ScreenSetup, DeviceSizesAndPortrait) {
    ScreenSetup::Inputs in = fullScreen(640, 1136, kAll);
    EXPECT_TRUE(ScreenSetup::compute(in).isExtendedIOS);
    EXPECT_TRUE(ScreenSetup::compute(fullScreen(2048, 1536, kAll)).isTabletIOS);
    EXPECT_TRUE(ScreenSetup::compute(fullScreen(1125, 2001, kAll)).isIPhone6Plus);
    // The window equals the 480 x 320 stage, so the screen is not examined and the device flags
    // stay unset.
    ScreenSetup::Result none = ScreenSetup::compute(windowed(480, 320, kAll));
    EXPECT_FALSE(none.isStandardIOS) << "no detection without scaling";

    // Screen and stage are both turned: 1080 x 1920 on a 320 x 480 stage must reach the same 3x
    // set as 1920 x 1080 does on 480 x 320.
    ScreenSetup::Inputs portrait = fullScreen(1080, 1920, kAll);
    portrait.landscape = false;
    portrait.stageWidth = 320;
    portrait.stageHeight = 480;
    EXPECT_DOUBLE_EQ(ScreenSetup::compute(portrait).scale, 3) << "the same size tests as landscape";
}

TEST(ScreenSetup, OtherAlgorithms) {
    // The ratios are 1000 / 480 = 2.083 and 1000 / 320 = 3.125. The smaller one keeps the whole
    // stage visible; its height becomes 666.67, which leaves 166.67 above and below.
    ScreenSetup::Inputs letterbox = windowed(1000, 1000, {true});
    letterbox.scaleToFit3 = false;
    letterbox.scaleToFit1 = true;
    ScreenSetup::Result r = ScreenSetup::compute(letterbox);
    EXPECT_DOUBLE_EQ(r.scaleX, 1000.0 / 480);
    EXPECT_DOUBLE_EQ(r.y, (1000 - r.scaleY * 320) * 0.5) << "letterboxed and centred";

    // The larger ratio, 3.125, covers the window: the stage becomes 1500 wide and runs past the
    // sides.
    ScreenSetup::Inputs fill = letterbox;
    fill.scaleToFit1 = false;
    fill.scaleToFit2 = true;
    EXPECT_DOUBLE_EQ(ScreenSetup::compute(fill).scaleX, 1000.0 / 320);

    // With the fit flags off and a window smaller than the stage, the scale is the fraction 400 /
    // 480 and is not rounded to a whole number. The scaled width is then exactly 400, so x is 0.
    ScreenSetup::Inputs integer = windowed(400, 400, {true});
    integer.scaleToFit3 = false;
    r = ScreenSetup::compute(integer);
    EXPECT_DOUBLE_EQ(r.scaleX, 400.0 / 480);
    EXPECT_DOUBLE_EQ(r.x, 0);

    // Each axis gets its own ratio, 960 / 480 and 480 / 320. scaleToFit3 is not switched off here,
    // so stretchToFit has to win over it.
    ScreenSetup::Inputs stretch = windowed(960, 480, {true});
    stretch.stretchToFit = true;
    r = ScreenSetup::compute(stretch);
    EXPECT_DOUBLE_EQ(r.scaleX, 2);
    EXPECT_DOUBLE_EQ(r.scaleY, 1.5);

    ScreenSetup::Inputs whole = fullScreen(1920, 1080, kAll);
    // A stage size of -1 stands for the whole screen: with the 3x set, 1920 / 3 = 640 and 1080 / 3
    // = 360, and the clip keeps the full width.
    whole.stageWidth = -1;
    whole.stageHeight = -1;
    r = ScreenSetup::compute(whole);
    EXPECT_EQ(r.stageWidth, 640) << "the logical stage is the screen in image-set pixels";
    EXPECT_EQ(r.stageHeight, 360);
    EXPECT_EQ(r.clipWidth, 1920);
}

TEST(ScreenSetup, EnabledScalesFromTheGameFile) {
    auto doc = platform::XmlDocument::parse(
        "<game><projectScales/><desktopScales><scale enabled=\"true\"/><scale enabled=\"True\"/>"
        "<scale enabled=\"1\"/><scale enabled=\"true\"/></desktopScales></game>",
        "game.xml");
    // Only the exact text "true" enables a scale; "True" and "1" read as off. The list has one
    // entry for each scale element, in file order.
    EXPECT_EQ(ScreenSetup::readEnabledScales(doc.firstElement()),
              (std::vector<bool>{true, false, false, true}));
    auto noProject = platform::XmlDocument::parse("<game><desktopScales/></game>", "game.xml");
    // projectScales has to be present even though it may be empty, as in the document above.
    EXPECT_THROW(ScreenSetup::readEnabledScales(noProject.firstElement()), platform::XmlError);
    auto noFlag = platform::XmlDocument::parse(
        "<game><projectScales/><desktopScales><scale/></desktopScales></game>", "game.xml");
    // A scale without its enabled attribute is an error and is not read as off.
    EXPECT_THROW(ScreenSetup::readEnabledScales(noFlag.firstElement()), platform::XmlError);
}
