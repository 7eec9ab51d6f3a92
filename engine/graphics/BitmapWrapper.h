#pragma once
#include "core/Array.h"
#include "platform/display/Sprite.h"

namespace platform {
class Bitmap;
}

namespace plindex {

/// A sprite around one image, so the image turns and scales about an origin while scripts
/// place it by its top-left corner. Positions in the parent's pixels.
class BitmapWrapper : public platform::Sprite {
    VOSTRIK_CLASS(BitmapWrapper)
    explicit BitmapWrapper(core::Ref<platform::Bitmap> img);

    core::Ref<platform::Bitmap> img;
    double offsetX = 0, offsetY = 0;  ///< the origin, image pixels from its top-left corner
    double imgX = 0, imgY = 0;        ///< where the image's top-left corner was last put
    /// The `smoothing` property's own storage, reached by name without property access; the
    /// property itself reads and writes the image's smoothing.
    bool smoothing = false;
    /// The display filters a script gave the sprite; this display layer draws none of them.
    core::Ref<core::Array> filters = core::Array::make();

    double set_imgX(double value);
    double get_imgX() const { return imgX; }
    double set_imgY(double value);
    double get_imgY() const { return imgY; }
    bool set_smoothing(bool value);
    bool get_smoothing() const;
    /// Moves the origin; the image keeps its place on screen.
    void setOrigin(double x, double y);
};

}  // namespace plindex
