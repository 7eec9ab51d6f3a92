// Script statics that edit images, at the drawing scales of the image sets.
#include <gtest/gtest.h>

#include <functional>

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

using platform::BitmapData;
using plindex::Engine;
using plindex::Script;

namespace {

// Small bitmaps filled with one colour are handed to the Script statics, and single pixels are
// read back to see what each static touched. The statics take scene coordinates and multiply them
// by Engine::SCALE, while getPixel32 addresses raw image pixels, so at scale 2 an edit at scene
// (1, 1) is looked up at pixel (2, 2). Engine::SCALE and the scratch objects of Script are static
// state shared by the tests. Tests therefore set the scale before their first edit, and the
// fixture puts it back to 1 afterwards.
core::Ref<BitmapData> filledImage(int w, int h, uint32_t fill = 0xFF000000) {
    return std::make_shared<BitmapData>(w, h, true, fill);
}

class ScriptImageEdit : public ::testing::Test {
protected:
    // A scale left over from one test would shift the pixel positions that the next one expects.
    void TearDown() override { Engine::SCALE = 1; }
};

TEST_F(ScriptImageEdit, SetPixelCoversItsWholeBlockAtEveryScale) {
    for (double scale : {1.0, 1.5, 2.0, 3.0, 4.0}) {
        Engine::SCALE = scale;
        // The size is cut to whole pixels, so blocks differ in size at a fractional scale. At 1.5
        // the image is int(7.5) = 7 pixels wide and the five blocks start at 0, 1, 3, 4 and 6,
        // which makes them 1, 2, 1, 2 and 1 pixels wide.
        const int n = 5, size = int(n * scale);
        auto img = filledImage(size, size);
        // Red carries the column and green the row, both counted from 1 so that no written colour
        // equals the black fill. A pixel that was missed or written by the wrong block therefore
        // shows up.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) Script::imageSetPixel(img, x, y, 0x010000 * (x + 1) + 0x000100 * (y + 1));
        // Every image pixel belongs to exactly one scene pixel: the one whose block starts at or
        // before it and whose right or lower neighbour starts after it.
        auto owner = [scale](int p) {
            // Walks to the last block that starts at or before p. At scale 1.5 and p = 2, block 1
            // starts at 1 and block 2 at 3, so the answer is 1.
            int q = 0;
            while (int((q + 1) * scale) <= p) ++q;
            return q;
        };
        for (int py = 0; py < size; ++py)
            for (int px = 0; px < size; ++px)
                ASSERT_EQ(img->getPixel32(px, py), 0xFF000000u | uint32_t(0x010000 * (owner(px) + 1) + 0x000100 * (owner(py) + 1)))
                    << "scale " << scale << " at " << px << "," << py;
        EXPECT_EQ(Script::imageGetPixel(img, n - 1, n - 1), int(0x010000 * n + 0x000100 * n));

        // Outside the image nothing is written and reads give 0.
        const auto before = std::vector<uint32_t>(img->pixels(), img->pixels() + size * size);
        // Scene coordinate n is the first one outside at every scale, as int(n * scale) is the
        // image size itself.
        for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {n, 0}, {0, n}, {100, 100}})
            Script::imageSetPixel(img, x, y, 0xFFFFFF);
        EXPECT_EQ(std::vector<uint32_t>(img->pixels(), img->pixels() + size * size), before) << scale;
        EXPECT_EQ(Script::imageGetPixel(img, -1, 0), 0);
        EXPECT_EQ(Script::imageGetPixel(img, n, 0), 0);
    }
    // A null image is ignored on writing and reads as 0, just like a place outside the image.
    Script::imageSetPixel(nullptr, 0, 0, 1);
    EXPECT_EQ(Script::imageGetPixel(nullptr, 0, 0), 0);
    auto half = filledImage(1, 1, 0x80123456);
    EXPECT_EQ(Script::imageGetPixel(half, 0, 0), 0x123456) << "read without alpha";
    Script::imageSetPixel(half, 0, 0, 0xFFABCDEF);
    EXPECT_EQ(half->getPixel32(0, 0), 0x80ABCDEFu) << "the pixel keeps its alpha";
}

