/*
 * Keeps an ARGB image in one row-by-row array and edits it on the CPU. The copying methods share
 * `clipCopy`, which cuts the request down to a span inside both images before raw pointers are
 * used. Methods that write pixels directly raise `version_` afterwards, so a cached texture can be
 * seen to be stale. In an opaque image they either keep the stored alpha or force it to 255.
 * Drawing goes through a render list and the rasterizer, except that a plain shift of another
 * image becomes a copy.
 */
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "platform/assets/PngImage.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/RenderList.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

namespace {
// Atomic, so images created on different threads still get different ids.
std::atomic<uint64_t> nextId{1};

// A pixel coordinate from a script-given number: NaN counts as 0 and far values are clamped,
// so no conversion overflows.
int px(double v) {
    if (!(v == v)) return 0;
    return int(std::floor(std::clamp(v, -1e8, 1e8)));
}

// A clip rectangle in whole pixels, each side read as `px` reads it (a NaN side at 0).
ClipRect pixelClip(const Rectangle& r) {
    return {px(r.x), px(r.y), px(r.x + r.width), px(r.y + r.height)};
}

// The part of `srcRect` (moved to `dest`) that lies inside both images: source and target origin and size.
struct Span {
    int sx, sy, dx, dy, w, h;
};

// Cutting the left or top edge of one image moves the other image's origin by the same amount, so
// pixels stay paired. With source x -3, width 10 and target x 5, the span starts at source 0 and
// target 8 with width 7; a target 12 wide then cuts the width to 4. Returns false, leaving `s`
// unset, when nothing remains.
bool clipCopy(const BitmapData& src, const Rectangle& r, const Point& dest, int tw, int th, Span& s) {
    int sx = px(r.x), sy = px(r.y);
    int w = px(r.width), h = px(r.height);
    int dx = px(dest.x), dy = px(dest.y);
    if (sx < 0) w += sx, dx -= sx, sx = 0;
    if (sy < 0) h += sy, dy -= sy, sy = 0;
    if (dx < 0) w += dx, sx -= dx, dx = 0;
    if (dy < 0) h += dy, sy -= dy, dy = 0;
    w = std::min({w, src.width() - sx, tw - dx});
    h = std::min({h, src.height() - sy, th - dy});
    if (w <= 0 || h <= 0) return false;
    s = {sx, sy, dx, dy, w, h};
    return true;
}

// Half-transparent red 0x80FF0000 over opaque blue 0xFF0000FF gives 0xFF80007F. The early returns
// are exact shortcuts, and the one for `sa` 0 also keeps `oa` above 0 for the division below.
uint32_t over(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (sa == 0) return d;
    uint32_t da = d >> 24;
    // Straight-alpha source-over.
    double fa = sa / 255.0, fd = da / 255.0 * (1 - fa), oa = fa + fd;
    auto ch = [&](int sh) {
        double v = (((s >> sh) & 0xFF) * fa + ((d >> sh) & 0xFF) * fd) / oa;
        return uint32_t(v + 0.5) << sh;
    };
    return (uint32_t(oa * 255 + 0.5) << 24) | ch(16) | ch(8) | ch(0);
}

// Takes exactly one channel bit; a combination such as RED | GREEN gives -1, which makes
// `copyChannel` do nothing.
int channelShift(int channel) {
    switch (channel) {
        case BitmapData::RED:
            return 16;
        case BitmapData::GREEN:
            return 8;
        case BitmapData::BLUE:
            return 0;
        case BitmapData::ALPHA:
            return 24;
        default:
            return -1;
    }
}

// Calls visit(sourcePixel, targetPixel) for each pixel of a clipped span; the source reads as
// opaque when its image is. An image used as its own source is read from a copy.
template <class Visit>
void forEachSpanPixel(const BitmapData& src, BitmapData& dst, const Span& s, Visit visit) {
    // Filled only when source and target are the same image; otherwise pixels are read in place.
    // Without the copy, overlapping areas would read pixels this loop has already changed.
    std::vector<uint32_t> copy;
    const uint32_t* from = src.pixels();
    if (&src == &dst) {
        copy.assign(from, from + size_t(src.width()) * size_t(src.height()));
        from = copy.data();
    }
    uint32_t* to = dst.mutablePixels();
    const uint32_t opaque = src.transparent() ? 0 : 0xFF000000u;
    for (int j = 0; j < s.h; ++j) {
        const uint32_t* sp = from + size_t(s.sy + j) * size_t(src.width()) + size_t(s.sx);
        uint32_t* dp = to + size_t(s.dy + j) * size_t(dst.width()) + size_t(s.dx);
        for (int i = 0; i < s.w; ++i) visit(sp[i] | opaque, dp[i]);
    }
}
}  // namespace

