// The visual scene transitions on a 960 x 640 game area, checked through what they draw.
#include <cmath>

#include "engine/graphics/transitions/BlindsTransition.h"
#include "engine/graphics/transitions/BubblesTransition.h"
#include "engine/graphics/transitions/CircleTransition.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/RectangleTransition.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/tween/Tweener.h"
#include "tests/engine/core/EngineFixture.h"

using namespace plindex;

namespace {

// The top byte is full opacity, as pixel() reports it. The fill colour takes only the lower 24
// bits, hence the mask in SetUp.
constexpr uint32_t kScene = 0xFF00FF00u;  // the colour layer's green

class TransitionsTest : public enginetest::EngineTest {
protected:
    core::Ref<platform::BitmapData> scenePicture;

    // Fixes the game area after start(), so these values replace whatever the engine set. The
    // halves are stored separately and must agree with the full sizes: 480 is 960 / 2 and 320 is
    // 640 / 2.
    void SetUp() override {
        EngineTest::SetUp();
        start();
        Engine::SCALE = 1;
        Engine::screenWidth = 960, Engine::screenHeight = 640;
        Engine::screenWidthHalf = 480, Engine::screenHeightHalf = 320;
        auto& g = engine->colorLayer->graphics();
        g.clear();
        g.beginFill(kScene & 0xFFFFFF);
        g.drawRect(0, 0, 960, 640);
        g.endFill();
    }
    /// Moves the tween clock to `ms` after the transition started and draws it.
    void at(Transition& t, int ms, int& startedAt) {
        // The time is counted from startedAt and not from the previous call, so a test must read
        // now again before it starts another transition.
        now = startedAt + ms;
        platform::Tweener::shared().update();
        // The tween update may have just finished the transition, and a finished one is not drawn
        // again.
        if (t.isActive()) t.draw(core::Value());
    }
    /// What the transition layer shows over the scene, at one pixel.
    uint32_t pixel(int x, int y) {
        // Starts from opaque black and paints the colour layer, then the transition layer over it,
        // so the result has the stacking of these two layers and nothing else.
        platform::BitmapData img(960, 640, false, 0xFF000000u);
        img.draw(*engine->colorLayer);
        img.draw(*engine->transitionLayer);
        return img.getPixel32(x, y);
    }
};

}  // namespace

TEST_F(TransitionsTest, FadesCoverTheWholeAreaInTheirColour) {
    auto out = std::make_shared<FadeOutTransition>(1.0, core::Value(0xFFFFFF));
    int t0 = now;
    out->start();
    EXPECT_EQ(pixel(5, 5), kScene) << "a fade out starts clear";
    at(*out, 500, t0);
    // Halfway through one second the cover is half opaque, so the fade runs evenly.
    EXPECT_NEAR(out->rect->alpha, 0.5, 1e-9);
    // One millisecond past the end, so that the tween has surely completed.
    at(*out, 1001, t0);
    EXPECT_TRUE(out->isComplete());
    EXPECT_EQ(pixel(959, 639), 0xFFFFFFFFu) << "white, the top byte ignored";
    out->cleanup();
    EXPECT_EQ(engine->transitionLayer->numChildren(), 0);

    auto in = std::make_shared<FadeInTransition>(1.0);
    t0 = now;
    in->start();
    EXPECT_EQ(pixel(0, 0), 0xFF000000u);
    at(*in, 1001, t0);
    EXPECT_EQ(pixel(0, 0), kScene);
}

TEST_F(TransitionsTest, RectangleAndCircleOpenWindowsOntoTheScene) {
    auto rect = std::make_shared<RectangleTransition>("in", 1.0, 0);
    int t0 = now;
    rect->start();
    EXPECT_EQ(pixel(480, 320), 0xFF000000u) << "covered before the first draw";
    at(*rect, 250, t0);
    // A quarter of the time gives a quarter of each side: 960 / 4 = 240 and 640 / 4 = 160. Centred
    // on (480, 320), the window spans x 360 to 600 and y 240 to 400, so (361, 241) is just inside
    // and x 358 just outside.
    EXPECT_EQ(rect->width, 240);
    EXPECT_EQ(rect->height, 160);
    EXPECT_EQ(pixel(480, 320), kScene);
    EXPECT_EQ(pixel(361, 241), kScene);
    EXPECT_EQ(pixel(358, 320), 0xFF000000u);
    rect->cleanup();

    auto circle = std::make_shared<CircleTransition>("in", 1.0);
    // The distance from the centre to a corner is the root of 480 * 480 + 320 * 320, about 576.9,
    // rounded up so the open circle uncovers the corners.
    EXPECT_EQ(circle->endRadius, 577);
    t0 = now;
    circle->start();
    at(*circle, 0, t0);
    EXPECT_EQ(pixel(480, 320), 0xFF000000u);
    at(*circle, 500, t0);
    // Half of 577 is 288.5, kept as the whole number 288. The pixels at 280 and 296 from the
    // centre lie on either side of that edge.
    EXPECT_EQ(circle->radius, 288);
    EXPECT_EQ(pixel(480 + 280, 320), kScene);
    EXPECT_EQ(pixel(480 + 296, 320), 0xFF000000u);
    at(*circle, 1001, t0);
    EXPECT_EQ(pixel(0, 0), kScene) << "at its widest the circle reaches the corners";
    circle->cleanup();

    core::LogCapture log;
    RectangleTransition through("through", 1.0, 0);
    BlindsTransition blinds("through", 1.0, core::Value(), 0);
    // A direction that is not known leaves these two complete from the start, so nothing would
    // wait for them to run.
    EXPECT_TRUE(through.isComplete());
    EXPECT_TRUE(blinds.isComplete());
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"RectangleTransition:0: Invalid transition direction: through",
                                                     "BlindsTransition:0: Invalid transition direction: through"}));
    CircleTransition odd("through", 1.0);
    // The circle treats the same direction differently: it is not marked complete, and its end
    // radius stays 0.
    EXPECT_FALSE(odd.isComplete());
    EXPECT_EQ(odd.endRadius, 0);
}

