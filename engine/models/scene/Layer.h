#pragma once
#include "engine/models/scene/layers/RegularLayer.h"

namespace plindex {

class TileLayer;

/// A scene layer that holds tiles and actors. Stacking, bottom to top: the tiles, the
/// containers under, of and over the actors, and two overlays for immediate drawing.
class Layer : public RegularLayer {
    VOSTRIK_CLASS(Layer)
    /// A null tile layer gets an empty one without cells.
    Layer(int ID, std::string layerName, int order, double scrollFactorX, double scrollFactorY,
          double opacity, const std::string& blendMode, core::Ref<TileLayer> tiles);

    core::Ref<TileLayer> tiles;
    core::Ref<platform::Sprite> underActors;
    core::Ref<platform::Sprite> overActors;
    core::Ref<platform::Sprite> actorContainer;
    core::Ref<platform::Sprite> overlay;
    core::Ref<platform::Sprite> bitmapOverlay;
    int color = 0;
    bool drawnOn = true;
    /// The view crossed into another tile column or row since the tiles were last drawn.
    bool cameraMoved = true;
    int cameraOldX = 1, cameraOldY = 1;  ///< tile column and row of the view at the last move
    int tileWidth = 0, tileHeight = 0;   ///< game pixels (the tile layer's); 0: every move counts

    void updatePosition(double x, double y, double elapsedTime) override;
};

}  // namespace plindex
