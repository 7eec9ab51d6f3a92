#pragma once
#include <memory>

#include "engine/models/scene/layers/RegularLayer.h"

namespace platform {
class Bitmap;
class BitmapData;
class DisplayObject;
}  // namespace platform

namespace plindex {

class ImageBackground;

/// A scene layer that shows an image background: a still image scrolled by the layer's factors,
/// or a `ScrollingBitmap` for tiled and drifting images; frames change over time.
class BackgroundLayer : public RegularLayer {
    VOSTRIK_CLASS(BackgroundLayer)
    /// The background resource `resourceID` of the game data (none when absent; a resource of
    /// another kind is a cast error).
    BackgroundLayer(int ID, std::string layerName, int order, double scrollFactorX, double scrollFactorY,
                    double opacity, const std::string& blendMode, int resourceID, bool customScroll);

    core::Ref<ImageBackground> model;
    core::Ref<platform::Bitmap> bitmap;
    int resourceID = -1;
    bool customScroll = false;
    bool isAnimated = false;
    int frameCount = 0;
    int currIndex = 0;
    double currTime = 0;  ///< ms in the current frame
    int cacheIndex = 0;
    double cacheWidth = 0, cacheHeight = 0;  ///< image size when the plain bitmap is shown
    /// The child shown: `bitmap` or a `ScrollingBitmap`.
    core::Ref<platform::DisplayObject> bgChild;
    bool loaded = false;

    /// Builds the shown child from `model` (a warning and nothing when it has no image).
    virtual void load();
    /// Shows a given image instead of a resource; `tiled` repeats it.
    virtual void loadFromImg(std::shared_ptr<platform::BitmapData> image, bool tiled);
    virtual void setScrollFactor(double x, double y);
    /// Drift speed of a scrolling bitmap; nothing otherwise.
    virtual void setScrollSpeed(double x, double y);
    /// Shows another background resource.
    virtual void reload(int resourceID);
    virtual void setImage(std::shared_ptr<platform::BitmapData> image);
    /// Advances the frames by `elapsedTime` ms.
    virtual void updateAnimation(double elapsedTime);
    virtual core::Ref<platform::DisplayObject> getBitmap() { return bgChild; }
    void updatePosition(double x, double y, double elapsedTime) override;

private:
    void takeModel(int id);
    /// Which layer, of which scene, lacks what, for the log.
    std::string whyNotLoaded() const;
    void showFrame();
};

}  // namespace plindex
