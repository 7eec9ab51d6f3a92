#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/ScriptError.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/ImageCapture.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/RenderList.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

using namespace platform;

namespace {

// Draws a sprite into a fresh opaque black image.
std::shared_ptr<BitmapData> renderOf(Sprite& s, int w = 32, int h = 32, uint32_t bg = 0xFF000000u) {
    auto img = std::make_shared<BitmapData>(w, h, false, bg);
    img->draw(s);
    return img;
}

// A 2 x 1 sheet image: red on the left, blue on the right.
std::shared_ptr<BitmapData> twoTone() {
    auto img = std::make_shared<BitmapData>(4, 2, true, 0xFFFF0000u);
    img->fillRect(Rectangle(2, 0, 2, 2), 0xFF0000FFu);
    return img;
}

}  // namespace

TEST(BitmapData, PixelOperations) {
    BitmapData b(4, 4);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFFFFFFu);  // opaque white by default
    EXPECT_EQ(b.getPixel32(-1, 0), 0u);
    EXPECT_EQ(b.getPixel32(4, 0), 0u);
    b.setPixel32(1, 1, 0x80123456u);
    EXPECT_EQ(b.getPixel(1, 1), 0x123456u);
    b.setPixel(1, 1, 0xFF00FF);  // keeps alpha
    EXPECT_EQ(b.getPixel32(1, 1), 0x80FF00FFu);
    b.setPixel32(9, 9, 0);  // ignored
    uint64_t v = b.version();
    b.fillRect(Rectangle(2, 2, 10, 10), 0xFF00FF00u);
    EXPECT_GT(b.version(), v);
    EXPECT_EQ(b.getPixel32(3, 3), 0xFF00FF00u);
    EXPECT_EQ(b.getPixel32(1, 3), 0xFFFFFFFFu);

    BitmapData opaque(2, 2, false, 0x00336699u);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF336699u);
    opaque.setPixel32(0, 0, 0x00000000u);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF000000u);
}

TEST(BitmapData, CopyPixelsWithAndWithoutAlphaMerge) {
    BitmapData src(2, 2, true, 0x800000FFu);  // half-transparent blue
    BitmapData a(4, 4, true, 0xFFFF0000u), b(4, 4, true, 0xFFFF0000u);
    a.copyPixels(src, Rectangle(0, 0, 2, 2), Point(1, 1));
    EXPECT_EQ(a.getPixel32(1, 1), 0x800000FFu);
    EXPECT_EQ(a.getPixel32(0, 0), 0xFFFF0000u);
    b.copyPixels(src, Rectangle(0, 0, 2, 2), Point(1, 1), true);
    uint32_t m = b.getPixel32(2, 2);
    EXPECT_EQ(m >> 24, 0xFFu);
    EXPECT_NEAR(int((m >> 16) & 0xFF), 127, 1);
    EXPECT_NEAR(int(m & 0xFF), 128, 1);
    // Partly outside: clipped, no write past the edge.
    BitmapData c(3, 3, true, 0);
    c.copyPixels(src, Rectangle(-1, -1, 4, 4), Point(1, 1));  // source (0, 0) lands on (2, 2)
    EXPECT_EQ(c.getPixel32(2, 2), 0x800000FFu);
    EXPECT_EQ(c.getPixel32(1, 1), 0u);
    // Overlapping copy within one image.
    BitmapData row(4, 1, true, 0);
    for (int i = 0; i < 4; ++i) row.setPixel32(i, 0, 0xFF000000u | uint32_t(i));
    row.copyPixels(row, Rectangle(0, 0, 3, 1), Point(1, 0));
    EXPECT_EQ(row.getPixel32(3, 0), 0xFF000002u);
}

TEST(BitmapData, ChannelAndThreshold) {
    BitmapData mask(2, 1, true, 0x00000000u);
    mask.setPixel32(1, 0, 0xFF000000u);
    BitmapData img(2, 1, true, 0xFF112233u);
    img.copyChannel(mask, Rectangle(0, 0, 2, 1), Point(0, 0), BitmapData::ALPHA, BitmapData::ALPHA);
    EXPECT_EQ(img.getPixel32(0, 0), 0x00112233u);
    EXPECT_EQ(img.getPixel32(1, 0), 0xFF112233u);
    // An image as its own source, shifted: every pixel reads the source as it was before.
    BitmapData row(4, 1, true, 0);
    for (int i = 0; i < 4; ++i) row.setPixel32(i, 0, 0xFF000000u | uint32_t(i + 1) << 16);
    row.copyChannel(row, Rectangle(0, 0, 3, 1), Point(1, 0), BitmapData::RED, BitmapData::RED);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row.getPixel32(i, 0), 0xFF000000u | uint32_t(i ? i : 1) << 16) << i;

    BitmapData pic(3, 1, true, 0xFFFF0000u);
    pic.setPixel32(1, 0, 0x80FF0000u);
    int n = pic.threshold(pic, Rectangle(0, 0, 3, 1), Point(0, 0), "==", 0xFFFF0000u, 0xFF00FF00u,
                          0xFFFFFFFFu, true);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(pic.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(pic.getPixel32(1, 0), 0x80FF0000u);
    EXPECT_EQ(pic.threshold(pic, Rectangle(0, 0, 3, 1), Point(0, 0), "~", 0, 0), 0);
}

