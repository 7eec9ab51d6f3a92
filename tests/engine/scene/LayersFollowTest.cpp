// Scene layers and background layers following the camera: positions, tile crossings, scroll
// factors of still images, tiled copies that wrap, drift and frames.
#include <gtest/gtest.h>

#include "engine/data/DataFixture.h"

#include "core/Log.h"
#include "engine/core/Engine.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/background/ScrollingBackground.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/ScrollingBitmap.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

using namespace plindex;

namespace {

// The colour plays no part in the tests, which compare sizes, positions and which image object is
// shown.
std::shared_ptr<platform::BitmapData> image(int w, int h) {
    return std::make_shared<platform::BitmapData>(w, h, true, 0xFF336699);
}

/// A background layer over a model with one image (or the given frames).
core::Ref<BackgroundLayer> backdrop(core::Ref<ImageBackground> model, bool customScroll = false) {
    // The model is set by hand before load, so the layer can be given the resource number -1 and
    // still have a background. Its own scroll factors are 0.25 across and 0.5 down.
    auto l = std::make_shared<BackgroundLayer>(1, "B", 0, 0.25, 0.5, 1, "normal", -1, customScroll);
    l->model = std::move(model);
    l->load();
    return l;
}

// With repeats set the layer shows wrapping copies that move by the parallax px and py; without
// it, a single bitmap.
core::Ref<ImageBackground> still(int w, int h, bool repeats = false, double px = 0, double py = 0) {
    auto m = std::make_shared<ImageBackground>(1, 0, "I", std::vector<int>{}, px, py, repeats);
    m->img = image(w, h);
    m->frames = {m->img};
    m->repeated = true;  // already as large as needed
    return m;
}

/// Image backgrounds are resources: they need the game data (an empty one here).
class LayerFollowTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        load();
    }
};

}  // namespace

TEST_F(LayerFollowTest, PositionAndTileCrossings) {
    Engine::SCALE = 2;
    auto l = std::make_shared<Layer>(0, "L", 0, 0.5, 1, 1, "normal", nullptr);
    // -101 + 0.5 is -100.5, its floor is -101, and half of that is -50.5, which truncates toward
    // zero to -50. The overlays ignore the scroll factor and go to 101, the camera position with
    // its sign turned.
    l->updatePosition(-101, 0, 10);
    EXPECT_EQ(l->x, -50) << "floor(-101 + 0.5) x 0.5 truncated";
    EXPECT_EQ(l->overlay->x, 101);
    EXPECT_EQ(l->bitmapOverlay->x, 101);

    auto one = std::make_shared<Layer>(0, "L", 0, 1, 1, 1, "normal", nullptr);
    one->tileWidth = one->tileHeight = 16;
    struct Step {
        double x;
        bool moved;
    } steps[] = {{0, true}, {-1, false}, {-31, false}, {-32, true}, {-40, false}, {-64, true}};
    // A tile of 16 at scale 2 covers 32 screen pixels, so the flag rises at -32 and -64 but not at
    // -31 or -40. The first update counts as a crossing even at 0. Clearing the flag after each
    // step means that a true comes from the call just made.
    for (auto& s : steps) {
        one->updatePosition(s.x, 0, 10);
        EXPECT_EQ(one->cameraMoved, s.moved) << s.x;
        one->cameraMoved = false;
    }
    auto fixed = std::make_shared<Layer>(0, "L", 0, 0, 0, 1, "normal", nullptr);
    fixed->tileWidth = fixed->tileHeight = 16;
    fixed->updatePosition(-500, -500, 10);
    // The first update may raise the flag by itself, so it is cleared before the move that
    // matters.
    fixed->cameraMoved = false;
    fixed->updatePosition(-900, -700, 10);
    EXPECT_FALSE(fixed->cameraMoved) << "scroll factors 0 never cross a tile";
}

TEST_F(LayerFollowTest, StillImagesScrollSoTheirFarEdgeMeetsTheScenes) {
    Engine::SCALE = 1;
    Engine::screenWidth = 960;
    Engine::screenHeight = 640;
    Engine::sceneWidth = 2000;
    Engine::sceneHeight = 640;
    struct Case {
        int width;
        double fx;
    } cases[] = {{1200, 1 - 800.0 / 1040}, {2000, 0}, {960, 0}, {2400, 0}};
    // For a width of 1200 the image can travel 1200 - 960 = 240 while the camera travels 2000 -
    // 960 = 1040, so the factor is 240 / 1040, the same as 1 - 800 / 1040. An image as wide as the
    // screen, as wide as the scene or wider than the scene gets 0.
    for (auto& c : cases) {
        auto l = backdrop(still(c.width, 100));
        EXPECT_NEAR(l->scrollFactorX, c.fx, 1e-12) << c.width;
        EXPECT_EQ(l->bgChild, l->bitmap);
    }
    auto custom = backdrop(still(1200, 100), true);
    EXPECT_EQ(custom->scrollFactorX, 0.25) << "the layer's own factors";
    // Across, -1001 x 0.25 is -250.25 and truncates to -250; down, -10 x 0.5 is exactly -5.
    custom->updatePosition(-1001, -10, 10);
    EXPECT_EQ(custom->x, -250);
    EXPECT_EQ(custom->y, -5);
}

