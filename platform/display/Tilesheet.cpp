/*
 * Keeps a list of rectangles cut from one image and passes records that refer to them by index to
 * a Graphics. The three add methods all end in addTile, which only appends, so an index stays
 * valid for the sheet's life. Drawing needs the sheet to be owned by a shared pointer.
 */
#include "platform/display/Tilesheet.h"

#include <algorithm>

#include "core/Array.h"
#include "core/Fatal.h"
#include "core/Registry.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

Tilesheet::Tilesheet(std::shared_ptr<BitmapData> image) : image_(std::move(image)) {}
Tilesheet::~Tilesheet() = default;

int Tilesheet::addTile(double x, double y, double w, double h, double cx, double cy) {
    Tile t;
    t.x = float(x), t.y = float(y), t.w = float(w), t.h = float(h);
    t.cx = float(cx), t.cy = float(cy);
    // A missing or empty image counts as 1 pixel, which avoids dividing by zero.
    double iw = image_ && image_->width() > 0 ? image_->width() : 1;
    double ih = image_ && image_->height() > 0 ? image_->height() : 1;
    // Fractions of the image size at this moment: a tile 32 wide at x = 32 in a 128 pixel image
    // gets u from 0.25 to 0.5.
    t.u0 = float(x / iw), t.v0 = float(y / ih), t.u1 = float((x + w) / iw), t.v1 = float((y + h) / ih);
    tiles_.push_back(t);
    return int(tiles_.size()) - 1;
}

// Column is the remainder and row the quotient: frame 5 with 4 across and 32 x 32 frames starts at
// (32, 32).
int Tilesheet::addFrameTile(int frame, int across, double w, double h) {
    across = std::max(across, 1);
    return addTile(double(frame % across) * w, double(frame / across) * h, w, h);
}

int Tilesheet::addTileRect(const Rectangle& r, const Point* center) {
    return addTile(r.x, r.y, r.width, r.height, center ? center->x : 0, center ? center->y : 0);
}

// The base of 3 is x, y and tile index. Blend flags add no values, so TILE_SCALE with TILE_RGB and
// TILE_BLEND_ADD gives 7.
int Tilesheet::recordSize(int flags) {
    int n = 3;
    if (flags & TILE_SCALE) n += 1;
    if (flags & TILE_ROTATION) n += 1;
    if (flags & TILE_RGB) n += 3;
    if (flags & TILE_ALPHA) n += 1;
    return n;
}

void Tilesheet::drawTiles(Graphics& g, const std::vector<double>& data, bool smooth, int flags) {
    // The batch keeps the sheet alive, so the sheet must be shared.
    auto self = weak_from_this().lock();
    VOSTRIK_ASSERT(self != nullptr, "a tile sheet must be held by a shared pointer to draw");
    g.drawTiles(std::static_pointer_cast<Tilesheet>(self), data.data(), data.size(), smooth, flags);
}

// Hands over the array's own storage by pointer and length, without building a vector first.
void Tilesheet::drawTileArray(Graphics& g, const core::Array& data, bool smooth, int flags) {
    auto self = weak_from_this().lock();
    VOSTRIK_ASSERT(self != nullptr, "a tile sheet must be held by a shared pointer to draw");
    g.drawTiles(std::static_pointer_cast<Tilesheet>(self), data.items.data(), data.items.size(), smooth, flags);
}

VOSTRIK_REGISTER(Tilesheet, "platform.display.Tilesheet", "") {
    c.constructor<core::Ref<BitmapData>>().method<&Tilesheet::addTile>("addTile").custom(
        "tileCount", [](Tilesheet& t) { return core::Value(t.tileCount()); }, nullptr);
}

}  // namespace platform
