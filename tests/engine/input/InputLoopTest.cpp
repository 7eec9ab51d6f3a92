// Input end to end: raw events injected into the headless back end become stage events, reach
// Input's handlers, and are read by listeners inside the engine's real fixed-step loop.
#include "tests/engine/input/InputLoopFixture.h"

using core::Value;
using platform::InputEvent;
using plindex::Engine;
using plindex::Input;
using inputtest::InputLoop;

namespace {

TEST_F(InputLoop, KeyPressHeldAndReleasedStepByStep) {
    Input::define("Left", core::Array::make({37, 65}));
    listenForControl("Left");
    watch("Left");
    runFrame(10, {key(true, 65)});
    runFrame(10);
    runFrame(10, {key(false, 65)});
    runFrame(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"1: Left true false", "3: Left false true"}));
    EXPECT_EQ(answers, (std::vector<std::string>{"1: 110", "2: 100", "3: 001", "4: 000"}));
}

TEST_F(InputLoop, PressAndReleaseBeforeOneStep) {
    Input::define("Jump", core::Array::make({90}));
    listenForControl("Jump");
    watch("Jump");
    runFrame(10, {key(true, 90), key(false, 90)});
    runFrame(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"1: Jump true true"}));
    EXPECT_EQ(answers, (std::vector<std::string>{"1: 011", "2: 000"}));
}

TEST_F(InputLoop, OnlyTheFirstStepOfAFrameSeesThePressAndAFrameWithoutStepsWaits) {
    Input::define("Fire", core::Array::make({32}));
    watch("Fire");
    runFrame(30, {key(true, 32)});  // three steps in one frame
    runFrame(5, {key(false, 32)});  // no step: the release waits
    EXPECT_EQ(answers, (std::vector<std::string>{"1: 110", "2: 100", "3: 100"}));
    EXPECT_FALSE(Input::check("Fire"));
    runFrame(10);
    EXPECT_EQ(answers.back(), "4: 001");
}

// A script presses a control from its step listener, after the key poll: the key listeners hear
// it at once, and the next step does not see the press again.
TEST_F(InputLoop, SimulatedPressFromAStepListener) {
    Input::define("Fire", core::Array::make({88, 32}));
    listenForControl("Fire");
    bool pressOnce = true;
    engine->whenUpdatedListeners->push(core::Closure::make([&](std::span<const Value>) {
        if (pressOnce) Input::simulateKeyPress("Fire");
        pressOnce = false;
        return Value();
    }));
    watch("Fire");
    runFrame(10);
    runFrame(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"1: Fire true false"}));
    EXPECT_EQ(answers, (std::vector<std::string>{"1: 110", "2: 100"}));
    EXPECT_TRUE(Input::check(88));  // the first key, not the second
    EXPECT_FALSE(Input::check(32));
}

TEST_F(InputLoop, TypedTextAndAnyKeyListeners) {
    int anyKey = 0;
    engine->whenAnyKeyPressedListeners->push(core::Closure::make([&](std::span<const Value>) {
        ++anyKey;
        return Value();
    }));
    runFrame(10, {key(true, 65), key(false, 65), key(true, 66), key(true, 66), key(false, 66), key(true, 8),
                  key(false, 8), key(true, 186)});
    EXPECT_EQ(Input::keyString, "AB");  // a held key's repeats type again
    EXPECT_EQ(anyKey, 5);
    EXPECT_EQ(Input::lastKey, 186);
}