TEST_F(LayerFollowTest, TiledCopiesFollowByParallaxAndWrap) {
    Engine::SCALE = 1;
    auto l = backdrop(still(400, 300, true, 0.5, 0));
    auto s = std::dynamic_pointer_cast<ScrollingBitmap>(l->bgChild);
    ASSERT_TRUE(s);
    // A parallax of 0.5 turns -1000 into -500, and one width of 400 added brings the first copy to
    // -100. The others keep their distance from it: image2 one width to the left at -500, image3
    // one width to the right at 300, and image8 one height of 300 below.
    l->updatePosition(-1000, 0, 10);
    EXPECT_EQ(s->image1->x, -100) << "-500 is below -400 and wraps";
    EXPECT_EQ(s->image2->x, -500);
    EXPECT_EQ(s->image3->x, 300);
    EXPECT_EQ(s->image8->y, 300);
    EXPECT_EQ(l->x, 0) << "the layer itself stays";
}

TEST_F(LayerFollowTest, DriftStopAndStart) {
    Engine::SCALE = 2;
    auto model = std::make_shared<ScrollingBackground>(1, 0, "S", std::vector<int>{}, 0, 0, true, 10, 0);
    model->img = image(7, 7);
    model->frames = {model->img};
    model->repeated = true;
    auto l = backdrop(model);
    auto s = std::dynamic_pointer_cast<ScrollingBitmap>(l->bgChild);
    ASSERT_TRUE(s);
    std::vector<double> xs;
    // The image is 7 wide: 2, 4 and 6 fit, 8 would be past the width and becomes 0, and the next
    // step gives 2 again.
    for (int i = 0; i < 5; ++i) {
        l->updatePosition(0, 0, 10);
        xs.push_back(s->image1->x);
    }
    EXPECT_EQ(xs, (std::vector<double>{2, 4, 6, 0, 2})) << "2 pixels a step; past the width the drift restarts";
    s->stop();
    l->updatePosition(-100, 0, 10);
    EXPECT_EQ(s->image1->x, 2) << "stopped without parallax: the copies stay";
    // Starting again goes on from the position where the drift stopped, so the next step gives 2 +
    // 2 = 4.
    s->start();
    l->updatePosition(0, 0, 10);
    EXPECT_EQ(s->image1->x, 4);
}

TEST_F(LayerFollowTest, FramesChangeWhenTheirTimeIsFull) {
    auto model = still(10, 10);
    // Durations and frames must be in the model before backdrop loads the layer, as the layer
    // already counts as animated right after loading.
    model->durations = {100, 100};
    model->frames = {image(10, 10), image(10, 10)};
    auto l = backdrop(model);
    ASSERT_TRUE(l->isAnimated);
    l->updatePosition(0, 0, 60);
    EXPECT_EQ(l->currIndex, 0);
    // 60 + 45 = 105 passes the 100 ms of the first frame. The time goes back to 0, not to 5.
    l->updatePosition(0, 0, 45);
    EXPECT_EQ(l->currIndex, 1) << "100 ms reached";
    EXPECT_EQ(l->currTime, 0) << "the surplus is dropped";
    EXPECT_EQ(l->bitmap->bitmapData, model->frames[1]);
}

TEST_F(LayerFollowTest, MissingBackgroundWarnsSaysWhatIsMissingAndStaysEmpty) {
    // Defined but never given an image, which separates this case from number 99, which is not
    // defined at all.
    Data::get()->resources.set(31, std::make_shared<ImageBackground>(31, 0, "Dark", std::vector<int>{}, 0, 0, false));
    struct Case {
        int resourceID;
        const char* says;
    } cases[] = {
        {99, "Background layer 1 (B): it names background 99, which the game does not define"},
        {31, "Background layer 1 (B): background 31 (Dark) has no image"},
        {-1, "Background layer 1 (B) names no background"},
    };
    for (const Case& c : cases) {
        log.clear();
        auto l = std::make_shared<BackgroundLayer>(1, "B", 0, 0.5, 0.5, 1, "normal", c.resourceID, false);
        l->load();
        EXPECT_FALSE(l->bgChild);
        // Each failure logs two lines: a fixed warning, then the reason with the layer's number
        // and name.
        EXPECT_EQ(log.texts(), (std::vector<std::string>{"BackgroundLayer:0: Warning: Could not load a background. Ignoring...",
                                                         std::string("BackgroundLayer:1: ") + c.says}));
        // A layer without a background still follows the camera: -100 x 0.5 = -50.
        l->updatePosition(-100, 0, 10);
        EXPECT_EQ(l->x, -50);
    }
}
