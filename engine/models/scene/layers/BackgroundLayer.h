#pragma once
#include "engine/models/scene/layers/RegularLayer.h"

namespace plindex {

/// A scene layer that shows a background resource.
class BackgroundLayer : public RegularLayer {
    VOSTRIK_CLASS(BackgroundLayer)
    BackgroundLayer(int ID, std::string layerName, int order, double scrollFactorX, double scrollFactorY,
                    double opacity, const std::string& blendMode, int resourceID, bool customScroll);

    int resourceID = -1;
    bool customScroll = false;
    bool loaded = false;

    /// Loads and shows the layer's background.
    virtual void load();
};

}  // namespace plindex
