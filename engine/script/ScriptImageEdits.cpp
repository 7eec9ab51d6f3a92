// Script statics: editing images. Scene-pixel positions and sizes are taken at the drawing scale.
#include <algorithm>
#include <cstdint>

#include "core/Array.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Font.h"
#include "engine/script/ScriptMedia.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

using platform::BitmapData;
using script::scaled;

namespace {
uint32_t opaque(int color) {
    return (uint32_t(color) & 0xFFFFFF) | 0xFF000000u;
}

/// `dummyRect` := (x, y, width, height) and `dummyPoint` := (px, py); the scratch pair the
/// image statics hand to the pixel operations.
void aim(double x, double y, double width, double height, double px = 0, double py = 0) {
    Script::keepScratch();
    *Script::dummyRect = platform::Rectangle(x, y, width, height);
    *Script::dummyPoint = platform::Point(px, py);
}

void wholeImage(const BitmapData& img) {
    aim(0, 0, img.width(), img.height());
}
}  // namespace

core::Ref<BitmapData> Script::getSubImage(core::Ref<BitmapData> img, int x, int y, int width, int height) {
    const int sx = scaled(x), sy = scaled(y), sw = scaled(width), sh = scaled(height);
    if (!img || sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx >= img->width() || sy >= img->height())
        return std::make_shared<BitmapData>(1, 1);
    auto sub = std::make_shared<BitmapData>(sw, sh);
    aim(sx, sy, sw, sh);
    sub->copyPixels(*img, *dummyRect, *dummyPoint);
    return sub;
}

core::Ref<BitmapData> Script::resizeImage(core::Ref<BitmapData> img, double xScale, double yScale, bool smoothing) {
    if (!img) return nullptr;
    auto out = std::make_shared<BitmapData>(core::truncToInt(img->width() * xScale),
                                            core::truncToInt(img->height() * yScale), true, 0);
    platform::Matrix m;
    m.scale(xScale, yScale);
    out->draw(img, &m, platform::BlendMode::Normal, nullptr, smoothing);
    return out;
}

void Script::drawImageOnImage(core::Ref<BitmapData> source, core::Ref<BitmapData> dest, int x, int y,
                              const std::string& blendMode) {
    if (!source || !dest) return;
    const int dx = scaled(x), dy = scaled(y);
    platform::BlendMode blend = platform::BlendMode::Normal;
    platform::blendModeFromName(blendMode, blend);
    if (blend == platform::BlendMode::Normal) {
        aim(0, 0, source->width(), source->height(), dx, dy);
        dest->copyPixels(*source, *dummyRect, *dummyPoint, true);
        return;
    }
    platform::Matrix m;
    m.translate(dx, dy);
    dest->draw(source, &m, blend, nullptr, false);
}

void Script::drawTextOnImage(core::Ref<BitmapData> img, const std::string& text, int x, int y, core::Ref<Font> font) {
    if (!img || !font || !font->font) return;
    const int dx = scaled(x), dy = scaled(y);
    keepScratch();
    drawData->items.clear();
    struct SkipFlags {
        SkipFlags() { BitmapFont::skipFlags = true; }
        ~SkipFlags() { BitmapFont::skipFlags = false; }  // also when rendering throws
    } skip;
    font->font->renderByName(drawData, text, 0, 1, 0, 0, 0, font->fontScale, 0, false);
    platform::Sprite sprite;
    font->font->drawTextByName(sprite.graphicsRef(), drawData, true, 0);
    ma->tx = dx;
    ma->ty = dy;
    img->draw(sprite, ma.get(), platform::BlendMode::Normal, nullptr, false);
}

void Script::clearImagePartially(core::Ref<BitmapData> img, int x, int y, int width, int height) {
    if (!img) return;
    aim(scaled(x), scaled(y), scaled(width), scaled(height));
    img->fillRect(*dummyRect, 0);
}

void Script::clearImage(core::Ref<BitmapData> img) {
    if (!img) return;
    wholeImage(*img);
    img->fillRect(*dummyRect, 0);
}