TEST_F(TransitionsTest, BlindsDrawOneBarPerSlot) {
    auto blinds = std::make_shared<BlindsTransition>("out", 1.0, core::Value(), 0);
    int t0 = now;
    // The null count given above selects the default of ten blinds, one for every 96 pixels of the
    // 960.
    blinds->start();
    at(*blinds, 500, t0);
    std::vector<double> xs;
    for (const auto& cmd : blinds->graphics->commands())
        if (cmd.type == platform::GraphicsCommand::Type::DrawRect) {
            xs.push_back(cmd.p[0]);
            // In the commands p[0] is the left edge and p[2] the width. At half time each bar
            // fills half of its slot, 96 / 2 = 48, so pixel 47 is covered and pixel 49 shows the
            // scene.
            EXPECT_DOUBLE_EQ(cmd.p[2], 48);
        }
    EXPECT_EQ(xs, (std::vector<double>{0, 96, 192, 288, 384, 480, 576, 672, 768, 864}));
    EXPECT_EQ(pixel(47, 10), 0xFF000000u);
    EXPECT_EQ(pixel(49, 10), kScene);
    blinds->cleanup();

    for (int n : {0, -3}) {
        auto none = std::make_shared<BlindsTransition>("in", 1.0, core::Value(n), 0);
        t0 = now;
        none->start();
        at(*none, 500, t0);
        // A count of zero must not turn the slot width into a division by zero, so the width is
        // checked as well as the missing bars.
        EXPECT_TRUE(std::isfinite(none->blindWidth));
        for (const auto& cmd : none->graphics->commands())
            EXPECT_NE(cmd.type, platform::GraphicsCommand::Type::DrawRect) << n << " blinds draw no bars";
        none->cleanup();
    }
}