TEST(BitmapData, DrawIgnoresTheObjectsOwnTransformAndAppliesTheMatrix) {
    Sprite s;
    s.x = 100;
    s.alpha = 0.1;
    s.graphics().beginFill(0x00FF00);
    s.graphics().drawRect(0, 0, 4, 4);
    BitmapData img(8, 8, false, 0xFF000000u);
    Matrix m(1, 0, 0, 1, 2, 2);
    img.draw(s, &m);
    EXPECT_EQ(img.getPixel32(2, 2), 0xFF00FF00u);
    EXPECT_EQ(img.getPixel32(5, 5), 0xFF00FF00u);
    EXPECT_EQ(img.getPixel32(6, 6), 0xFF000000u);
    EXPECT_EQ(img.getPixel32(1, 1), 0xFF000000u);
}

TEST(BitmapData, FlippingTwiceRestoresThePixels) {
    auto img = std::make_shared<BitmapData>(3, 2, true, 0);
    for (int i = 0; i < 6; ++i) img->setPixel32(i % 3, i / 3, 0xFF000000u | uint32_t(i * 40));
    auto flip = [&] {
        Matrix m(-1, 0, 0, 1, 3, 0);
        BitmapData out(3, 2, true, 0);
        out.draw(img, &m);
        img->copyPixels(out, Rectangle(0, 0, 3, 2), Point(0, 0));
    };
    flip();
    EXPECT_EQ(img->getPixel32(0, 0), 0xFF000000u | 80u);
    flip();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(img->getPixel32(i % 3, i / 3), 0xFF000000u | uint32_t(i * 40));
}

TEST(BitmapData, EraseBlendClearsUnderTheMask) {
    auto image = std::make_shared<BitmapData>(4, 4, true, 0xFFFF0000u);
    auto maskImg = std::make_shared<BitmapData>(2, 2, true, 0xFF000000u);
    Sprite holder;
    auto a = std::make_shared<Bitmap>(image);
    a->blendMode = BlendMode::Layer;
    auto b = std::make_shared<Bitmap>(maskImg);
    b->blendMode = BlendMode::Erase;
    b->x = 1, b->y = 1;
    holder.addChild(a);
    holder.addChild(b);
    BitmapData out(4, 4, true, 0);
    out.draw(holder);
    EXPECT_EQ(out.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(out.getPixel32(1, 1) >> 24, 0u);
    EXPECT_EQ(out.getPixel32(2, 2) >> 24, 0u);
    EXPECT_EQ(out.getPixel32(3, 3), 0xFFFF0000u);
}

TEST(Graphics, FillsAlphaGradientAndStrokes) {
    Sprite s;
    auto& g = s.graphics();
    g.beginFill(0xFF0000, 0.5);
    g.drawRect(0, 0, 8, 8);
    g.endFill();
    g.beginGradientFill(GradientType::Linear, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255},
                        Matrix(16.0 / 1638.4, 0, 0, 1, 16 + 8, 0));
    g.drawRect(16, 0, 16, 8);
    g.endFill();
    g.lineStyle(2, 0x0000FF);
    g.moveTo(0, 20);
    g.lineTo(31, 20);
    g.lineStyle();
    g.beginFill(0x00FF00);
    g.drawCircle(8, 28, 3);
    auto img = renderOf(s);
    uint32_t half = img->getPixel32(2, 2);
    EXPECT_NEAR(int((half >> 16) & 0xFF), 128, 1);  // half red over black
    uint32_t left = img->getPixel(16, 4), right = img->getPixel(31, 4);
    EXPECT_LT(left & 0xFF, 40u);
    EXPECT_GT(right & 0xFF, 215u);
    EXPECT_EQ(img->getPixel(10, 20), 0x0000FFu);
    EXPECT_EQ(img->getPixel(10, 22), 0x000000u);
    EXPECT_EQ(img->getPixel(31, 20), 0x0000FFu);  // the line's square end
    EXPECT_EQ(img->getPixel(8, 28), 0x00FF00u);
    EXPECT_EQ(img->getPixel(8, 24), 0x000000u);
}

