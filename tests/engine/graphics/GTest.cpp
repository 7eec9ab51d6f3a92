/*
 * Checks the drawing context G through the commands it records rather than through pixels. Shapes
 * go to the graphics of one sprite and images to a second sprite, the canvas, so each test reads
 * the list it expects to grow. Commands pile up until cleared, which is why tests clear between
 * steps: the search helper would otherwise find an earlier step's command. Scale and camera are
 * Engine statics shared by all tests.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/graphics/G.h"
#include "engine/models/actor/Actor.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

using namespace plindex;
using Cmd = platform::GraphicsCommand;
using Type = platform::GraphicsCommand::Type;

namespace {

class GTest : public ::testing::Test {
protected:
    core::Ref<G> g;
    core::Ref<platform::Sprite> target = std::make_shared<platform::Sprite>();
    core::Ref<platform::Sprite> canvas = std::make_shared<platform::Sprite>();

    void SetUp() override {
        // The statics are reset before G is built and again in TearDown, so a SCALE or camera set
        // by one test cannot shift the coordinates of another.
        Engine::resetStatics();
        g = std::make_shared<G>();
        g->graphics = target->graphicsRef();
        g->canvas = canvas;
    }
    void TearDown() override { Engine::resetStatics(); }
    const std::vector<Cmd>& cmds() const { return target->graphics().commands(); }
    // Returns the first match, or null if there is none. The pointer leads into the command list,
    // so it must not be kept across another draw or a clear.
    const Cmd* find(Type t) const {
        for (const Cmd& c : cmds())
            if (c.type == t) return &c;
        return nullptr;
    }
    core::Ref<Actor> actorAt(double x, double y, bool hud) {
        auto a = std::make_shared<Actor>();
        a->colX = x;
        a->colY = y;
        a->isHUD = hud;
        return a;
    }
};

}  // namespace

TEST_F(GTest, ShapesAreScaledAndPlacedFromTheOrigin) {
    g->scaleX = g->scaleY = 2;
    g->x = 10, g->y = 20;
    g->drawRect(1, 2, 3, 4);
    const Cmd* r = find(Type::DrawRect);
    ASSERT_NE(r, nullptr);
    // Origin plus scaled offset: 10 + 1 * 2 = 12 and 20 + 2 * 2 = 24, with the size 3 x 4 doubled
    // to 6 x 8.
    EXPECT_EQ(std::vector<double>(r->p, r->p + 4), (std::vector<double>{12, 24, 6, 8}));
    EXPECT_EQ(find(Type::BeginFill), nullptr) << "outline only";

    target->graphics().clear();
    g->drawRoundRect(0, 0, 10, 10, 6);
    EXPECT_EQ(find(Type::DrawRoundRect)->p[4], 6) << "the corner size is not scaled";

    target->graphics().clear();
    g->strokeSize = 2;
    g->fillRect(0, 0, 1, 1);
    ASSERT_NE(find(Type::BeginFill), nullptr);
    EXPECT_EQ(cmds().front().type, Type::LineStyle);
    // The stroke size reaches the line style as given; with the scale of 2 applied it would be 4.
    EXPECT_EQ(cmds().front().p[0], 2) << "a filled shape keeps the outline";

    target->graphics().clear();
    Engine::SCALE = 3;
    // A pixel follows Engine::SCALE, not scaleX: 10 + 1 * 3 = 13, and its side is 3.
    g->fillPixel(1, 1);
    EXPECT_EQ(std::vector<double>(find(Type::DrawRect)->p, find(Type::DrawRect)->p + 4),
              (std::vector<double>{13, 23, 3, 3}));
    // Follows the line width in force at each rectangle; a negative width means no outline.
    // Starting at 0 makes the check fail if no line style is set before the rectangle.
    double pen = 0;
    for (const Cmd& c : cmds()) {
        if (c.type == Type::LineStyle) pen = c.p[0];
        if (c.type == Type::DrawRect) {
            EXPECT_LT(pen, 0) << "a pixel never has an outline";
        }
    }
    EXPECT_LT(g->toARGB(0xFF0000, 128), 0);
}

TEST_F(GTest, ActorDrawingAppliesTheCameraOnlyWhileDrawing) {
    Engine::cameraX = -100, Engine::cameraY = -50;
    g->translateToActor(actorAt(30, 40, false));
    g->drawLine(0, 0, 5, 0);
    std::vector<double> pts;
    for (const Cmd& c : cmds())
        if (c.type == Type::MoveTo || c.type == Type::LineTo) pts.insert(pts.end(), {c.p[0], c.p[1]});
    // The camera is added to the origin: 30 - 100 = -70 and 40 - 50 = -10, and the line ends 5
    // further right.
    EXPECT_EQ(pts, (std::vector<double>{-70, -10, -65, -10}));
    EXPECT_EQ(g->x, 30) << "the origin is unchanged afterwards";
    EXPECT_EQ(g->y, 40);

    target->graphics().clear();
    g->translateToActor(actorAt(30, 40, true));
    g->drawLine(0, 0, 5, 0);
    EXPECT_EQ(find(Type::MoveTo)->p[0], 30) << "no camera for HUD actors";

    g->translate(100, 100);
    g->moveTo(1, 2);
    // The move starts from the actor's 30, not from the 130 left by translate, so an earlier shift
    // is dropped.
    EXPECT_EQ(g->x, 31) << "relative to the actor in an actor draw";
    g->translateToScreen();
    g->moveTo(1, 2);
    EXPECT_EQ(g->x, 1) << "absolute in a scene draw";

    g->graphics = nullptr;
    g->translateToActor(actorAt(30, 40, false));
    g->fillRect(0, 0, 1, 1);
    // The camera is still at -100, so an origin moved before the null check and not put back would
    // read -70.
    EXPECT_EQ(g->x, 30) << "nothing to draw into leaves the origin where it was";
}

TEST_F(GTest, PolygonsCloseBackToTheirFirstPoint) {
    g->beginFillPolygon();
    g->addPointToPolygon(0, 0);
    g->addPointToPolygon(10, 0);
    g->addPointToPolygon(0, 10);
    g->endDrawingPolygon();
    // Two commands follow the closing line, which makes it the third from the end.
    const Cmd& last = cmds()[cmds().size() - 3];
    EXPECT_EQ(last.type, Type::LineTo);
    EXPECT_EQ(last.p[0], 0);
    EXPECT_EQ(last.p[1], 0);
    EXPECT_NE(find(Type::BeginFill), nullptr);
    EXPECT_NE(find(Type::EndFill), nullptr);

    target->graphics().clear();
    g->beginDrawPolygon();
    g->addPointToPolygon(4, 4);
    g->endDrawingPolygon();
    EXPECT_EQ(find(Type::BeginFill), nullptr);
    size_t lines = 0;
    for (const Cmd& c : cmds()) lines += c.type == Type::LineTo;
    // A closing line would make the count 2.
    EXPECT_EQ(lines, 1u) << "a polygon of one point is not closed";
}

TEST_F(GTest, ImagesGoToTheCanvasAndReuseTheirTileSheet) {
    auto img = std::make_shared<platform::BitmapData>(8, 4);
    g->alpha = 0.5;
    g->x = 3;
    // The origin shifts the image as it does shapes: 3 + 1 = 4 across, while y stays 2.
    g->drawImage(img, 1, 2);
    g->drawImage(img, 1, 2, 1.5);
    const auto& c = canvas->graphics().commands();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(cmds().empty()) << "images land on the canvas, not on the graphics";
    EXPECT_EQ(c[0].flags, 8);
    EXPECT_EQ(c[0].payload->data, (std::vector<double>{4, 2, 0, 0.5}));
    // The flags tell how many numbers a record holds. 8 goes with alpha alone after the tile; 10,
    // which is 8 + 2, adds the 1.5 before the alpha, so flags and layout have to change together.
    EXPECT_EQ(c[1].flags, 10);
    EXPECT_EQ(c[1].payload->data, (std::vector<double>{4, 2, 0, 1.5, 0.5}));
    EXPECT_EQ(c[0].payload->sheet, c[1].payload->sheet) << "one sheet per image, not one per call";
}