TEST_F(TransitionsTest, BubblesFollowTheirGrid) {
    double r = 0.25;
    // The lambda reads r by reference, so assigning r later changes the numbers the next start()
    // draws.
    Engine::random = [&r] { return r; };
    auto bubbles = std::make_shared<BubblesTransition>("out", 1.0);
    int t0 = now;
    bubbles->start();
    // Five rows of 640 / 5 = 128 pixels fit seven whole columns into 960, which makes 35. They
    // take up 896 pixels, and half of the remaining 64 is the left margin of 32.
    ASSERT_EQ(bubbles->bubblePositions.size(), 35u);
    // The diagonal of a cell is 128 times the root of 2, about 181.02, rounded up. A bubble this
    // large covers its cell wherever in the cell its centre falls.
    EXPECT_EQ(bubbles->endRadius, 182);
    // Cell 128, grid starting at x 32; offsets floor(0.25 * 129) = 32.
    EXPECT_EQ(bubbles->bubblePositions[0]->x, 32 + 32);
    // The positions run row by row, so with seven columns index 8 is the second column of the
    // second row.
    EXPECT_EQ(bubbles->bubblePositions[8]->x, 32 + 128 + 32);
    EXPECT_EQ(bubbles->bubblePositions[8]->y, 128 + 32);
    at(*bubbles, 1000, t0);
    EXPECT_EQ(pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(pixel(959, 639), 0xFF000000u) << "every cell covered at the end";
    r = 0.75;
    bubbles->cleanup();
    // The positions are made in start(), not in the constructor. With 0.75 the offset is
    // floor(0.75 * 129) = 96, so the first bubble moves from 64 to 128.
    bubbles->start();
    EXPECT_NE(bubbles->bubblePositions[0]->x, 64) << "a new pattern on every start";
    bubbles->cleanup();

    auto none = std::make_shared<BubblesTransition>("in", 1.0, core::Value(0));
    t0 = now;
    none->start();
    EXPECT_TRUE(none->bubblePositions.empty());
    EXPECT_EQ(none->endRadius, 0);
    at(*none, 500, t0);
    EXPECT_EQ(pixel(480, 320), 0xFF000000u) << "'in' without bubbles shows the plain colour";
}

TEST_F(TransitionsTest, SlideMovesTheOldPictureOffAndTheSceneIn) {
    core::LogCapture log;
    SlideTransition bad(engine->layerStack.master, engine->colorLayer, 1.0, "sideways");
    EXPECT_TRUE(bad.isComplete());
    EXPECT_EQ(log.texts(), std::vector<std::string>{"SlideTransition:0: Invalid slide direction: sideways"});

    auto slide = std::make_shared<SlideTransition>(engine->layerStack.master, engine->colorLayer, 1.0, "left");
    // The direction given to the constructor is not stored in this field, yet the movement checked
    // below follows it.
    EXPECT_TRUE(slide->direction.isNull());
    int t0 = now;
    slide->start();  // pictures the green scene
    auto& g = engine->colorLayer->graphics();
    // Repaints the live scene blue after the green picture was taken, so the colours tell the old
    // picture from the scene coming in.
    g.clear();
    g.beginFill(0x0000FF);
    g.drawRect(0, 0, 960, 640);
    g.endFill();
    at(*slide, 500, t0);
    // At half time both have moved 480 pixels to the right: the picture from 0, the live scene
    // from -960. They meet at x 480, between the two pixels sampled below.
    EXPECT_DOUBLE_EQ(slide->oldSceneMatrix->tx, 480);
    EXPECT_DOUBLE_EQ(slide->newSceneMatrix->tx, -480);
    EXPECT_EQ(pixel(470, 100), 0xFF0000FFu) << "the live scene comes in from the left";
    EXPECT_EQ(pixel(490, 100), kScene) << "the old picture leaves to the right";
    slide->cleanup();
    EXPECT_EQ(slide->sceneSpr, nullptr);
}

TEST_F(TransitionsTest, PixelizeSamplesBlockCentresInOneQuad) {
    // The scene: a picture with one marked pixel at the first block's sample point.
    auto pic = std::make_shared<platform::BitmapData>(960, 640, false, 0xFF101010u);
    pic->setPixel32(7, 4, 0xFFAB0000u);
    engine->layerStack.master->addChild(std::make_shared<platform::Bitmap>(pic));

    auto p = std::make_shared<PixelizeTransition>(1.0, 15, 1);
    int t0 = now;
    p->start();
    // At time 0 the blocks still have their starting size of 15 pixels.
    at(*p, 0, t0);
    EXPECT_EQ(p->c, 64);
    // 640 / 15 is about 42.7, so 43 rows are needed. They cover 645 pixels, 5 too many, and
    // shifting the rectangle up by half of that, 2.5, splits the excess between top and bottom.
    EXPECT_EQ(p->r, 43);
    EXPECT_EQ(p->xOverflow, 0);
    EXPECT_EQ(p->yOverflow, 5);
    EXPECT_DOUBLE_EQ(p->pixelRect->y, -2.5);
    EXPECT_EQ(pixel(0, 0), 0xFFAB0000u) << "the first block is sampled at (7, 4)";
    // The small bitmap holds one pixel for each block, and a single rectangle shows it enlarged.
    EXPECT_EQ(p->blocks->getPixel32(0, 0), 0xFFAB0000u);
    // The first block reaches from x 0 to 15 and from y -2.5 to 12.5, so (14, 11) is still in it
    // while x 15 belongs to the next.
    EXPECT_EQ(pixel(14, 11), 0xFFAB0000u);
    EXPECT_EQ(pixel(15, 11), 0xFF101010u);
    EXPECT_LE(p->graphics->commands().size(), 3u) << "one fill, one rectangle, one end";

    p->pixelSize = 2;
    p->draw(core::Value());
    // Now there are 153600 blocks, and the number of drawing commands must not grow with them.
    EXPECT_EQ(p->c * p->r, 480 * 320);
    EXPECT_LE(p->graphics->commands().size(), 3u);

    for (int size : {0, -4}) {
        p->pixelSize = size;
        p->draw(core::Value());
        // A size of zero or less cannot divide the area, so nothing is drawn, and the commands of
        // the previous draw are gone as well.
        EXPECT_TRUE(p->graphics->commands().empty()) << size;
    }
    p->cleanup();
}

TEST_F(TransitionsTest, ACompleteEnterTransitionStillClearsTheLeaveOne) {
    auto leave = std::make_shared<FadeOutTransition>(0.1);
    auto enter = std::make_shared<FadeInTransition>(0.1);
    // Complete before the switch begins, so the enter transition never adds a picture, and the
    // single child counted below belongs to the leave transition.
    enter->stop();  // already ran
    engine->switchScene(2, leave, enter);
    EXPECT_EQ(engine->transitionLayer->numChildren(), 1);
    // The first frame goes past the 0.1 second fade and the next lets the switch finish. The leave
    // transition's cleanup must not depend on the enter one running, or its opaque rectangle would
    // hide the new scene.
    frame(150);
    frame(10);
    EXPECT_EQ(engine->scene->ID, 2);
    EXPECT_EQ(leave->rect, nullptr);
    EXPECT_EQ(engine->transitionLayer->numChildren(), 0) << "no opaque picture left on screen";
}