void Script::clearImageUsingMask(core::Ref<BitmapData> dest, core::Ref<BitmapData> mask, int x, int y) {
    if (!dest || !mask) return;
    // The mask erases by its alpha: what it covers opaquely becomes transparent. An image that
    // keeps no alpha stays opaque, as `clearImage` and the Erase blend leave it: what is erased
    // whole turns black, the rest keeps its colour. An image erased by itself reads its mask
    // from a copy.
    const int ox = scaled(x), oy = scaled(y);
    const int x0 = std::max(0, ox), y0 = std::max(0, oy);
    const int x1 = std::min(dest->width(), ox + mask->width()), y1 = std::min(dest->height(), oy + mask->height());
    const core::Ref<BitmapData> from = mask == dest ? mask->clone() : mask;
    const uint32_t keep = dest->transparent() ? 0 : 0xFF000000u;
    uint32_t* px = dest->mutablePixels();
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
            const uint32_t m = from->getPixel32(xx - ox, yy - oy) >> 24;
            uint32_t& p = px[size_t(yy) * size_t(dest->width()) + size_t(xx)];
            const uint32_t a = ((p >> 24) * (255 - m) + 127) / 255;
            p = (a == 0 ? 0 : (a << 24) | (p & 0xFFFFFF)) | keep;
        }
    dest->changed();
    wholeImage(*dest);  // the result is laid back over the whole image
}

void Script::retainImageUsingMask(core::Ref<BitmapData> dest, core::Ref<BitmapData> mask, int x, int y) {
    if (!dest || !mask) return;
    aim(0, 0, mask->width(), mask->height(), scaled(x), scaled(y));
    dest->copyChannel(*mask, *dummyRect, *dummyPoint, BitmapData::ALPHA, BitmapData::ALPHA);
}

void Script::fillImage(core::Ref<BitmapData> img, int color) {
    if (!img) return;
    wholeImage(*img);
    img->fillRect(*dummyRect, opaque(color));
}

void Script::filterImage(core::Ref<BitmapData>, const core::Value&) {}

void Script::imageSetPixel(core::Ref<BitmapData> img, int x, int y, int color) {
    if (!img) return;
    // One scene pixel covers the block from its own scaled corner to the next one's, so at any
    // scale the blocks of neighbouring pixels tile the image without gaps or overlaps.
    const int x0 = scaled(x), y0 = scaled(y);
    const int x1 = std::max(x0 + 1, scaled(double(x) + 1)), y1 = std::max(y0 + 1, scaled(double(y) + 1));
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) img->setPixel(xx, yy, uint32_t(color));
}

int Script::imageGetPixel(core::Ref<BitmapData> img, int x, int y) {
    return img ? int(img->getPixel(scaled(x), scaled(y))) : 0;
}

void Script::imageSwapColor(core::Ref<BitmapData> img, int originalColor, int newColor) {
    if (!img) return;
    wholeImage(*img);
    img->threshold(*img, *dummyRect, *dummyPoint, "==", opaque(originalColor), opaque(newColor), 0xFFFFFFFF, true);
}

namespace {
/// Mirrors the image in place (left to right, or top to bottom).
void flip(BitmapData& img, bool horizontal) {
    const int w = img.width(), h = img.height();
    uint32_t* px = img.mutablePixels();
    for (int y = 0; y < h; ++y) {
        uint32_t* row = px + size_t(y) * size_t(w);
        if (horizontal) {
            std::reverse(row, row + w);
        } else if (y < h / 2) {
            std::swap_ranges(row, row + w, px + size_t(h - 1 - y) * size_t(w));
        }
    }
    img.changed();
}
}  // namespace

// The mirrored picture replaces the whole image, so the scratch pair is aimed at all of it.
void Script::flipImageHorizontal(core::Ref<BitmapData> img) {
    if (!img) return;
    flip(*img, true);
    wholeImage(*img);
}

void Script::flipImageVertical(core::Ref<BitmapData> img) {
    if (!img) return;
    flip(*img, false);
    wholeImage(*img);
}

}  // namespace plindex
