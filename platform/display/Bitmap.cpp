/*
 * Shows a bitmap data as one textured rectangle with its top left corner at the local origin.
 * Bounds, hit testing and drawing all take their size from the current `bitmapData`, so swapping
 * it takes effect at the next call, and with none set the object has no bounds, takes no hits and
 * draws nothing.
 */
#include "platform/display/Bitmap.h"

#include <cmath>

#include "core/Registry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/RenderList.h"

namespace platform {

Bitmap::Bitmap(core::Ref<BitmapData> data, PixelSnapping snapping, bool smoothing)
    : bitmapData(std::move(data)), pixelSnapping(snapping), smoothing(smoothing) {}

Bitmap::~Bitmap() = default;

bool Bitmap::localBounds(Rectangle& out) const {
    if (!bitmapData) return false;
    out = Rectangle(0, 0, bitmapData->width(), bitmapData->height());
    return true;
}

// The right and bottom edges are outside, so a 10 pixel wide image is hit at x 9.9 but not at 10.
bool Bitmap::hitContent(double lx, double ly) const {
    return bitmapData && lx >= 0 && ly >= 0 && lx < bitmapData->width() && ly < bitmapData->height();
}

void Bitmap::render(RenderBuilder& out, const Matrix& world, double alpha) {
    if (!bitmapData || bitmapData->width() == 0 || bitmapData->height() == 0) return;
    Matrix m = world;
    bool axisAligned = m.b == 0 && m.c == 0;
    // Mirrored images count as unscaled too, hence the absolute values.
    bool unscaled = axisAligned && std::abs(m.a) == 1 && std::abs(m.d) == 1;
    // Only the translation is rounded. At scale 1 and `tx` 10.4, Auto draws at 10; at scale 2 it
    // stays at 10.4, while Always rounds both.
    if (pixelSnapping == PixelSnapping::Always || (pixelSnapping == PixelSnapping::Auto && unscaled)) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    float w = float(bitmapData->width()), h = float(bitmapData->height());
    uint32_t rgba = packRgba(1, 1, 1, alpha);
    auto X = [&](float x, float y) { return float(m.a * x + m.c * y + m.tx); };
    auto Y = [&](float x, float y) { return float(m.b * x + m.d * y + m.ty); };
    Vertex q0{X(0, 0), Y(0, 0), 0, 0, rgba}, q1{X(w, 0), Y(w, 0), 1, 0, rgba},
        q2{X(w, h), Y(w, h), 1, 1, rgba}, q3{X(0, h), Y(0, h), 0, 1, rgba};
    Vertex* v = out.triangles(6, bitmapData, blendMode, smoothing, false);
    // Two triangles share the diagonal from q0 to q2, which makes six vertices from four corners.
    v[0] = q0, v[1] = q1, v[2] = q2, v[3] = q0, v[4] = q2, v[5] = q3;
}

VOSTRIK_REGISTER(Bitmap, "platform.display.Bitmap", "platform.display.DisplayObject") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         auto data = a.size() > 0 ? a[0].as<BitmapData>() : nullptr;
         bool smooth = a.size() > 2 && a[2].toBool();
         return std::make_shared<Bitmap>(data, PixelSnapping::Auto, smooth);
     })
        .field("bitmapData", &Bitmap::bitmapData)
        .field("smoothing", &Bitmap::smoothing);
}

}  // namespace platform