TEST(Graphics, PathFillAndRoundRect) {
    Sprite s;
    auto& g = s.graphics();
    g.beginFill(0xFFFFFF);
    // An L-shaped (concave) path.
    g.moveTo(0, 0);
    g.lineTo(10, 0);
    g.lineTo(10, 4);
    g.lineTo(4, 4);
    g.lineTo(4, 10);
    g.lineTo(0, 10);
    g.endFill();
    g.beginFill(0xFF0000);
    g.drawRoundRect(12, 0, 16, 16, 8, 8);
    auto img = renderOf(s);
    EXPECT_EQ(img->getPixel(2, 8), 0xFFFFFFu);
    EXPECT_EQ(img->getPixel(8, 8), 0u);  // the notch stays empty
    EXPECT_EQ(img->getPixel(20, 8), 0xFF0000u);
    EXPECT_EQ(img->getPixel(12, 0), 0u);  // rounded corner

    // An outlined rectangle has closed corners.
    Sprite box;
    box.graphics().lineStyle(2, 0xFFFF00);
    box.graphics().drawRect(4, 4, 10, 10);
    auto outline = renderOf(box);
    EXPECT_EQ(outline->getPixel(3, 3), 0xFFFF00u);
    EXPECT_EQ(outline->getPixel(14, 14), 0xFFFF00u);
    EXPECT_EQ(outline->getPixel(9, 9), 0u);  // no fill
}

TEST(Tilesheet, BatchPlacesScalesTurnsTintsAndBlends) {
    auto sheet = std::make_shared<Tilesheet>(twoTone());
    Point centre(1, 1);
    EXPECT_EQ(sheet->addTileRect(Rectangle(0, 0, 2, 2)), 0);
    EXPECT_EQ(sheet->addTileRect(Rectangle(2, 0, 2, 2), &centre), 1);

    Sprite s;
    int flags =
        Tilesheet::TILE_SCALE | Tilesheet::TILE_ROTATION | Tilesheet::TILE_RGB | Tilesheet::TILE_ALPHA;
    ASSERT_EQ(Tilesheet::recordSize(flags), 9);
    std::vector<double> data = {
        4,  4,  0, 2,   0,
        1,  1,  1, 1,  // red, scaled x2 from its corner: 4..8
        20, 20, 1, 1,   1.5707963267948966,
        1,  1,  1, 1,  // blue turned about its centre
        12, 4,  0, 1,   0,
        0,  1,  1, 1,  // red tinted to nothing -> black (r factor 0)
        4,  20, 0, 1,   0,
        1,  1,  1, 0.5,  // half-transparent red
        0,  0,  7, 1,   0,
        1,  1,  1, 1,  // no such tile: skipped
        0,  0,  std::nan(""), 1, 0,
        1,  1,  1, 1,  // not a number: skipped
        0,  0,  1e20, 1, 0,
        1,  1,  1, 1,  // far beyond every tile: skipped
        1,  2,         // partial record: not drawn
    };
    sheet->drawTiles(s.graphics(), data, false, flags);
    auto img = renderOf(s);
    EXPECT_EQ(img->getPixel(4, 4), 0xFF0000u);
    EXPECT_EQ(img->getPixel(7, 7), 0xFF0000u);
    EXPECT_EQ(img->getPixel(8, 8), 0u);
    EXPECT_EQ(img->getPixel(19, 19), 0x0000FFu);
    EXPECT_EQ(img->getPixel(20, 20), 0x0000FFu);
    EXPECT_EQ(img->getPixel(21, 21), 0u);
    EXPECT_EQ(img->getPixel(12, 4), 0u);
    EXPECT_EQ(img->getPixel(0, 0), 0u);
    EXPECT_NEAR(int(img->getPixel(4, 20) >> 16), 128, 1);

    // Blend flags: additive adds, multiply darkens, screen lightens.
    struct Case {
        int flag;
        uint32_t bg, expect;
    } cases[] = {
        {Tilesheet::TILE_BLEND_ADD, 0xFF00FF00u, 0xFFFF00u},
        {Tilesheet::TILE_BLEND_MULTIPLY, 0xFF808080u, 0x800000u},
        {Tilesheet::TILE_BLEND_SCREEN, 0xFF008000u, 0xFF8000u},
    };
    for (const Case& c : cases) {
        Sprite t;
        sheet->drawTiles(t.graphics(), {0, 0, 0}, false, c.flag);
        auto out = renderOf(t, 4, 4, c.bg);
        EXPECT_EQ(out->getPixel(1, 1), c.expect) << c.flag;
        RenderList list;
        RenderBuilder rb(list);
        rb.drawObject(t, Matrix(), 1.0);
        ASSERT_EQ(list.batches.size(), 1u);
        EXPECT_NE(list.batches[0].blend, BlendMode::Normal);
    }
}

// A tile far past the right of its image draws the image's right edge; far past the left, its left.
TEST(Tilesheet, ATileFarPastItsImageDrawsTheImagesEdge) {
    for (auto [at, edge] : {std::pair{3e9, 0x0000FFu}, {-3e9, 0xFF0000u}}) {
        auto sheet = std::make_shared<Tilesheet>(twoTone());
        sheet->addTile(at, 0, 2, 2);
        for (bool smooth : {false, true}) {
            Sprite s;
            sheet->drawTiles(s.graphics(), {0, 0, 0}, smooth, 0);
            EXPECT_EQ(renderOf(s, 4, 4)->getPixel(1, 1), edge) << at << (smooth ? ", smooth" : "");
        }
    }
}