// The sides are tested before the product, and 64-bit arithmetic holds it: 65536 x 65536 would
// overflow an int. An image of 8192 x 8192 has exactly MAX_PIXELS and passes.
void BitmapData::checkSize(int64_t width, int64_t height) {
    const int64_t w = std::max<int64_t>(0, width), h = std::max<int64_t>(0, height);
    if (w > MAX_SIDE || h > MAX_SIDE || w * h > MAX_PIXELS)
        throw core::ScriptError("BitmapData: an image of " + std::to_string(width) + " x " + std::to_string(height) +
                                " is too big (at most " + std::to_string(MAX_SIDE) + " pixels a side and " +
                                std::to_string(MAX_PIXELS) + " pixels in all)");
}

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : width_(std::max(0, width)), height_(std::max(0, height)), transparent_(transparent), id_(nextId++) {
    // Must come before the allocation below, so that an oversized request throws without reserving
    // memory.
    checkSize(width_, height_);
    if (!transparent_) fillColor |= 0xFF000000u;
    pixels_.assign(size_t(width_) * size_t(height_), fillColor);
}

BitmapData::~BitmapData() = default;

namespace {
std::shared_ptr<BitmapData> fromImage(PngImage&& img) {
    auto b = std::make_shared<BitmapData>(img.width, img.height, true, 0);
    // When the pixel count does not match the size, the image stays fully transparent instead of
    // being read past its end.
    if (img.pixels.size() == size_t(img.width) * size_t(img.height))
        std::copy(img.pixels.begin(), img.pixels.end(), b->mutablePixels());
    return b;
}
}  // namespace

std::shared_ptr<BitmapData> BitmapData::fromPngBytes(std::string_view bytes, const std::string& name) {
    return fromImage(PngImage::decode(bytes, name));
}

// Loads the whole file into memory first, and passes the path on as the name used in decoding
// errors.
std::shared_ptr<BitmapData> BitmapData::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw core::ScriptError(path + ": image file not found or not readable");
    std::ostringstream buf;
    buf << in.rdbuf();
    return fromPngBytes(buf.str(), path);
}

uint32_t BitmapData::getPixel(int x, int y) const {
    return getPixel32(x, y) & 0xFFFFFF;
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint32_t& p = pixels_[size_t(y) * size_t(width_) + size_t(x)];
    // Keeps the alpha already stored, so an opaque image needs no extra step here.
    p = (p & 0xFF000000u) | (rgb & 0xFFFFFF);
    ++version_;
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = transparent_ ? argb : (argb | 0xFF000000u);
    ++version_;
}

void BitmapData::fillRect(const Rectangle& r, uint32_t argb) {
    if (!transparent_) argb |= 0xFF000000u;
    int x0 = std::max(0, px(r.x)), y0 = std::max(0, px(r.y));
    // The far edges are rounded after adding, not the width by itself: x 0.6 with width 0.6 ends
    // at 1.2 and fills column 0.
    int x1 = std::min(width_, px(r.x + r.width)), y1 = std::min(height_, px(r.y + r.height));
    for (int y = y0; y < y1; ++y)
        std::fill_n(&pixels_[size_t(y) * size_t(width_) + size_t(x0)], std::max(0, x1 - x0), argb);
    ++version_;
}

