#pragma once
#include "engine/models/scene/layers/RegularLayer.h"

namespace plindex {

class TileLayer;

/// A scene layer that holds tiles and actors: the tiles, the actors' container above them and two
/// overlays for immediate drawing.
class Layer : public RegularLayer {
    VOSTRIK_CLASS(Layer)
    Layer(int ID, std::string layerName, int order, double scrollFactorX, double scrollFactorY,
          double opacity, const std::string& blendMode, core::Ref<TileLayer> tiles);

    core::Ref<TileLayer> tiles;
    core::Ref<platform::Sprite> actorContainer;
    core::Ref<platform::Sprite> overlay;
    core::Ref<platform::Sprite> bitmapOverlay;
    int color = 0;
    bool drawnOn = false;
    bool cameraMoved = false;  ///< the view moved into another tile column or row
    double cameraOldX = 0, cameraOldY = 0;
    int tileWidth = 0, tileHeight = 0;  ///< game pixels; 0 means every movement counts

    void updatePosition(double x, double y, double elapsedTime) override;
};

}  // namespace plindex