TEST(Tilesheet, OneBatchForManyTilesOfOneSheet) {
    auto sheet = std::make_shared<Tilesheet>(twoTone());
    sheet->addTile(0, 0, 2, 2);
    Sprite s;
    std::vector<double> data;
    for (int i = 0; i < 1000; ++i) data.insert(data.end(), {double(i % 30), double(i / 30), 0});
    sheet->drawTiles(s.graphics(), data, true, 0);
    RenderList list;
    RenderBuilder rb(list);
    rb.drawObject(s, Matrix(), 1.0);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.triangleCount(), 2000u);
    EXPECT_TRUE(list.batches[0].smooth);
}

TEST(Display, ScrollRectClipsAndShiftsContent) {
    Sprite root;
    auto inner = std::make_shared<Sprite>();
    inner->graphics().beginFill(0xFFFFFF);
    inner->graphics().drawRect(0, 0, 20, 20);
    inner->x = 4;
    inner->scrollRect = std::make_shared<Rectangle>(5, 0, 6, 6);
    root.addChild(inner);
    auto img = renderOf(root);
    EXPECT_EQ(img->getPixel(4, 0), 0xFFFFFFu);
    EXPECT_EQ(img->getPixel(9, 5), 0xFFFFFFu);
    EXPECT_EQ(img->getPixel(10, 0), 0u);
    EXPECT_EQ(img->getPixel(4, 6), 0u);
    EXPECT_EQ(img->getPixel(3, 0), 0u);
}

TEST(Display, AlphaMultipliesDownTheTree) {
    Sprite root;
    auto mid = std::make_shared<Sprite>();
    mid->alpha = 0.5;
    auto leaf = std::make_shared<Bitmap>(std::make_shared<BitmapData>(2, 2, false, 0xFFFFFFFFu));
    leaf->alpha = 0.5;
    mid->addChild(leaf);
    root.addChild(mid);
    auto img = renderOf(root, 4, 4);
    EXPECT_NEAR(int(img->getPixel(0, 0) & 0xFF), 64, 1);
}

TEST(BitmapData, PngFilesAndTheirErrors) {
    // A 1 x 1 opaque red PNG.
    const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
                                 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00,
                                 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00,
                                 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    auto img =
        BitmapData::fromPngBytes(std::string_view(reinterpret_cast<const char*>(png), sizeof png), "red.png");
    ASSERT_EQ(img->width(), 1);
    EXPECT_EQ(img->getPixel32(0, 0), 0xFFFF0000u);

    auto messageOf = [](auto&& f) {
        try {
            f();
        } catch (const core::ScriptError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    std::string missing = messageOf([] { BitmapData::fromFile("no/such/tileset-9.png"); });
    EXPECT_NE(missing.find("no/such/tileset-9.png"), std::string::npos) << missing;
    std::string corrupt = messageOf([&] {
        BitmapData::fromPngBytes(std::string_view(reinterpret_cast<const char*>(png), 40),
                                 "assets/graphics/2x/sprite-3-0.png");
    });
    EXPECT_NE(corrupt.find("assets/graphics/2x/sprite-3-0.png"), std::string::npos) << corrupt;
}

TEST(BitmapData, WildNumbersNeitherCrashNorWrite) {
    BitmapData img(4, 4, true, 0xFF000000u);
    const double nan = std::nan(""), huge = 1e300;
    img.fillRect(Rectangle(-huge, -huge, 2 * huge, 2 * huge), 0xFFFFFFFFu);  // clamped to the image
    EXPECT_EQ(img.getPixel32(3, 3), 0xFFFFFFFFu);
    img.fillRect(Rectangle(nan, 0, nan, 2), 0xFF000000u);  // no width: nothing
    EXPECT_EQ(img.getPixel32(0, 0), 0xFFFFFFFFu);
    img.copyPixels(img, Rectangle(-huge, -huge, huge, huge), Point(huge, nan));
    Sprite s;
    s.graphics().beginFill(0xFF0000);
    s.graphics().drawRect(-huge, -huge, 2 * huge, 2 * huge);
    s.graphics().drawRect(nan, nan, 5, 5);
    s.graphics().drawCircle(0, 0, nan);
    s.graphics().drawCircle(2, 2, huge);
    s.graphics().drawEllipse(0, 0, huge, nan);
    s.graphics().drawRoundRect(0, 0, 4, 4, huge, nan);
    s.graphics().beginBitmapFill(std::make_shared<BitmapData>(2, 2), nullptr);
    s.graphics().drawRect(0, 0, 1e15, 3);
    Matrix wild(nan, 0, 0, 1, 0, 0);
    BitmapData out(4, 4, true, 0);
    out.draw(s, &wild);
    out.draw(s);
    EXPECT_EQ(out.width(), 4);
}

TEST(BitmapData, DrawingAnImageThroughShiftsAndClips) {
    auto src = std::make_shared<BitmapData>(2, 2, true, 0x800000FFu);
    src->setPixel32(1, 1, 0xFF00FF00u);
    BitmapData a(4, 4, false, 0xFFFF0000u), b(4, 4, false, 0xFFFF0000u);
    Matrix shift(1, 0, 0, 1, 1, 1);
    a.draw(src, &shift);
    // The same through the general path (a tiny scale change keeps it off the copy path).
    Matrix almost(1.0000001, 0, 0, 1, 1, 1);
    b.draw(src, &almost);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint32_t pa = a.getPixel32(x, y), pb = b.getPixel32(x, y);
            for (int s = 0; s < 32; s += 8)
                EXPECT_NEAR(int((pa >> s) & 0xFF), int((pb >> s) & 0xFF), 1) << x << "," << y;
        }
    EXPECT_EQ(a.getPixel32(2, 2), 0xFF00FF00u);
    EXPECT_EQ(a.getPixel32(0, 0), 0xFFFF0000u);
    Rectangle clip(2, 2, 5, 5);
    BitmapData c(4, 4, true, 0);
    c.draw(src, &shift, BlendMode::Normal, &clip);
    EXPECT_EQ(c.getPixel32(1, 1), 0u);
    EXPECT_EQ(c.getPixel32(2, 2), 0xFF00FF00u);
}

// A clip is read the same way whether the image is copied whole pixels at a time or drawn as
// triangles: in whole pixels, a side that is no number at 0, infinite sides far out.
TEST(BitmapData, AClipReadsTheSameOnEitherPathOfDrawingAnImage) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    auto src = std::make_shared<BitmapData>(4, 4, true, 0xFF0000FFu);
    const Matrix shift(1, 0, 0, 1, 1, 1), almost(1.0000001, 0, 0, 1, 1, 1);
    const Rectangle clips[] = {{nan, 0, 4, 4},       {0, nan, 4, 4},       {0, 0, nan, 4},
                               {0, 0, 4, nan},       {2, 2, nan, nan},     {-inf, 0, inf, 4},
                               {0, 0, inf, inf},     {-inf, -inf, 4, 4},   {1.5, 0.5, 2, 2},
                               {2.75, 1.25, 1.5, 2}, {-1e300, 0, 1e300, 3}};
    for (const Rectangle& clip : clips) {
        BitmapData copied(6, 6, false, 0xFFFF0000u), drawn(6, 6, false, 0xFFFF0000u);
        copied.draw(src, &shift, BlendMode::Normal, &clip);
        drawn.draw(src, &almost, BlendMode::Normal, &clip);
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(copied.pixels()[i], drawn.pixels()[i])
                << "clip " << clip.x << " " << clip.y << " " << clip.width << " " << clip.height << ", pixel "
                << i;
    }
}

