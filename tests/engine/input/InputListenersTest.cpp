// Input calls the running engine's listener lists; here with a bare engine that holds the lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "core/Closure.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"

using core::Value;
using plindex::Engine;
using plindex::Input;

namespace inputtest {
namespace {

class InputListeners : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        engine = std::make_shared<Engine>();
        for (auto* list : {&engine->whenAnyKeyPressedListeners, &engine->whenAnyKeyReleasedListeners,
                           &engine->whenAnyGamepadPressedListeners, &engine->whenAnyGamepadReleasedListeners,
                           &engine->whenSwipedListeners, &engine->whenMTStartListeners,
                           &engine->whenMTDragListeners, &engine->whenMTEndListeners})
            *list = core::Array::make();
        engine->whenKeyPressedListeners = core::StrMap::make();
        Engine::engine = engine;
    }
    void TearDown() override {
        Engine::engine = nullptr;
        InputTest::TearDown();
    }
    /// A listener that records `name` and its first argument's text.
    /// A listener that records `name` and, unless `bare`, its arguments' texts.
    Value recorder(const std::string& name, bool bare = false) {
        return core::Closure::make([this, name, bare](std::span<const Value> a) {
            std::string line = name;
            for (size_t i = 0; !bare && i + 1 < a.size(); ++i) line += " " + a[i].toText();
            seen.push_back(line);
            return Value();
        });
    }
    void listen(const core::Ref<core::Array>& list, const std::string& name, bool bare = false) {
        list->push(recorder(name, bare));
    }
    void listenForControl(const std::string& control) {
        auto list = core::Array::make({recorder(control)});
        engine->whenKeyPressedListeners->set(control, list);
        engine->hasKeyPressedListeners = true;
    }

    core::Ref<Engine> engine;
    std::vector<std::string> seen;
};

TEST_F(InputListeners, EveryKeyDownReachesTheAnyKeyListenersRepeatsIncluded) {
    listen(engine->whenAnyKeyPressedListeners, "down", true);
    listen(engine->whenAnyKeyReleasedListeners, "up", true);
    down(65);
    down(65);  // auto-repeat: no new press, but the listeners hear it
    up(65);
    up(65);      // a key-up of a key not held still reaches them
    down(7001);  // beyond the key table: nothing at all
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "down", "up", "up"}));
    EXPECT_EQ(Input::_pressNum, 1);
    EXPECT_EQ(Input::_releaseNum, 1);
}

// Every walk of Input logs a thrown text exactly as the engine's invoker with as many arguments
// does (source "Engine", that invoker's line) and goes on with the next listener.
TEST_F(InputListeners, ThrownTextsAreLoggedAsTheEngineLogsThemAndTheWalkGoesOn) {
    Input::define("Jump", keys({90}));
    engine->keyPollOccurred = true;
    auto jump = core::Array::make();
    engine->whenKeyPressedListeners->set("Jump", jump);
    struct Case {
        const char* what;
        core::Ref<core::Array> list;
        std::function<void()> fire;
        const char* line;
    };
    const Case cases[] = {
        {"any key down", engine->whenAnyKeyPressedListeners, [] { down(32); }, "4012"},
        {"any key up", engine->whenAnyKeyReleasedListeners, [] { up(32); }, "4012"},
        {"swipe", engine->whenSwipedListeners,
         [] {
             Input::swipe(0, 9);
             endStep();
         },
         "3985"},
        {"control's key state", jump, [] { Input::simulateKeyPress("Jump"); }, "4039"},
        {"touch start", engine->whenMTStartListeners, [] { Input::touchBegin(1, "t"); }, "4012"},
        {"touch drag", engine->whenMTDragListeners, [] { Input::touchMove(1, "t"); }, "4012"},
        {"touch end", engine->whenMTEndListeners, [] { Input::touchEnd(1, "t"); }, "4012"},
        {"gamepad press", engine->whenAnyGamepadPressedListeners, [] { Input::joyButtonDown(0, 1); }, "4012"},
        {"gamepad release", engine->whenAnyGamepadReleasedListeners, [] { Input::joyButtonUp(0, 1); },
         "4012"},
    };
    for (const Case& c : cases) {
        c.list->push(core::Closure::make(
            [](std::span<const Value>) -> Value { throw core::ScriptError("bad listener"); }));
        c.list->push(Value());
        c.list->push(recorder("after", true));
        seen.clear();
        core::LogCapture log;
        c.fire();
        EXPECT_EQ(seen, (std::vector<std::string>{"after"})) << c.what;
        const std::string at = std::string("Engine:") + c.line + ": ";
        EXPECT_EQ(log.texts(), (std::vector<std::string>{at + "bad listener", at + "Null Function Pointer"}))
            << c.what;
        c.list->clear();
    }
}