void BitmapData::copyPixels(const BitmapData& src, const Rectangle& r, const Point& dest, bool mergeAlpha) {
    Span s;
    if (!clipCopy(src, r, dest, width_, height_, s)) return;
    // Rows are staged so that copying within one image works when the areas overlap.
    std::vector<uint32_t> row(size_t(s.w));
    // An opaque source has nothing to blend, so merging is dropped and its pixels simply replace
    // these.
    bool merge = mergeAlpha && src.transparent_;
    // Within one image, moving down must go from the last row up, or a row would be overwritten
    // before it is read. Sideways overlap is covered by staging each row.
    int step = (&src == this && s.dy > s.sy) ? -1 : 1;
    for (int k = 0; k < s.h; ++k) {
        int j = step > 0 ? k : s.h - 1 - k;
        const uint32_t* sp = &src.pixels_[size_t(s.sy + j) * size_t(src.width_) + size_t(s.sx)];
        std::copy(sp, sp + s.w, row.begin());
        uint32_t* dp = &pixels_[size_t(s.dy + j) * size_t(width_) + size_t(s.dx)];
        for (int i = 0; i < s.w; ++i) {
            uint32_t p = src.transparent_ ? row[size_t(i)] : (row[size_t(i)] | 0xFF000000u);
            if (merge) p = over(p, dp[i]);
            dp[i] = transparent_ ? p : (p | 0xFF000000u);
        }
    }
    ++version_;
}

void BitmapData::copyChannel(const BitmapData& src, const Rectangle& r, const Point& dest, int srcChannel,
                             int destChannel) {
    int ss = channelShift(srcChannel), ds = channelShift(destChannel);
    if (ss < 0 || ds < 0) return;
    // Writing alpha into an opaque image would break its rule that every pixel has alpha 255.
    if (ds == 24 && !transparent_) return;
    Span s;
    if (!clipCopy(src, r, dest, width_, height_, s)) return;
    forEachSpanPixel(src, *this, s, [&](uint32_t sp, uint32_t& dp) {
        // Clears the target byte and puts the source byte in its place. Copying RED to BLUE from
        // 0xFF804020 turns 0xFF112233 into 0xFF112280.
        dp = (dp & ~(0xFFu << ds)) | (((sp >> ss) & 0xFF) << ds);
    });
    ++version_;
}

int BitmapData::threshold(const BitmapData& src, const Rectangle& r, const Point& dest, const std::string& op,
                          uint32_t thr, uint32_t color, uint32_t mask, bool copySource) {
    // The operator is resolved once here, so the pixel loop compares numbers and not strings.
    int kind = op == "<"    ? 0
               : op == "<=" ? 1
               : op == ">"  ? 2
               : op == ">=" ? 3
               : op == "==" ? 4
               : op == "!=" ? 5
                            : -1;
    if (kind < 0) return 0;
    Span s;
    if (!clipCopy(src, r, dest, width_, height_, s)) return 0;
    // Masked values are compared as unsigned numbers, not channel by channel. With mask 0xFF000000
    // and threshold 0x80FFFFFF, `t` is 0x80000000, so only alpha decides.
    uint32_t t = thr & mask;
    int count = 0;
    forEachSpanPixel(src, *this, s, [&](uint32_t sp, uint32_t& dp) {
        uint32_t v = sp & mask;
        bool pass = kind == 0   ? v < t
                    : kind == 1 ? v <= t
                    : kind == 2 ? v > t
                    : kind == 3 ? v >= t
                    : kind == 4 ? v == t
                                : v != t;
        if (pass) {
            dp = color;
            ++count;
        } else if (copySource) {
            dp = sp;
        }
        // Applies to both outcomes, since `color` may carry any alpha.
        if (!transparent_) dp |= 0xFF000000u;
    });
    ++version_;
    return count;
}