TEST(Graphics, AlphasAndRatiosThatAreNoNumberDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Sprite root;
    auto s = std::make_shared<Sprite>();
    root.addChild(s);
    Graphics& g = s->graphics();
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, 8, 8);
    g.endFill();
    // Alphas that are no number are 0; an infinite span of ratios gives the first colour.
    g.beginGradientFill(GradientType::Linear, {0x00FF00, 0x0000FF}, {nan, nan}, {-inf, 255}, Matrix());
    g.drawRect(16, 0, 8, 8);
    g.endFill();
    const auto drawn = renderOf(root);
    EXPECT_EQ(drawn->getPixel(2, 2), 0xFF0000u);
    EXPECT_EQ(drawn->getPixel(18, 2), 0u);

    s->alpha = nan;
    EXPECT_EQ(renderOf(root)->getPixel(2, 2), 0u);
    RenderList list;
    RenderBuilder rb(list);
    g.render(rb, Matrix(), nan, BlendMode::Normal);
    ASSERT_FALSE(list.vertices.empty());
    for (const Vertex& v : list.vertices) EXPECT_EQ(v.rgba >> 24, 0u);
}

// A triangle whose edge values overflow over the image (NaN and infinity pass the inside tests)
// draws nothing in any blend mode, whether its corners differ in colour or not; one whose far
// corners keep its edge values in range still draws.
TEST(Rasterizer, TrianglesWhoseEdgeValuesOverflowDrawNothing) {
    const float far = 1e20f, nan = std::numeric_limits<float>::quiet_NaN(),
                inf = std::numeric_limits<float>::infinity();
    struct Corners {
        const char* name;
        float x[3], y[3];
        bool draws;
    };
    const Corners triangles[] = {
        // Finite area (about 2e38), edge values over the image NaN.
        {"thin through the image", {-far, far, -far + 1e18f}, {-far, far, -far}, false},
        {"thin, wound the other way", {-far, -far + 1e18f, far}, {-far, -far, far}, false},
        {"a corner that is no number", {0, 32, nan}, {0, 0, 32}, false},
        {"an infinite corner", {0, 32, 0}, {0, 0, inf}, false},
        {"far corners, edge values in range", {-1e19f, 1e19f, 0}, {0, 0, 32}, true},
    };
    const uint32_t plain[3] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu},
                   mixed[3] = {0xFF0000FFu, 0xFF00FF00u, 0x80FF0000u};
    for (const Corners& t : triangles)
        for (const uint32_t* colors : {plain, mixed})
            for (BlendMode blend : {BlendMode::Normal, BlendMode::Add, BlendMode::Multiply}) {
                RenderList list;
                list.clearBackground = false;
                for (int i = 0; i < 3; ++i) list.vertices.emplace_back(t.x[i], t.y[i], 0.f, 0.f, colors[i]);
                DrawBatch batch;
                batch.blend = blend;
                batch.count = 3;
                list.batches.push_back(batch);
                BitmapData img(16, 16, true, 0x80404040u);
                Rasterizer::draw(list, img);
                int changed = 0;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x) changed += img.getPixel32(x, y) != 0x80404040u;
                EXPECT_EQ(changed > 0, t.draws)
                    << t.name << (colors == mixed ? ", mixed colours" : "") << ", " << blendModeName(blend);
            }
    // The same thin triangle as a script draws it: a polygon filled in one colour under a blend
    // mode that mixes colours.
    auto s = std::make_shared<Sprite>();
    s->blendMode = BlendMode::Multiply;
    s->graphics().beginFill(0x00FF00);
    s->graphics().moveTo(-1e20, -1e20);
    s->graphics().lineTo(1e20, 1e20);
    s->graphics().lineTo(-1e20 + 1e18, -1e20);
    s->graphics().endFill();
    Sprite root;
    root.addChild(s);
    EXPECT_EQ(renderOf(root, 16, 16, 0xFF404040u)->getPixel32(8, 8), 0xFF404040u);
}

