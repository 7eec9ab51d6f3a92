// Scene transitions drawn through the GL back end and read back from the window: start, middle
// and end of each, on a 960 x 640 game area.
#include <gtest/gtest.h>

#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/graphics/transitions/BlindsTransition.h"
#include "engine/graphics/transitions/BubblesTransition.h"
#include "engine/graphics/transitions/CircleTransition.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/RectangleTransition.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "platform/app/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/gl/GLBackend.h"
#include "platform/tween/Tweener.h"
#include "tests/gl/GameWindow.h"

using namespace plindex;

namespace {

constexpr uint32_t kScene = 0x00FF00;  // the colour layer

// Builds the few engine parts a transition needs and drives time by hand: started() begins a
// transition at 0, and at() moves the clock, draws one frame and reads it back.
class TransitionsGL : public gltest::GameWindow {
protected:
    core::Ref<Engine> engine;
    double clock = 0;

    void SetUp() override {
        GameWindow::SetUp();
        // The base SetUp() may have skipped, and then there is no application to use.
        if (!app) return;
        // The layers the transitions draw from and onto, as the engine builds them.
        engine = std::make_shared<Engine>();
        Engine::engine = engine;
        Engine::SCALE = 1;
        Engine::screenWidth = 960, Engine::screenHeight = 640;
        Engine::screenWidthHalf = 480, Engine::screenHeightHalf = 320;
        engine->colorLayer = std::make_shared<platform::Shape>();
        engine->layerStack.master = std::make_shared<platform::Sprite>();
        engine->transitionLayer = std::make_shared<platform::Sprite>();
        paintScene(kScene);
        // Later children are drawn on top, so the transition layer has to be added last to cover
        // the scene.
        app->stage().addChild(engine->colorLayer);
        app->stage().addChild(engine->layerStack.master);
        app->stage().addChild(engine->transitionLayer);
        // Tweens read the fixture's clock instead of real time. The function refers to this
        // fixture, so TearDown() must take it out before the fixture is gone.
        platform::Tweener::shared().setClock([this] { return clock; });
    }
    void TearDown() override {
        if (!app) return;
        platform::Tweener::shared().clear();
        platform::Tweener::shared().setClock({});
        app->stage().removeChildren();
        Engine::engine = nullptr;
        GameWindow::TearDown();
    }
    // Clears the old drawing first, so a test can change the scene while a transition holds a
    // picture of the earlier one.
    void paintScene(uint32_t rgb) {
        auto& g = engine->colorLayer->graphics();
        g.clear();
        g.beginFill(rgb);
        g.drawRect(0, 0, 960, 640);
        g.endFill();
    }
    /// The window after the transition is drawn at `fraction` of its one-second run.
    std::shared_ptr<platform::BitmapData> at(Transition& t, double fraction) {
        clock = fraction;
        platform::Tweener::shared().update();
        // The update may have ended the transition, as at 1.01; it is then not drawn again, and
        // the frame shows what it left on the layers.
        if (t.isActive()) t.draw(core::Value());
        app->frame();
        return backend->screenshot();
    }
    core::Ref<Transition> started(core::Ref<Transition> t) {
        // An earlier at() leaves the clock at up to 1.01; it must be back at 0 before start(), or
        // the fractions would not count from the tween's beginning.
        clock = 0;
        t->start();
        return t;
    }
};

}  // namespace