// Builds a render list the size of this image and rasterizes it into the pixels. The clip is
// pushed before the object is added so that it covers the object's batches.
void BitmapData::draw(DisplayObject& source, const Matrix* matrix, BlendMode blend, const Rectangle* clip,
                      bool smoothing) {
    RenderList list;
    list.reset(width_, height_, 0);
    // The existing pixels must survive, because the object is drawn over them.
    list.clearBackground = false;
    RenderBuilder builder(list);
    if (clip) builder.pushClip(pixelClip(*clip));
    builder.setInheritedBlend(blend);
    builder.drawObject(source, matrix ? *matrix : Matrix(), 1.0, false);
    // Turns smoothing on for all batches; when the argument is false, each batch keeps its own
    // setting.
    if (smoothing)
        for (auto& b : list.batches) b.smooth = true;
    // Drawing an image into itself reads it as it is when each batch starts (see Rasterizer).
    Rasterizer::draw(list, *this);
}

void BitmapData::draw(const std::shared_ptr<BitmapData>& source, const Matrix* matrix, BlendMode blend,
                      const Rectangle* clip, bool smoothing) {
    if (!source) return;
    // A whole-pixel shift with normal blending is a plain copy over this image.
    bool shiftOnly =
        !matrix || (matrix->a == 1 && matrix->b == 0 && matrix->c == 0 && matrix->d == 1 &&
                    matrix->tx == std::floor(matrix->tx) && matrix->ty == std::floor(matrix->ty));
    // Self-drawing is left to the rasterizer path, and so is a fractional or NaN shift, because
    // NaN never equals its own floor.
    if (shiftOnly && (blend == BlendMode::Normal || blend == BlendMode::Layer) && source.get() != this) {
        Rectangle area(0, 0, source->width(), source->height());
        Point at(matrix ? matrix->tx : 0, matrix ? matrix->ty : 0);
        if (clip) {
            // Only the part of the source that lands inside the clip, in the pixels the other
            // path clips to.
            const ClipRect c = pixelClip(*clip);
            double x0 = std::max(at.x, double(c.x0)), y0 = std::max(at.y, double(c.y0));
            double x1 = std::min(at.x + area.width, double(c.x1)),
                   y1 = std::min(at.y + area.height, double(c.y1));
            if (x1 <= x0 || y1 <= y0) return;
            // Moves the overlap back into source coordinates. A source 10 wide drawn at x 5 with a
            // clip from 8 to 12 copies 4 columns, from source column 3 to target column 8.
            area = Rectangle(x0 - at.x, y0 - at.y, x1 - x0, y1 - y0);
            at = Point(x0, y0);
        }
        copyPixels(*source, area, at, true);
        return;
    }
    // Snapping is off so that a fractional shift in `matrix` is kept and not rounded.
    auto bmp = std::make_shared<Bitmap>(source, PixelSnapping::Never, smoothing);
    draw(*bmp, matrix, blend, clip, smoothing);
}

// The copy has its own id and a version starting at 1, so it is never taken for the original in a
// texture cache.
std::shared_ptr<BitmapData> BitmapData::clone() const {
    auto c = std::make_shared<BitmapData>(width_, height_, transparent_, 0);
    c->pixels_ = pixels_;
    return c;
}

// With both sides 0, the bounds checks in the pixel methods turn later reads into 0 and later
// writes into nothing. The id stays the same, and the raised version marks the change.
void BitmapData::dispose() {
    width_ = height_ = 0;
    pixels_.clear();
    pixels_.shrink_to_fit();
    ++version_;
}

VOSTRIK_REGISTER(BitmapData, "platform.display.BitmapData", "") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         int w = a.size() > 0 ? a[0].toInt() : 0, h = a.size() > 1 ? a[1].toInt() : 0;
         bool t = a.size() > 2 ? a[2].toBool() : true;
         // The cast wraps a negative number, so a fill of -1 means 0xFFFFFFFF.
         uint32_t fill = a.size() > 3 ? uint32_t(a[3].toInt()) : 0xFFFFFFFFu;
         return std::make_shared<BitmapData>(w, h, t, fill);
     })
        .custom(
            "width", [](BitmapData& b) { return core::Value(b.width()); }, nullptr)
        .custom(
            "height", [](BitmapData& b) { return core::Value(b.height()); }, nullptr)
        .custom(
            "transparent", [](BitmapData& b) { return core::Value(b.transparent()); }, nullptr)
        .method<&BitmapData::dispose>("dispose");
}

}  // namespace platform