// A triangle whose area is a denormal passes the area checks, yet a pixel on its long edges
// divides the rounding of its edge values by next to nothing: its weights overflow, or they stay
// finite and the colour they mix does not. A pixel whose weights are not finite draws nothing, and
// a colour that is not finite draws nothing, in every blend mode and sampler, with one colour or
// three: every pixel drawn has a finite colour, so an opaque image stays opaque.
TEST(Rasterizer, PixelsWhoseWeightsOrColourAreNotFiniteDrawNothing) {
    struct Corners {
        const char* name;
        float x[3], y[3];
        int infiniteX, infiniteY;  // a pixel whose weights overflow (-1: none)
    };
    const Corners triangles[] = {
        {"denormal area", {1.4e-45f, 6.2557025f, 0}, {0, 6.2557025f, 0}, 6, 6},
        {"denormal area, wound the other way", {0, 6.2557025f, 1.4e-45f}, {0, 6.2557025f, 0}, 6, 6},
        // Weights near 2.3e38 at (3, 3) and (5, 5): two of them together pass the float range.
        {"denormal area, weights past the range together", {1.4e-45f, 6.25569344f, 0},
         {0, 6.25569344f, 0}, -1, -1},
    };
    const uint32_t one[3] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu},
                   three[3] = {0xFF0000FFu, 0xFF00FF00u, 0x80FF0000u};
    struct Sampling {
        const char* name;
        bool texture, smooth, repeat;
    };
    const Sampling samplers[] = {
        {"colour only", false, false, false},
        {"nearest", true, false, false},
        {"smooth", true, true, false},
        {"smooth, repeated", true, true, true},
    };
    auto texture = std::make_shared<BitmapData>(2, 2, true, 0xFFFF8000u);
    texture->setPixel32(1, 0, 0x00000000u);
    texture->setPixel32(0, 1, 0x8000FF00u);
    for (const Corners& t : triangles)
        for (const uint32_t* colors : {one, three})
            for (const Sampling& smp : samplers)
                for (int mode = int(BlendMode::Normal); mode <= int(BlendMode::Subtract); ++mode) {
                    RenderList list;
                    list.clearBackground = false;
                    for (int i = 0; i < 3; ++i)
                        list.vertices.emplace_back(t.x[i], t.y[i], float(i & 1), float(i >> 1), colors[i]);
                    DrawBatch batch;
                    batch.blend = BlendMode(mode);
                    batch.count = 3;
                    if (smp.texture) batch.texture = texture;
                    batch.smooth = smp.smooth;
                    batch.repeat = smp.repeat;
                    list.batches.push_back(batch);
                    BitmapData img(8, 8, false, 0xFF404040u);
                    Rasterizer::draw(list, img);
                    int seeThrough = 0;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x) seeThrough += img.getPixel32(x, y) >> 24 != 0xFF;
                    const std::string name = std::string(t.name) +
                                             (colors == three ? ", three colours, " : ", one colour, ") +
                                             smp.name + ", " + blendModeName(BlendMode(mode));
                    if (t.infiniteX >= 0) {
                        EXPECT_EQ(img.getPixel32(t.infiniteX, t.infiniteY), 0xFF404040u) << name;
                    }
                    EXPECT_EQ(seeThrough, 0) << name;
                }
}

