// A real key press sent to the game's window reaches a named control and its key listener.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineFixture.h"
#include "engine/input/Input.h"
#include "platform/app/Application.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLBackend.h"

using core::Value;
using plindex::Engine;
using plindex::Input;

// The frames are pumped by hand while xdotool runs in the background, until the listener reports
// the key or the tries run out.
TEST(GLInput, KeyPressInTheWindowReachesAControlAndItsListener) {
    if (!platform::GLBackend::displayAvailable()) GTEST_SKIP() << "no display";
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";

    // Engine and Input keep static state, so it is cleared before the test and again after it.
    Engine::resetStatics();
    Input::reset();
    auto scenes = std::make_shared<enginetest::TestScenes>();
    scenes->add(1);
    scenes->defaultSceneID = 1;
    auto previousScenes = plindex::setSceneSource(scenes);

    auto app = std::make_unique<platform::Application>(std::make_unique<platform::GLBackend>());
    platform::WindowSettings settings;
    // The process id tells this title from those of other running tests, and the search below
    // matches the title from end to end, so the key goes to this window.
    settings.title = "Vostrik input " + std::to_string(getpid());
    try {
        app->create(settings);
    } catch (const core::ScriptError& e) {
        // GTEST_SKIP() returns from the test, past the clean-up at its end, so the scene source is
        // put back here.
        plindex::setSceneSource(previousScenes);
        GTEST_SKIP() << e.what();
    }
    Engine::stage = app->stageRef();
    auto engine = Engine::create(nullptr);  // begins: input is enabled on the stage
    Value enterFrame;
    // Adds a listener that updates the engine unless the stage already has one for this event.
    if (!app->stage().hasEventListener(platform::Event::ENTER_FRAME))
        enterFrame = app->stage().on(platform::Event::ENTER_FRAME,
                                     [&](platform::Event&) { engine->onUpdate(Value()); });

    // 90 is the key code of Z, the key xdotool types below.
    Input::define("Jump", core::Array::make({90}));
    bool heard = false, heardPressed = false;
    engine->whenKeyPressedListeners->set(
        "Jump", core::Array::make({core::Closure::make([&](std::span<const Value> a) {
            heard = true;
            // Keeps a true from an earlier call when a later one passes false.
            heardPressed = heardPressed || a[0].toBool();
            return Value();
        })}));
    engine->hasKeyPressedListeners = true;

    app->frame();  // the window is shown before the key arrives
    // Other GL tests may open windows on the same display meanwhile: focus ours and send again
    // a few times before giving up.
    const std::string command = "(timeout 10 xdotool search --sync --name '^" + settings.title +
                                "$' windowfocus --sync key --delay 50 z) > /dev/null 2>&1 &";
    for (int attempt = 0; attempt < 3 && !heard; ++attempt) {
        // The command ends in &, so the shell returns at once and frames go on while xdotool waits
        // for the window.
        ASSERT_EQ(std::system(command.c_str()), 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!heard && std::chrono::steady_clock::now() < until) {
            app->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_TRUE(heard) << "the key press never reached the control";
    EXPECT_TRUE(heardPressed);
    EXPECT_EQ(Input::lastKey, 90);

    // The listener refers to the local engine, so it is removed before engine is cleared.
    if (!enterFrame.isNull()) app->stage().removeEventListener(platform::Event::ENTER_FRAME, enterFrame);
    Input::reset();
    engine = nullptr;
    Engine::resetStatics();
    app.reset();
    plindex::setSceneSource(previousScenes);
}