TEST_F(TransitionsGL, ColourCoversAtStartMiddleAndEnd) {
    auto fade = started(std::make_shared<FadeOutTransition>(1.0, core::Value(0xFFFFFF)));
    EXPECT_EQ(at(*fade, 0)->getPixel(10, 10), kScene);
    uint32_t mid = at(*fade, 0.5)->getPixel(10, 10);
    // Green has no red and white has 255, so halfway the red channel is near 128.
    EXPECT_NEAR(int((mid >> 16) & 255), 128, 2) << std::hex << mid;
    EXPECT_EQ(at(*fade, 1.01)->getPixel(959, 639), 0xFFFFFFu);
    fade->cleanup();

    auto circle = started(std::make_shared<CircleTransition>("in", 1.0));
    EXPECT_EQ(at(*circle, 0)->getPixel(480, 320), 0u);
    auto shot = at(*circle, 0.5);
    // Halfway to the final radius of 577 the circle reaches 288.5 pixels from the centre, so 280
    // is inside and 296 outside.
    EXPECT_EQ(shot->getPixel(480 + 280, 320), kScene);
    EXPECT_EQ(shot->getPixel(480 + 296, 320), 0u);
    shot = at(*circle, 1.01);
    // The corner is sqrt(480 x 480 + 320 x 320) = 576.9 pixels from the centre, rounded up to 577.
    EXPECT_EQ(std::static_pointer_cast<CircleTransition>(circle)->radius, 577);
    EXPECT_EQ(shot->getPixel(0, 0), kScene) << "the widest circle reaches the corners";
    circle->cleanup();

    auto blinds = started(std::make_shared<BlindsTransition>("out", 1.0, core::Value(), 0));
    EXPECT_EQ(at(*blinds, 0)->getPixel(50, 300), kScene);
    shot = at(*blinds, 0.5);
    // The probes are in the blind that starts at x = 96. Half of its 96 pixels is 48, so offset 40
    // is covered and 56 is not yet.
    EXPECT_EQ(shot->getPixel(96 + 40, 300), 0u);
    EXPECT_EQ(shot->getPixel(96 + 56, 300), kScene);
    EXPECT_EQ(at(*blinds, 1.01)->getPixel(95, 300), 0u);
    blinds->cleanup();

    auto bubbles = std::make_shared<BubblesTransition>("out", 1.0);
    started(bubbles);
    EXPECT_EQ(bubbles->bubblePositions.size(), 35u);
    EXPECT_EQ(bubbles->endRadius, 182);
    EXPECT_EQ(at(*bubbles, 0)->getPixel(480, 320), kScene);
    shot = at(*bubbles, 1.01);
    // Three corners and the centre, none of which may show a gap between the bubbles.
    for (auto [x, y] : {std::pair{0, 0}, {959, 639}, {480, 320}, {959, 0}})
        EXPECT_EQ(shot->getPixel(x, y), 0u) << x << "," << y << ": covered at the end";
    bubbles->cleanup();

    auto rect = started(std::make_shared<RectangleTransition>("in", 1.0, 0));
    shot = at(*rect, 0.25);
    EXPECT_EQ(shot->getPixel(480, 320), kScene);
    // After a quarter of the run the opening reaches 480 / 4 = 120 pixels to the left, to x = 360,
    // so 358 is still covered.
    EXPECT_EQ(shot->getPixel(358, 320), 0u);
    EXPECT_EQ(at(*rect, 1.01)->getPixel(1, 1), kScene);
    rect->cleanup();
}

TEST_F(TransitionsGL, ScenePicturesSlideFadeAndPixelize) {
    auto slide = started(std::make_shared<SlideTransition>(engine->layerStack.master, engine->colorLayer, 1.0, "left"));
    // Repainted after the start, so the green still seen below comes from the transition's picture
    // and not from the layer.
    paintScene(0x0000FF);
    auto shot = at(*slide, 0);
    EXPECT_EQ(shot->getPixel(10, 10), kScene) << "the old picture in place";
    shot = at(*slide, 0.5);
    // Halfway the edge is at x = 480: the new blue scene shows to its left and the old green
    // picture to its right.
    EXPECT_EQ(shot->getPixel(470, 10), 0x0000FFu);
    EXPECT_EQ(shot->getPixel(490, 10), kScene);
    EXPECT_EQ(at(*slide, 1.01)->getPixel(950, 10), 0x0000FFu);
    slide->cleanup();

    // Started on the blue scene, which is then painted red underneath: blue is the stored picture,
    // red the live layer.
    auto cross = started(std::make_shared<CrossfadeTransition>(engine->colorLayer, 1.0));
    paintScene(0xFF0000);
    EXPECT_EQ(at(*cross, 0)->getPixel(10, 10), 0x0000FFu) << "the still picture, opaque";
    EXPECT_EQ(at(*cross, 1.01)->getPixel(10, 10), 0xFF0000u);
    cross->cleanup();

    auto pic = std::make_shared<platform::BitmapData>(960, 640, false, 0xFF101010u);
    // One marked pixel shows which point a block takes its colour from: a whole block turns AB0000
    // if that point is (7, 4).
    pic->setPixel32(7, 4, 0xFFAB0000u);
    engine->layerStack.master->addChild(std::make_shared<platform::Bitmap>(pic));
    auto pixelize = std::make_shared<PixelizeTransition>(1.0, 15, 1);
    started(pixelize);
    shot = at(*pixelize, 0);
    // 960 / 15 = 64 columns fit exactly. 640 / 15 = 42.7 needs 43 rows, 645 pixels high, so the
    // first row of blocks is cut off at the top: it ends at row 11, and its middle is row 4.
    EXPECT_EQ(pixelize->c, 64);
    EXPECT_EQ(pixelize->r, 43);
    EXPECT_EQ(shot->getPixel(0, 0), 0xAB0000u) << "the first block, sampled at (7, 4)";
    EXPECT_EQ(shot->getPixel(14, 11), 0xAB0000u);
    EXPECT_EQ(shot->getPixel(15, 11), 0x101010u);
    pixelize->cleanup();
    auto fine = std::make_shared<PixelizeTransition>(1.0, 2, 2);
    started(fine);
    shot = at(*fine, 0.5);
    // Blocks of 2 x 2 give 960 / 2 = 480 columns and 640 / 2 = 320 rows.
    EXPECT_EQ(fine->c * fine->r, 480 * 320);
    // The marked pixel lies in this block but is not the one sampled, so its colour disappears.
    EXPECT_EQ(shot->getPixel(7, 4), 0x101010u) << "block (6, 4) samples (7, 5)";
    EXPECT_EQ(shot->getPixel(0, 0), 0x101010u);
    fine->cleanup();
}