// A script's simulated press after the step's key poll reaches the control's listeners at once;
// before the poll, the poll itself finds it.
TEST_F(InputListeners, SimulatedPressesAfterTheKeyPollCallKeyStateListenersAtOnce) {
    Input::define("Jump", keys({90}));
    listenForControl("Jump");
    Input::simulateKeyPress("Jump");
    EXPECT_TRUE(seen.empty());
    engine->keyPollOccurred = true;
    Input::simulateKeyRelease("Jump");
    Input::simulateKeyPress("Jump");
    EXPECT_EQ(seen, (std::vector<std::string>{"Jump false true", "Jump true false"}));
    Input::simulateKeyPress("No listeners");
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(InputListeners, GamepadReleasesTheOldDirectionBeforePressingTheNew) {
    listen(engine->whenAnyGamepadPressedListeners, "press");
    listen(engine->whenAnyGamepadReleasedListeners, "release");
    Input::joyAxisMove(0, {-0.5, 0.0});
    Input::joyAxisMove(0, {0.5, 0.9});
    Input::joyAxisMove(0, {0.12, 0.9});
    Input::joyHatMove(1, -1, 0);
    Input::joyHatMove(1, 0, -1);
    Input::joyButtonDown(2, 7);
    Input::joyButtonDown(2, 7);  // repeats are not filtered
    Input::joyButtonUp(2, 7);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "press 0, -axis 0",
                        "release 0, -axis 0",
                        "press 0, +axis 0",
                        "press 0, +axis 1",
                        "release 0, +axis 0",
                        "press 1, left hat",
                        "release 1, left hat",
                        "press 1, up hat",
                        "press 2, 7",
                        "press 2, 7",
                        "release 2, 7",
                    }));
}

// A mapped gamepad input presses its control through the key path: key listeners hear it first,
// then the any-gamepad listeners get the id.
TEST_F(InputListeners, MappedGamepadInputGoesThroughTheKeyPath) {
    Input::define("G Jump", keys({38}));
    Input::mapJoystickButton("0, 1", "G Jump");
    listen(engine->whenAnyKeyPressedListeners, "key", true);
    listen(engine->whenAnyGamepadPressedListeners, "pad");
    Input::joyButtonDown(0, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"key", "pad 0, 1"}));
    EXPECT_EQ(Input::lastKey, 38);
}

TEST_F(InputListeners, SwipeAndTouchListeners) {
    listen(engine->whenSwipedListeners, "swipe");
    listen(engine->whenMTStartListeners, "start");
    listen(engine->whenMTDragListeners, "drag");
    listen(engine->whenMTEndListeners, "end");
    Input::swipe(1, 5);
    EXPECT_TRUE(seen.empty());
    endStep();
    endStep();
    Input::touchBegin(3, "t");
    Input::touchMove(3, "t");
    Input::touchEnd(3, "t");
    EXPECT_EQ(seen, (std::vector<std::string>{"swipe", "start t", "drag t", "end t"}));
}

// Input keeps working before an engine exists and between engines.
TEST_F(InputListeners, NoEngineNoListeners) {
    Engine::engine = nullptr;
    Input::define("Jump", keys({90}));
    Input::simulateKeyPress("Jump");
    Input::joyButtonDown(0, 1);
    Input::swipe(0, 1);
    endStep();
    EXPECT_TRUE(Input::check("Jump"));
    EXPECT_TRUE(Input::swipedDown);
}

}  // namespace
}  // namespace inputtest
