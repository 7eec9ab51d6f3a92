// The blend modes that read what lies below (difference, overlay, hard light) drawn by GL, against
// the software renderer's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "gl/GameWindow.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/RenderList.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/geom/Rectangle.h"

using namespace platform;

namespace {

// Colours over the whole range on both sides of one half, translucent from 0x60 up (some clear).
std::shared_ptr<BitmapData> gradient(int w, int h, bool transparent, int seed) {
    auto img = std::make_shared<BitmapData>(w, h, transparent, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t r = uint32_t(x * 255 / (w - 1)), g = uint32_t(y * 255 / (h - 1)),
                     b = uint32_t((x * 7 + y * 13 + seed * 61) % 256);
            uint32_t a = transparent
                             ? ((x + y + seed) % 9 == 0 ? 0u : 0x60u + uint32_t((x * 5 + y * 3) % 0xA0))
                             : 0xFFu;
            img->setPixel32(x, y, (a << 24) | (r << 16) | (g << 8) | b);
        }
    return img;
}

// In `mode`, over an opaque gradient: two overlapping copies of one image, faded by their alpha
// (one batch, whose second quad must see the first), an image of translucent pixels, clipped,
// and a translucent fill. Overlaps pass through two roundings, so only their pixels are opaque.
std::shared_ptr<Sprite> scene(BlendMode mode) {
    auto root = std::make_shared<Sprite>();
    root->addChild(std::make_shared<Bitmap>(gradient(160, 100, false, 0)));
    auto opaque = gradient(40, 40, false, 1);
    for (int i = 0; i < 2; ++i) {
        auto bmp = std::make_shared<Bitmap>(opaque);
        bmp->x = 8 + i * 24, bmp->y = 8 + i * 20;
        bmp->alpha = 0.8;
        bmp->blendMode = mode;
        root->addChild(bmp);
    }
    auto translucent = std::make_shared<Bitmap>(gradient(40, 40, true, 2));
    translucent->x = 90, translucent->y = 6;
    translucent->scrollRect = std::make_shared<Rectangle>(4, 6, 30, 28);  // drawn clipped
    translucent->blendMode = mode;
    root->addChild(translucent);
    auto fill = std::make_shared<Shape>();
    fill->graphics().beginFill(0xC07F30, 0.75);
    fill->graphics().drawRect(90, 52, 60, 40);
    fill->blendMode = mode;
    root->addChild(fill);
    return root;
}

int channelDiff(uint32_t a, uint32_t b, int from = 0, int to = 24) {
    int d = 0;
    for (int s = from; s < to; s += 8) d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return d;
}

// A straight-colour pixel as premultiplied bytes: what an image can show of its colour.
uint32_t premultiplied(uint32_t p) {
    uint32_t a = p >> 24, out = a << 24;
    for (int s = 0; s < 24; s += 8) out |= ((((p >> s) & 0xFF) * a + 127) / 255) << s;
    return out;
}

struct ModeCase {
    BlendMode mode;
    const char* name;
};
const ModeCase kModes[] = {{BlendMode::Difference, "difference"},
                           {BlendMode::Overlay, "overlay"},
                           {BlendMode::HardLight, "hard light"}};

}  // namespace

class BlendModesGL : public gltest::GameWindow {};

TEST_F(BlendModesGL, TargetReadingModesMatchTheSoftwareRendererOnScreen) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        app->stage().removeChildren();
        app->stage().addChild(scene(c.mode));
        app->frame();
        // The overlapping copies share one batch: the case where a pixel must see the batch's own
        // earlier drawing.
        const RenderList& frame = app->lastFrame();
        bool merged = std::any_of(frame.batches.begin(), frame.batches.end(),
                                  [&](const DrawBatch& b) { return b.blend == c.mode && b.count == 12; });
        ASSERT_TRUE(merged);
        auto shot = backend->screenshot();
        BitmapData cpu(shot->width(), shot->height(), false, 0xFF000000u);
        Rasterizer::draw(frame, cpu);
        int differing = 0;
        for (int y = 0; y < 110; ++y)
            for (int x = 0; x < 170; ++x) {
                uint32_t gl = shot->getPixel(x, y), soft = cpu.getPixel(x, y);
                if (channelDiff(gl, soft) > 1 && differing++ < 5)
                    ADD_FAILURE() << std::hex << "at " << std::dec << x << "," << y << std::hex << ": GL 0x"
                                  << gl << " software 0x" << soft;
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(BlendModesGL, TargetReadingModesMatchTheSoftwareRendererInATranslucentImage) {
    // GL keeps an image's colour premultiplied, here and on its way back, so any drawing into a
    // translucent image (normal drawing too) may land two levels of premultiplied colour off
    // the software renderer; the overlapping copies, whose second pass would double that, are
    // left out.
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        auto source = scene(c.mode);
        source->removeChildAt(0);  // the image itself lies below
        source->removeChildAt(1);  // one copy
        auto viaGl = gradient(160, 100, true, 3), viaCpu = gradient(160, 100, true, 3);
        backend->renderToBitmap(*source, *viaGl, nullptr);
        viaCpu->draw(*source);
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x) {
                uint32_t gl = premultiplied(viaGl->getPixel32(x, y)),
                         soft = premultiplied(viaCpu->getPixel32(x, y));
                if (channelDiff(gl, soft, 0, 32) > 2 && differing++ < 5)
                    ADD_FAILURE() << std::hex << "at " << std::dec << x << "," << y << std::hex << ": GL 0x"
                                  << gl << " software 0x" << soft << " (premultiplied)";
            }
        EXPECT_EQ(differing, 0);
    }
}