TEST_F(ScriptImageEdit, SubImagesAndResizing) {
    Engine::SCALE = 2;
    auto img = filledImage(40, 40);
    // At scale 2 the cut from scene (5, 5) with size 10 covers pixels 10 to 29. The three marks
    // are its first pixel, its last pixel and the first one beyond it.
    img->setPixel32(10, 10, 0xFF112233);
    img->setPixel32(29, 29, 0xFF445566);
    img->setPixel32(30, 30, 0xFF778899);
    auto sub = Script::getSubImage(img, 5, 5, 10, 10);
    ASSERT_EQ(sub->width(), 20);
    EXPECT_EQ(sub->getPixel32(0, 0), 0xFF112233u);
    EXPECT_EQ(sub->getPixel32(19, 19), 0xFF445566u);
    // The cut starts at pixel 30 and asks for 20 pixels, but only 10 are left. Pixels 0 to 9 of
    // the result come from the image and the rest keep the white fill.
    auto edge = Script::getSubImage(img, 15, 15, 10, 10);
    EXPECT_EQ(edge->getPixel32(0, 0), 0xFF778899u);
    EXPECT_EQ(edge->getPixel32(15, 15), 0xFFFFFFFFu) << "past the edge stays white";
    // An empty size, a negative start and a start exactly on the far edge (20 * 2 = 40) have
    // nothing to copy. Each is answered with a single white pixel instead of null, so a script can
    // go on using the result.
    for (auto [x, y, w, h] : {std::tuple{0, 0, 0, 5}, {-1, 0, 5, 5}, {20, 0, 5, 5}, {0, 20, 5, 5}}) {
        auto none = Script::getSubImage(img, x, y, w, h);
        EXPECT_EQ(none->width() * none->height(), 1);
        EXPECT_EQ(none->getPixel32(0, 0), 0xFFFFFFFFu);
    }
    EXPECT_EQ(Script::getSubImage(nullptr, 0, 0, 1, 1)->width(), 1);

    auto same = Script::resizeImage(img);
    EXPECT_EQ(same->width(), 40);
    EXPECT_EQ(same->getPixel32(10, 10), 0xFF112233u);
    // The first factor changes the width alone, and the result does not depend on Engine::SCALE:
    // 40 * 0.5 = 20.
    auto narrow = Script::resizeImage(img, 0.5);
    EXPECT_EQ(narrow->width(), 20);
    EXPECT_EQ(narrow->height(), 40);
    EXPECT_EQ(Script::resizeImage(nullptr), nullptr);
}

TEST_F(ScriptImageEdit, DrawingClearingFillingAndMasks) {
    Engine::SCALE = 2;
    // Only the position is scaled, not the source. Drawn at scene (1, 2), these 2 x 2 pixels land
    // on x 2 to 3 and y 4 to 5, and the checks at x 1 and x 4 lie just outside.
    auto src = filledImage(2, 2, 0xFFFF0000);
    // Red added to black is the same as red drawn over black, so one set of expected values serves
    // both blend modes.
    for (const char* blend : {"normal", "add"}) {
        auto dest = filledImage(8, 8, 0xFF000000);
        Script::drawImageOnImage(src, dest, 1, 2, blend);
        EXPECT_EQ(dest->getPixel32(2, 4), 0xFFFF0000u) << blend;
        EXPECT_EQ(dest->getPixel32(3, 5), 0xFFFF0000u) << blend;
        EXPECT_EQ(dest->getPixel32(1, 4), 0xFF000000u) << blend;
        EXPECT_EQ(dest->getPixel32(4, 4), 0xFF000000u) << blend;
    }

    auto img = filledImage(8, 8, 0xFF00FF00);
    // One scene pixel at (1, 1) is the block of pixels 2 to 3 in both directions, so pixel 4 has
    // to keep its green.
    Script::clearImagePartially(img, 1, 1, 1, 1);
    EXPECT_EQ(img->getPixel32(2, 2), 0u);
    EXPECT_EQ(img->getPixel32(3, 3), 0u);
    EXPECT_EQ(img->getPixel32(4, 4), 0xFF00FF00u);
    // The alpha in the colour is not used: a fill given with 0x80 still comes out fully opaque.
    Script::fillImage(img, 0x80FF0000);
    EXPECT_EQ(img->getPixel32(2, 2), 0xFFFF0000u);
    Script::clearImage(img);
    EXPECT_EQ(img->getPixel32(7, 7), 0u);

    Engine::SCALE = 1;
    // The two masks share the same black and differ only in alpha, so the alpha alone decides what
    // is erased or kept.
    auto opaqueMask = filledImage(4, 4, 0xFF000000), clearMask = filledImage(4, 4, 0);
    auto a = filledImage(4, 4, 0xFF123456);
    Script::clearImageUsingMask(a, opaqueMask, 0, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a->pixels()[i] >> 24, 0u);
    auto b = filledImage(4, 4, 0xFF123456);
    // Retaining is the opposite of clearing: pixels survive where the mask is opaque and vanish
    // where it is clear. The same image goes through both masks, the keeping one first, as nothing
    // would be left to check after the other.
    Script::retainImageUsingMask(b, opaqueMask, 0, 0);
    EXPECT_EQ(b->getPixel32(3, 3), 0xFF123456u);
    Script::retainImageUsingMask(b, clearMask, 0, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b->pixels()[i] >> 24, 0u);
    auto c = filledImage(4, 4, 0xFF123456);
    // The 2 x 2 mask hangs over the corner of the 4 x 4 image. Only pixel (3, 3) is covered, and
    // the part beyond the edge must do no harm.
    Script::clearImageUsingMask(c, filledImage(2, 2, 0xFF000000), 3, 3);
    EXPECT_EQ(c->getPixel32(3, 3) >> 24, 0u) << "only where the mask lies";
    EXPECT_EQ(c->getPixel32(2, 2), 0xFF123456u);
}

