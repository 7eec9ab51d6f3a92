#include <gtest/gtest.h>

#include <cmath>

#include "core/IntMap.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/input/Joystick.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

using core::Value;
using plindex::Engine;
using plindex::Joystick;

namespace {

class VirtualJoystick : public testing::Test {
protected:
    void SetUp() override {
        engine = std::make_shared<Engine>();
        engine->root = std::make_shared<platform::Sprite>();
        Engine::engine = engine;
    }
    /// A fixed joystick at (100, 100) with a ring of radius 50 and a knob that travels 20.
    core::Ref<Joystick> fixedStick(int id = 1) {
        Joystick::addJoystick(id, 100, 100);
        auto j = Joystick::get(id);
        j->outerRadius = 50;
        j->innerRadius = 30;
        return j;
    }
    core::Ref<Engine> engine;
    core::LogCapture log;  // the joystick images are not shipped with the tests
};

TEST_F(VirtualJoystick, FixedJoystickDistanceAndDirection) {
    auto j = fixedStick();
    j->innerImage = std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(60, 60));
    j->onBegin(110, 100, 0);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1, true), 0.5);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1, false), 360);
    EXPECT_TRUE(Joystick::isJoystickPressed(1));
    j->onMove(100, 140, 0);  // beyond the knob's travel: clamped
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1), 1);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1, false), 90);
    EXPECT_DOUBLE_EQ(j->innerImage->x + 30, 100);  // knob centre (100, 120)
    EXPECT_NEAR(j->innerImage->y + 30, 120, 1e-9);
    j->onMove(90, 100, 7);  // another touch point: ignored
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1, false), 90);
    j->onMove(90, 100, 0);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1, false), 180);
    j->onMove(100, 90, 0);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1, false), 270);

    Joystick::setDefaultDirection(1, 45);
    j->onEnd(0, 0, 0);
    EXPECT_EQ(Joystick::getJoystickDisDir(1), 0);
    EXPECT_EQ(Joystick::getJoystickDisDir(1, false), 45);
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
}

TEST_F(VirtualJoystick, TouchOutsideTheRingIsNotTrackedButMarksPressed) {
    auto j = fixedStick();
    j->onBegin(170, 100, 3);
    EXPECT_EQ(j->joystickTouchID, -1);
    EXPECT_TRUE(Joystick::isJoystickPressed(1));
    EXPECT_EQ(Joystick::getJoystickDisDir(1), 0);
    j->onEnd(170, 100, 3);  // not the tracked touch: the flag stays
    EXPECT_TRUE(Joystick::isJoystickPressed(1));
    j->onBegin(100, 100, 4);
    j->onEnd(100, 100, 4);
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
}

TEST_F(VirtualJoystick, ScreenScaleAndOffset) {
    Engine::screenScaleX = Engine::screenScaleY = 2;
    auto j = fixedStick();
    j->onBegin(220, 200, 0);  // game (110, 100)
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1), 0.5);
}

TEST_F(VirtualJoystick, RadiiRegionAndDefaultsByName) {
    Engine::SCALE = 2;
    Joystick::addJoystick(2, 10, 20, Joystick::showWherePressed, 10, 20, 100, 50);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(2), 10);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickCenter(2, false), 20);
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(2, 1), 20);  // x is not divided by the scale
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(2, 2), 40);
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(2, 3), 100);
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(2, 0), 50);

    const char* cls = "com.plindex.models.Joystick";
    auto call = [&](const char* name, std::vector<Value> args) {
        return core::Registry::callStatic(cls, name, args);
    };
    call("setJoystickRadius", {2, 40});  // no flag: the outer radius
    call("setJoystickRadius", {2, false, 15});
    EXPECT_EQ(call("getJoystickRadius", {2}).toFloat(), 15);  // no flag: the inner radius
    EXPECT_EQ(call("getJoystickRadius", {2, false}).toFloat(), 40);
    call("setJoystickRadius", {2, true, 40});  // equal to the outer radius: sets the inner one
    EXPECT_EQ(Joystick::getJoystickRadius(2), 40);
    EXPECT_EQ(call("getJoystickDisDir", {2}).toFloat(), 0);
    call("setJoystickAlpha", {2, 0.5});
    call("setJoystickAlpha", {2, false, 0.25, false});
    auto j = Joystick::get(2);
    EXPECT_EQ(j->outerAlphaWhenReleased, 0.5);
    EXPECT_EQ(j->innerAlphaWhenPressed, 0.25);
    EXPECT_EQ(j->innerAlphaWhenReleased, 1);
}