// A mix of the corners' colours stays within their range, though the weights sum to one only up
// to the rounding of the edge values: on a triangle of denormal area they are finite but
// meaningless (about 1e38), on a long sliver far out they sum to hundreds. Drawn over an image
// that keeps alpha, filled opaque white, an opaque source leaves every pixel opaque under each
// blend mode that by its definition keeps an opaque pixel opaque (all but Erase), and one grey
// under a mode that draws it as it is over white draws only that grey.
TEST(Rasterizer, AMixOfCornerColoursStaysWithinTheirRange) {
    struct Corners {
        const char* name;
        float x[3], y[3];
    };
    const Corners triangles[] = {
        {"denormal area", {1.4e-45f, 6.2557025f, 0}, {0, 6.2557025f, 0}},
        {"sliver far out", {7420454, 7407226.5f, -7420455.5f}, {6437608, 6426132.5f, -6437608}},
    };
    const uint32_t one[3] = {0xFF808080u, 0xFF808080u, 0xFF808080u},
                   three[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    auto texture = std::make_shared<BitmapData>(2, 2, false, 0xFFFFFFFFu);
    struct Sampling {
        const char* name;
        bool texture, smooth;
    };
    const Sampling samplers[] = {
        {"colour only", false, false}, {"nearest", true, false}, {"smooth", true, true}};
    for (const Corners& t : triangles)
        for (const uint32_t* colors : {one, three})
            for (const Sampling& smp : samplers)
                for (int mode = int(BlendMode::Normal); mode <= int(BlendMode::Subtract); ++mode) {
                    const BlendMode blend = BlendMode(mode);
                    if (blend == BlendMode::Erase) continue;
                    RenderList list;
                    list.clearBackground = false;
                    for (int i = 0; i < 3; ++i)
                        list.vertices.emplace_back(t.x[i], t.y[i], float(i & 1), float(i >> 1), colors[i]);
                    DrawBatch batch;
                    batch.blend = blend;
                    batch.count = 3;
                    if (smp.texture) batch.texture = texture;
                    batch.smooth = smp.smooth;
                    list.batches.push_back(batch);
                    BitmapData img(8, 8, true, 0xFFFFFFFFu);
                    Rasterizer::draw(list, img);
                    const std::string name = std::string(t.name) +
                                             (colors == one ? ", one grey, " : ", three colours, ") +
                                             smp.name + ", " + blendModeName(blend);
                    const bool asItIs =
                        colors == one && (blend == BlendMode::Normal || blend == BlendMode::Layer ||
                                          blend == BlendMode::Multiply || blend == BlendMode::Darken);
                    int drawn = 0;
                    for (int py = 0; py < 8; ++py)
                        for (int px = 0; px < 8; ++px) {
                            const uint32_t p = img.getPixel32(px, py);
                            drawn += p != 0xFFFFFFFFu;
                            EXPECT_EQ(p >> 24, 0xFFu) << name << " at " << px << "," << py;
                            if (asItIs) {
                                EXPECT_TRUE(p == 0xFFFFFFFFu || p == 0xFF808080u)
                                    << name << " at " << px << "," << py << ": " << std::hex << p;
                            }
                        }
                    if (asItIs) {
                        EXPECT_GT(drawn, 0) << name;
                    }
                }
}

// A texture coordinate far out on a texture that does not repeat takes the edge texel on its
// side, nearest or smooth; only a coordinate that is no number takes a fixed texel (the first).
TEST(Rasterizer, FarTextureCoordinatesTakeTheEdgeOnTheirSide) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto texture = std::make_shared<BitmapData>(2, 2, false, 0xFFFF0000u);  // red left, blue right
    texture->fillRect(Rectangle(1, 0, 1, 2), 0xFF0000FFu);
    struct Far {
        float u;
        uint32_t color;
    };
    const Far cases[] = {{1e8f, 0xFF0000FFu},  {3e9f, 0xFF0000FFu},   {1e30f, 0xFF0000FFu},
                         {-1e8f, 0xFFFF0000u}, {-1e30f, 0xFFFF0000u}, {nan, 0xFFFF0000u}};
    for (const Far& c : cases)
        for (bool smooth : {false, true}) {
            RenderList list;
            list.clearBackground = false;
            const float corners[6][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 0}, {4, 4}, {0, 4}};
            for (const auto& p : corners) list.vertices.emplace_back(p[0], p[1], c.u, 0.5f, 0xFFFFFFFFu);
            DrawBatch batch;
            batch.texture = texture;
            batch.smooth = smooth;
            batch.count = 6;
            list.batches.push_back(batch);
            BitmapData img(4, 4, false, 0xFF00FF00u);
            Rasterizer::draw(list, img);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(img.pixels()[i], c.color)
                    << "u " << c.u << (smooth ? ", smooth" : ", nearest") << ", pixel " << i;
        }
    // As a script meets it: a hard-edged red to blue gradient squeezed to a millionth of its
    // width, so that the whole rectangle lies past its blue end.
    Sprite s;
    s.graphics().beginGradientFill(GradientType::Linear, {0xFF0000, 0x0000FF}, {1, 1}, {127, 128},
                                   Matrix(1e-6, 0, 0, 1e-6, 0, 0));
    s.graphics().drawRect(0, 0, 1000, 1);
    s.graphics().endFill();
    const auto img = renderOf(s, 1000, 1);
    int notBlue = 0;
    for (int px = 0; px < 1000; ++px) notBlue += img->getPixel32(px, 0) != 0xFF0000FFu;
    EXPECT_EQ(notBlue, 0);
}