// Erasing by a mask leaves an image that keeps no alpha opaque, as clearing it does: what the mask
// covers whole turns black, what it covers in part keeps its colour. An image erased by itself
// reads its mask as it was before the erasing.
TEST_F(ScriptImageEdit, ClearingByAMaskKeepsAnImageWithoutAlphaOpaque) {
    auto cleared = std::make_shared<BitmapData>(2, 2, false, 0xFF123456);
    Script::clearImage(cleared);
    ASSERT_EQ(cleared->getPixel32(0, 0), 0xFF000000u);
    for (auto [maskAlpha, after] : {std::pair{0xFFu, 0xFF000000u}, {0x80u, 0xFF123456u}, {0u, 0xFF123456u}}) {
        auto img = std::make_shared<BitmapData>(4, 4, false, 0xFF123456);
        // Placed at (1, 1), the mask covers pixels 1 to 2, which leaves (0, 0) as the untouched
        // pixel to compare with.
        Script::clearImageUsingMask(img, filledImage(2, 2, maskAlpha << 24), 1, 1);
        EXPECT_EQ(img->getPixel32(1, 1), after) << "mask alpha " << maskAlpha;
        EXPECT_EQ(img->getPixel32(2, 2), after) << "mask alpha " << maskAlpha;
        EXPECT_EQ(img->getPixel32(0, 0), 0xFF123456u) << "mask alpha " << maskAlpha;
    }
    auto strip = filledImage(3, 1, 0xFF123456);
    // Shifted by one, pixel 0 of the strip erases pixel 1, and pixel 1 erases pixel 2. If the mask
    // were read while the strip is being changed, pixel 1 would already be clear when its turn
    // came and pixel 2 would survive.
    Script::clearImageUsingMask(strip, strip, 1, 0);
    EXPECT_EQ(strip->getPixel32(0, 0), 0xFF123456u);
    EXPECT_EQ(strip->getPixel32(1, 0), 0u);
    EXPECT_EQ(strip->getPixel32(2, 0), 0u) << "erased by the pixel as it was";
}

// A script may write null into the scratch statics by name; the image statics then make them
// again instead of reaching through null.
TEST_F(ScriptImageEdit, ScratchStaticsClearedByNameAreMadeAgain) {
    // A failed ASSERT inside a lambda leaves only the lambda, so the test itself would carry on
    // with the next use.
    auto clearAll = [] {
        for (const char* name : {"dummyRect", "dummyPoint", "ma", "drawData"})
            core::Registry::setStatic("com.plindex.behavior.Script", name, core::Value());
        ASSERT_FALSE(Script::dummyRect);
    };
    auto img = filledImage(4, 4, 0xFF00FF00);
    img->setPixel32(1, 1, 0xFF112233);
    // Each entry makes one edit and returns whether the pixels came out right. They share img by
    // reference but only read from it. Entries that edit work on an image of their own, so their
    // order does not matter.
    const std::function<bool()> uses[] = {
        [&] { return Script::getSubImage(img, 1, 1, 2, 2)->getPixel32(0, 0) == 0xFF112233u; },
        [&] {
            auto dest = filledImage(4, 4, 0);
            Script::drawImageOnImage(img, dest, 0, 0, "normal");
            return dest->getPixel32(1, 1) == 0xFF112233u;
        },
        [&] {
            auto c = filledImage(2, 2);
            Script::clearImagePartially(c, 0, 0, 1, 1);
            return c->getPixel32(0, 0) == 0u;
        },
        [&] {
            auto c = filledImage(2, 2, 0xFF123456);
            Script::imageSwapColor(c, 0x123456, 0x654321);
            return c->getPixel32(1, 1) == 0xFF654321u;
        },
        [&] {
            auto c = filledImage(2, 2, 0xFF123456);
            Script::retainImageUsingMask(c, filledImage(2, 2, 0), 0, 0);
            return c->getPixel32(0, 0) >> 24 == 0u;
        },
        [&] { return Script::imageFromText(Script::imageToText(img))->getPixel32(1, 1) == 0xFF112233u; },
    };
    for (size_t i = 0; i < std::size(uses); ++i) {
        // The clearing has to be repeated for each use, because the use before it has already made
        // the scratch objects again.
        clearAll();
        EXPECT_TRUE(uses[i]()) << "use " << i;
        EXPECT_TRUE(Script::dummyRect) << "use " << i;
    }
}