TEST_F(VirtualJoystick, ShowWherePressedMovesTheRingToTheTouch) {
    Joystick::addJoystick(3, 50, 50, Joystick::showWherePressed, 0, 0, 200, 100, true);
    auto j = Joystick::get(3);
    j->outerRadius = 50;
    j->innerRadius = 30;
    j->onBegin(250, 50, 1);  // outside the region
    EXPECT_EQ(j->joystickTouchID, -1);
    j->onBegin(150, 60, 1);
    EXPECT_EQ(j->joystickTouchID, 1);
    EXPECT_DOUBLE_EQ(j->center->x, 150);
    EXPECT_DOUBLE_EQ(j->center->y, 60);
    j->onMove(160, 60, 1);
    EXPECT_DOUBLE_EQ(j->joystickDistance, 0.5);
    EXPECT_DOUBLE_EQ(j->joystickDirection, 360);
}

// Scripts may name joysticks that do not exist, and the images may be missing: nothing breaks.
TEST_F(VirtualJoystick, MissingJoysticksAndImagesAreHarmless) {
    EXPECT_EQ(Joystick::getJoystickDisDir(9), 0);
    EXPECT_EQ(Joystick::getJoystickCenter(9), 0);
    EXPECT_FALSE(Joystick::isJoystickPressed(9));
    Joystick::setJoystickCenter(9, 1, 1);
    Joystick::setJoystickImage(9, true, "outer-joystick");
    Joystick::removeJoystick(9);
    Joystick::alwaysHideRJ(9);

    log.clear();
    auto j = fixedStick(4);  // no image files: logged, no images
    EXPECT_FALSE(j->outerImage);
    EXPECT_FALSE(log.lines().empty());
    j->onBegin(100, 100, 0);
    j->onEnd(100, 100, 0);
    Joystick::alwaysHideRJ(4);
    Joystick::setJoystickAlpha(4, true, 0.3, true);
    j->outerRadius = j->innerRadius = 50;  // a knob as large as the ring cannot travel
    j->onBegin(120, 100, 0);
    EXPECT_EQ(j->joystickDistance, 0);
    Joystick::removeJoystick(4);
    EXPECT_FALSE(Joystick::get(4));

    Engine::engine = nullptr;  // no engine, no root
    Joystick::addJoystick(5, 1, 1);
    EXPECT_TRUE(Joystick::get(5));
    Joystick::get(5)->stop();
    EXPECT_FALSE(Joystick::joystickMap);
    Joystick::addJoystick(6, 1, 1);  // after a stop, a new map
    EXPECT_TRUE(Joystick::get(6));
}

TEST_F(VirtualJoystick, ImagesAreCentredAndSizeTheRadii) {
    auto j = fixedStick();
    // With images in place, the radii follow their sizes (as after a successful load).
    j->outerImage = std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(100, 100));
    j->innerImage = std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(40, 40));
    Joystick::setJoystickCenter(1, 200, 150);
    EXPECT_DOUBLE_EQ(j->outerImage->x, 150);
    EXPECT_DOUBLE_EQ(j->innerImage->y, 130);
    Joystick::setJoystickAlpha(1, true, 0.4);
    EXPECT_DOUBLE_EQ(j->outerImage->alpha, 0.4);
    j->outerAlphaWhenPressed = 0.9;
    j->onBegin(200, 150, 0);
    EXPECT_DOUBLE_EQ(j->outerImage->alpha, 0.9);
    j->onEnd(200, 150, 0);
    EXPECT_DOUBLE_EQ(j->outerImage->alpha, 0.4);
    EXPECT_DOUBLE_EQ(j->center->x, 150 + 50);  // from the ring image's place and the radius
}

}  // namespace