TEST_F(InputLoop, GamepadThroughTheStage) {
    Input::define("Left", core::Array::make({37}));
    Input::define("Right", core::Array::make({39}));
    Input::define("G Jump", core::Array::make({38}));
    Input::enableJoystick();
    Input::mapJoystickButton("0, -axis 0", "Left");
    Input::mapJoystickButton("0, +axis 0", "Right");
    Input::mapJoystickButton("0, 1", "G Jump");
    listenForControl("Left");
    listenForControl("Right");
    listenForControl("G Jump");
    engine->whenAnyGamepadPressedListeners->push(core::Closure::make([&](std::span<const Value> a) {
        seen.push_back("pad press " + a[0].toText());
        return Value();
    }));
    engine->whenAnyGamepadReleasedListeners->push(core::Closure::make([&](std::span<const Value> a) {
        seen.push_back("pad release " + a[0].toText());
        return Value();
    }));
    runFrame(10, {axes(0, {0.12, 0})});  // the dead zone's edge: nothing
    runFrame(10, {axes(0, {-0.5, 0})});
    runFrame(10, {axes(0, {0.5, 0})});  // across in one event
    runFrame(10, {button(true, 0, 1), button(false, 0, 1)});
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "pad press 0, -axis 0",
                        "2: Left true false",
                        "pad release 0, -axis 0",
                        "pad press 0, +axis 0",
                        "3: Left false true",
                        "3: Right true false",
                        "pad press 0, 1",
                        "pad release 0, 1",
                        "4: G Jump true true",
                    }));
}

TEST_F(InputLoop, MouseButtonsAndPosition) {
    Engine::screenScaleX = Engine::screenScaleY = 2;
    Engine::screenOffsetX = 40;
    bool pressedInStep = false;
    engine->whenMousePressedListeners->push(core::Closure::make([&](std::span<const Value>) {
        pressedInStep = Input::mousePressed;
        return Value();
    }));
    runFrame(10, {InputEvent::mouse(InputEvent::Kind::MouseDown, 300, 100)});
    EXPECT_TRUE(pressedInStep);
    EXPECT_TRUE(Input::mouseDown);
    EXPECT_FALSE(Input::mousePressed);  // cleared after the step
    EXPECT_DOUBLE_EQ(Input::mouseX, 130);
    EXPECT_DOUBLE_EQ(Input::mouseY, 50);
    InputEvent right = InputEvent::mouse(InputEvent::Kind::MouseDown, 300, 100, 2);
    InputEvent wheel = InputEvent::mouse(InputEvent::Kind::MouseWheel, 300, 100);
    wheel.delta = -3;
    backend->inject(right);
    backend->inject(wheel);
    app->frame();  // events arrive, no step yet
    EXPECT_TRUE(Input::rightMouseDown && Input::rightMousePressed);
    EXPECT_EQ(Input::mouseWheelDelta, -3);
    runFrame(10);
    EXPECT_FALSE(Input::rightMousePressed);
    EXPECT_EQ(Input::mouseWheelDelta, 0);
    EXPECT_TRUE(Input::mouseWheel);
}

// One finger dragged quickly over the stage is a swipe, seen in the step after it; a short drag
// or a second finger is not.
TEST_F(InputLoop, QuickTouchDragsOnTheStageAreSwipes) {
    int swipes = 0;
    engine->whenSwipedListeners->push(core::Closure::make([&](std::span<const Value>) {
        ++swipes;
        return Value();
    }));
    auto touch = [](InputEvent::Kind kind, int id, double x, double y) {
        InputEvent e = InputEvent::mouse(kind, x, y);
        e.code = id;
        return e;
    };
    using K = InputEvent::Kind;
    runFrame(10, {touch(K::TouchBegin, 1, 100, 300)});
    runFrame(10, {touch(K::TouchMove, 1, 100, 250)});
    runFrame(10, {touch(K::TouchEnd, 1, 90, 180)});  // 120 px up in 20 ms
    EXPECT_TRUE(Input::swipedUp);
    EXPECT_EQ(swipes, 1);
    runFrame(10);
    EXPECT_FALSE(Input::swipedUp);

    runFrame(10, {touch(K::TouchBegin, 2, 100, 100)});
    runFrame(10, {touch(K::TouchEnd, 2, 110, 100)});
    runFrame(10, {touch(K::TouchBegin, 3, 100, 100), touch(K::TouchBegin, 4, 300, 100)});
    runFrame(10, {touch(K::TouchEnd, 3, 400, 100), touch(K::TouchEnd, 4, 600, 100)});
    EXPECT_EQ(swipes, 1) << "a short drag and a two-finger drag are no swipes";
    EXPECT_EQ(Input::swipeDirection, -1);
}

}  // namespace