// The statics that lay a result back over the whole image leave the scratch pair aimed at it, as
// every scratch user overwrites it.
TEST_F(ScriptImageEdit, WholeImageEditsAimTheScratchPairAtTheImage) {
    // With a scale of 2, a rectangle multiplied by the scale would read 10 x 6. The expected 5 x 3
    // is the plain pixel size of the image.
    Engine::SCALE = 2;
    const std::function<void(const core::Ref<BitmapData>&)> edits[] = {
        [](const core::Ref<BitmapData>& img) { Script::flipImageHorizontal(img); },
        [](const core::Ref<BitmapData>& img) { Script::flipImageVertical(img); },
        [](const core::Ref<BitmapData>& img) { Script::clearImageUsingMask(img, filledImage(2, 2), 1, 1); },
    };
    for (size_t i = 0; i < std::size(edits); ++i) {
        // Another test here writes null into these statics, so they must exist before the next two
        // lines write through them. The odd values written there show that the edit itself sets
        // the pair.
        Script::keepScratch();
        *Script::dummyRect = platform::Rectangle(9, 9, 9, 9);
        *Script::dummyPoint = platform::Point(5, 5);
        edits[i](filledImage(5, 3));
        const platform::Rectangle& r = *Script::dummyRect;
        EXPECT_EQ(std::vector<double>({r.x, r.y, r.width, r.height}), std::vector<double>({0, 0, 5, 3})) << "edit " << i;
        EXPECT_EQ(Script::dummyPoint->x, 0) << "edit " << i;
        EXPECT_EQ(Script::dummyPoint->y, 0) << "edit " << i;
    }
}

TEST_F(ScriptImageEdit, SwapColourAndFlips) {
    auto img = filledImage(3, 2, 0xFFFF0000);
    img->setPixel32(1, 0, 0x80FF0000);
    img->setPixel32(2, 1, 0xFF0000FF);
    const auto original = std::vector<uint32_t>(img->pixels(), img->pixels() + 6);
    Script::imageSwapColor(img, 0xFF0000, 0x00FF00);
    EXPECT_EQ(img->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(img->getPixel32(1, 0), 0x80FF0000u) << "half-transparent red stays";
    EXPECT_EQ(img->getPixel32(2, 1), 0xFF0000FFu);

    // Swapping back restores the image exactly, because the only opaque green in it came from the
    // first swap.
    Script::imageSwapColor(img, 0x00FF00, 0xFF0000);
    ASSERT_EQ(std::vector<uint32_t>(img->pixels(), img->pixels() + 6), original);
    Script::flipImageHorizontal(img);
    // In an image 3 wide, a horizontal flip sends x to 2 - x. The blue pixel goes from (2, 1) to
    // (0, 1), and the middle column stays in place.
    EXPECT_EQ(img->getPixel32(0, 1), 0xFF0000FFu);
    EXPECT_EQ(img->getPixel32(1, 0), 0x80FF0000u);
    Script::flipImageVertical(img);
    EXPECT_EQ(img->getPixel32(0, 0), 0xFF0000FFu);
    // Each flip undoes itself, so repeating both brings back the original pixels.
    Script::flipImageVertical(img);
    Script::flipImageHorizontal(img);
    EXPECT_EQ(std::vector<uint32_t>(img->pixels(), img->pixels() + 6), original);
    Script::filterImage(img, core::Value(Script::createSepiaFilter()));
    EXPECT_EQ(std::vector<uint32_t>(img->pixels(), img->pixels() + 6), original);
}

}  // namespace
