// Input end to end: raw events injected into the headless back end become stage events, reach
// Input's handlers, and are read by listeners inside the engine's real fixed-step loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "core/Array.h"
#include "core/Closure.h"
#include "core/StrMap.h"
#include "engine/input/Input.h"
#include "platform/app/Application.h"
#include "platform/app/WindowSettings.h"
#include "platform/display/Event.h"
#include "platform/display/InputEvent.h"
#include "platform/display/Stage.h"
#include "platform/headless/HeadlessBackend.h"

using core::Value;
using platform::InputEvent;
using plindex::Engine;
using plindex::Input;

namespace {

class InputLoop : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::reset();
        backend = new platform::HeadlessBackend();
        app = std::make_unique<platform::Application>(std::unique_ptr<platform::Backend>(backend));
        app->create(platform::WindowSettings{});
        Engine::stage = app->stageRef();
        start();  // begin enables input on the stage
        ASSERT_TRUE(Input::_enabled);
        // The stage's frame drives the engine, as the running program has it.
        if (!app->stage().hasEventListener(platform::Event::ENTER_FRAME))
            enterFrame = app->stage().on(platform::Event::ENTER_FRAME,
                                         [this](platform::Event&) { engine->onUpdate(Value()); });
        engine->whenUpdatedListeners->push(core::Closure::make([this](std::span<const Value>) {
            ++step;
            return Value();
        }));
        // Leave exactly one step per 10 ms frame from here on.
        runFrame(15);
        step = 0;
    }
    void TearDown() override {
        if (!enterFrame.isNull()) app->stage().removeEventListener(platform::Event::ENTER_FRAME, enterFrame);
        Input::reset();
        Engine::stage = nullptr;
        engine = nullptr;
        app.reset();
        EngineTest::TearDown();
    }

    /// Injects the events into the back end, then runs one frame `ms` after the previous one.
    void runFrame(int ms, const std::vector<InputEvent>& input = {}) {
        for (const InputEvent& e : input) backend->inject(e);
        now += ms;
        app->frame();
    }
    static InputEvent key(bool down, int code) { return InputEvent::key(down, code); }
    static InputEvent axes(int device, std::vector<double> values) {
        InputEvent e;
        e.kind = InputEvent::Kind::AxisMove;
        e.device = device;
        e.axis = std::move(values);
        return e;
    }
    static InputEvent button(bool down, int device, int id) {
        InputEvent e;
        e.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        e.device = device;
        e.code = id;
        return e;
    }
    /// Key-state listeners of a control record "step: name pressed released". The step's own key
    /// poll runs before its when-updated listeners have counted it.
    void listenForControl(const std::string& control) {
        auto list = core::Array::make({core::Closure::make([this, control](std::span<const Value> a) {
            const int at = engine->keyPollOccurred ? step : step + 1;
            seen.push_back(std::to_string(at) + ": " + control + " " + a[0].toText() + " " + a[1].toText());
            return Value();
        })});
        engine->whenKeyPressedListeners->set(control, list);
        engine->hasKeyPressedListeners = true;
    }
    /// Every step records what the control answers: "step: check pressed released".
    void watch(const std::string& control) {
        engine->whenUpdatedListeners->push(core::Closure::make([this, control](std::span<const Value>) {
            answers.push_back(std::to_string(step) + ": " + std::to_string(Input::check(control)) +
                              std::to_string(Input::pressed(control)) +
                              std::to_string(Input::released(control)));
            return Value();
        }));
    }

    platform::HeadlessBackend* backend = nullptr;
    std::unique_ptr<platform::Application> app;
    Value enterFrame;
    int step = 0;
    std::vector<std::string> seen, answers;
};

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
