// The program's start on the compiled content, headless: window, screen fitting, the engine at
// the first scene, the fixed-step loop and a switch between two scenes.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ApplicationMain.h"
#include "core/Array.h"
#include "core/Closure.h"
#include "core/Log.h"
#include "engine/core/Engine.h"
#include "engine/models/Scene.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/headless/HeadlessBackend.h"

using plindex::Engine;

TEST(Startup, OpensTheGameAndSwitchesScenes) {
    if (!std::filesystem::exists("assets/data/game.xml")) GTEST_SKIP() << "compiled content not found";
    auto* headless = new platform::HeadlessBackend();
    ApplicationMain::makeBackend = [headless] { return std::unique_ptr<platform::Backend>(headless); };
    ApplicationMain::contentFolder = std::filesystem::current_path().string();

    core::LogCapture log;
    ApplicationMain::start();
    platform::Application& app = ApplicationMain::app();
    EXPECT_EQ(app.settings().title, "Vostrik");
    EXPECT_EQ(app.settings().width, 960);
    EXPECT_EQ(app.settings().height, 640);
    EXPECT_DOUBLE_EQ(app.stage().frameRate, 65.0);

    std::vector<std::string> screen;
    for (const auto& l : log.lines())
        if (l.source == "Universal") screen.push_back(l.message);
    ASSERT_GE(screen.size(), 5u);
    EXPECT_EQ(screen[0], "Stage Width: 480");
    EXPECT_EQ(screen[2], "Screen Width: 1920");
    EXPECT_EQ(screen.back(), "Scale Y: 1.125");
    EXPECT_EQ(app.stage().displayState(), platform::Stage::STATE_FULL_SCREEN_INTERACTIVE);

    ASSERT_TRUE(Engine::engine);
    Engine& e = *Engine::engine;
    EXPECT_EQ(Engine::SCALE, 3) << "a 1920 x 1080 screen draws the 3x image set";
    EXPECT_EQ(Engine::screenWidth, 568) << "the logical stage widens to the screen's shape";
    EXPECT_EQ(Engine::screenHeight, 320);
    ASSERT_TRUE(e.scene);
    EXPECT_EQ(e.scene->ID, 7);

    int steps = 0;
    e.whenUpdatedListeners->push(core::Value(core::Closure::make([&steps](std::span<const core::Value>) {
        ++steps;
        return core::Value();
    })));
    for (int i = 0; i < 65; ++i) {
        headless->advance(1000.0 / 65);
        app.frame();
    }
    EXPECT_NEAR(steps, 100, 2) << "one second of frames runs 100 game steps";

    log.clear();
    e.switchScene(21, nullptr, nullptr);
    headless->advance(16);
    app.frame();
    EXPECT_EQ(e.scene->ID, 21);
    EXPECT_EQ(log.texts().front(), "Engine:1714: Switching to scene 21");
    e.switchScene(7, nullptr, nullptr);
    headless->advance(16);
    app.frame();
    EXPECT_EQ(e.scene->ID, 7);
}
