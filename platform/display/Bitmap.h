#pragma once
#include "platform/display/DisplayObject.h"

namespace platform {

class BitmapData;

/// How a bitmap's position is rounded to whole pixels when drawn.
enum class PixelSnapping : unsigned char { Never, Auto, Always };

/// A display object showing one (exchangeable) bitmap data.
class Bitmap : public DisplayObject {
    VOSTRIK_CLASS(Bitmap)
    explicit Bitmap(core::Ref<BitmapData> data = nullptr, PixelSnapping snapping = PixelSnapping::Auto,
                    bool smoothing = false);
    ~Bitmap() override;

    core::Ref<BitmapData> bitmapData;
    PixelSnapping pixelSnapping = PixelSnapping::Auto;
    bool smoothing = false;

    bool localBounds(Rectangle& out) const override;
    void render(RenderBuilder& out, const Matrix& world, double alpha) override;

protected:
    bool hitContent(double lx, double ly) const override;
};

}  // namespace platform
