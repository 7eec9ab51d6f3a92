// Script statics that reach the program around the scene: physics debug drawing, the screenshot
// and ending the program.
#include <gtest/gtest.h>

#include "core/Closure.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "platform/app/Application.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/engine/actor/ActorFixture.h"

using namespace plindex;

namespace {

// Debug drawing is switched on and off in a stepped actor scene, while ending the program and
// taking a screenshot run on a bare application with a headless backend. That application has no
// stage until open() is called, which lets each test check the behaviour without one first.
// Engine::stage is static, so a test that sets it must have it cleared afterwards.
class ScriptDebugDrawing : public actortest::ActorTest {};

TEST_F(ScriptDebugDrawing, SwitchingDrawsTheWorldOrLeavesNothingBehind) {
    // Gives the world something to draw, without which the picture could stay empty even when
    // switched on.
    spawn(0);
    // Kept as a reference, so the later checks see the layer's current drawing and not a copy.
    const platform::Graphics& picture = engine->debugLayer->graphics();
    step(2);
    EXPECT_TRUE(picture.empty()) << "off by default";
    Script::enableDebugDrawing();
    EXPECT_TRUE(Engine::DEBUG_DRAW);
    step(2);
    EXPECT_FALSE(picture.empty()) << "each step draws the world";
    Script::disableDebugDrawing();
    EXPECT_FALSE(Engine::DEBUG_DRAW);
    EXPECT_TRUE(picture.empty()) << "the last picture is cleared at once";
    step(2);
    EXPECT_TRUE(picture.empty());
}

/// A headless program of 64 x 48 pixels.
class ScriptProgram : public ::testing::Test {
protected:
    platform::Application app{std::make_unique<platform::HeadlessBackend>()};
    void open() {
        platform::WindowSettings settings;
        settings.width = 64;
        settings.height = 48;
        app.create(settings);
    }
    // The stage belongs to this test's application, and the next test expects to begin without
    // one.
    void TearDown() override { Engine::stage = nullptr; }
};

TEST_F(ScriptProgram, ExitGameEndsTheFrameLoop) {
    EXPECT_THROW(Script::exitGame(), core::ScriptError) << "no stage yet";
    open();
    int frames = 0;
    app.stage().addEventListener(platform::Event::ENTER_FRAME,
                                 core::Value(core::Closure::make([&frames](std::span<const core::Value>) {
                                     // The third frame asks for the end. Both counts being 3 shows
                                     // that this frame is still completed and no fourth one
                                     // starts.
                                     if (++frames == 3) Script::exitGame();
                                     return core::Value();
                                 })));
    app.run();
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(app.frameCount(), 3);
}

TEST_F(ScriptProgram, ScreenshotPicturesTheStage) {
    EXPECT_FALSE(Script::captureScreenshot()) << "no stage";
    open();
    Engine::stage = app.stageRef();
    auto block = std::make_shared<platform::Shape>();
    block->graphics().beginFill(0xFF0000, 1);
    // The block covers x 10 to 17 and y 20 to 23. The checks take its first and last pixel and the
    // neighbours at x 18 and x 9.
    block->graphics().drawRect(10, 20, 8, 4);
    block->graphics().endFill();
    app.root()->addChild(block);
    const core::Ref<platform::BitmapData> shot = Script::captureScreenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 64);
    EXPECT_EQ(shot->height(), 48);
    EXPECT_EQ(shot->getPixel32(10, 20), 0xFFFF0000u);
    EXPECT_EQ(shot->getPixel32(17, 23), 0xFFFF0000u);
    EXPECT_NE(shot->getPixel32(18, 23), 0xFFFF0000u);
    EXPECT_NE(shot->getPixel32(9, 20), 0xFFFF0000u);
}

}  // namespace
