#pragma once
#include <memory>

#include "platform/display/Sprite.h"

namespace platform {
class Bitmap;
class BitmapData;
}  // namespace platform

namespace plindex {

/// An image shown in nine copies (3 x 3 around the main one when it repeats) that follows the
/// camera by its parallax factors, drifts by its velocities and wraps by one image size.
class ScrollingBitmap : public platform::Sprite {
    VOSTRIK_CLASS(ScrollingBitmap)
    ScrollingBitmap(std::shared_ptr<platform::BitmapData> image, double dx, double dy, double px = 0, double py = 0,
                    int backgroundID = 0, bool repeats = true);

    /// `image1` is the main copy; the other eight exist only when `repeats`.
    core::Ref<platform::Bitmap> image1, image2, image3, image4, image5, image6, image7, image8, image9;
    double speed = 0;
    double curStep = 0;
    bool running = true;
    bool parallax = false;   ///< follows the camera by `parallaxX`, `parallaxY`
    bool scrolling = false;  ///< drifts by `xVelocity`, `yVelocity`
    double cacheWidth = 0, cacheHeight = 0;  ///< size of `image1`, drawn pixels
    double xP = 0, yP = 0;                   ///< accumulated drift, drawn pixels
    double xPos = 0, yPos = 0;               ///< position of `image1`
    double xVelocity = 0, yVelocity = 0;     ///< drift per 10 game steps, game pixels
    double parallaxX = 0, parallaxY = 0;
    int backgroundID = 0;
    bool repeats = true;

    /// One game step with the camera offset (drawn pixels, never positive).
    virtual void update(double x, double y, double elapsedTime);
    /// Places the copies around `image1` at (`xPos`, `yPos`), wrapping negative positions.
    virtual void resetPositions();
    virtual void start() { running = true; }
    virtual void stop() { running = false; }
    /// Every copy shows this image.
    void showImage(const std::shared_ptr<platform::BitmapData>& image);
};

}  // namespace plindex