// A drawing that reads the image it draws into reads it as it was when its batch began: a step of
// a capture into the image being drawn into lands in it (and what is drawn after the capture
// shows it), and a section that shifts an image into itself copies it, not smears it.
TEST(Rasterizer, DrawingThatReadsItsOwnTargetReadsItAsItWas) {
    auto square = std::make_shared<Shape>();
    square->graphics().beginFill(0xFF0000);
    square->graphics().drawRect(0, 0, 2, 2);
    square->graphics().endFill();
    auto picture = std::make_shared<BitmapData>(8, 8, false, 0xFF00FF00u);
    auto capture = std::make_shared<ImageCapture>();
    capture->add(picture, square);
    Sprite root;
    root.addChild(capture);
    auto shown = std::make_shared<Bitmap>(picture);
    shown->x = 1;
    root.addChild(shown);
    picture->draw(root);
    EXPECT_EQ(picture->getPixel32(0, 1), 0xFFFF0000u) << "the capture's step";
    EXPECT_EQ(picture->getPixel32(2, 1), 0xFFFF0000u) << "the picture drawn after the capture";
    EXPECT_EQ(picture->getPixel32(3, 1), 0xFF00FF00u) << "the picture read as it was, not as it is drawn";

    // A capture in a frame whose source shows the captured image one pixel to the right.
    auto strip = std::make_shared<BitmapData>(8, 1, false, 0xFF00FF00u);
    strip->setPixel32(0, 0, 0xFFFF0000u);
    auto shift = std::make_shared<Matrix>(1, 0, 0, 1, 1, 0);
    auto selfCapture = std::make_shared<ImageCapture>();
    selfCapture->add(strip, std::make_shared<Bitmap>(strip), shift);
    Sprite frame;
    frame.addChild(selfCapture);
    renderOf(frame, 8, 1);
    EXPECT_EQ(strip->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(strip->getPixel32(1, 0), 0xFFFF0000u);
    EXPECT_EQ(strip->getPixel32(2, 0), 0xFF00FF00u) << "shifted once, not smeared";
}

TEST(Graphics, GradientBoxTurnedAQuarterRunsTopToBottom) {
    Sprite s;
    Matrix box;
    box.createGradientBox(8, 32, 3.14159265358979323846 * 0.5, 0, 0);
    s.graphics().beginGradientFill(GradientType::Linear, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255}, box);
    s.graphics().drawRect(0, 0, 8, 32);
    s.graphics().endFill();
    auto img = renderOf(s);
    uint32_t top = img->getPixel(4, 0), bottom = img->getPixel(4, 31), left = img->getPixel(0, 16),
             right = img->getPixel(7, 16);
    EXPECT_GT(top >> 16, 0xE0u);
    EXPECT_GT(bottom & 0xFF, 0xE0u);
    EXPECT_EQ(left, right);  // no change across
}

TEST(ImageCapture, DrawsItsSourcesIntoItsImageBeforeWhatFollowsUnclippedAndUnblended) {
    // The source: a red square at (2, 2) under its own offset, which a capture ignores.
    auto source = std::make_shared<Shape>();
    source->x = 100;
    source->graphics().beginFill(0xFF0000);
    source->graphics().drawRect(2, 2, 4, 4);
    source->graphics().endFill();
    auto picture = std::make_shared<BitmapData>(8, 8, false, 0xFF00FF00u);
    auto capture = std::make_shared<ImageCapture>();
    auto shift = std::make_shared<Matrix>(1, 0, 0, 1, 1, 0);
    capture->add(picture, source, shift);

    // The capture sits in a clipped, subtracting container; the picture is shown after it.
    Sprite root;
    auto clipped = std::make_shared<Sprite>();
    clipped->scrollRect = std::make_shared<Rectangle>(0, 0, 1, 1);
    clipped->blendMode = BlendMode::Subtract;
    clipped->addChild(capture);
    root.addChild(clipped);
    root.addChild(std::make_shared<Bitmap>(picture));
    auto shot = renderOf(root, 8, 8);
    EXPECT_EQ(shot->getPixel32(3, 3), 0xFFFF0000u) << "the source, moved by the step's matrix";
    EXPECT_EQ(shot->getPixel32(2, 3), 0xFF00FF00u) << "what the picture held before";
    EXPECT_EQ(picture->getPixel32(6, 4), 0xFFFF0000u);
    EXPECT_EQ(picture->getPixel32(7, 4), 0xFF00FF00u);

    shift->tx = 2;  // the matrix is read at each draw, over what the picture holds
    renderOf(root, 8, 8);
    EXPECT_EQ(picture->getPixel32(7, 4), 0xFFFF0000u);
    EXPECT_EQ(picture->getPixel32(3, 4), 0xFFFF0000u);
    EXPECT_EQ(picture->getPixel32(2, 4), 0xFF00FF00u);
}
