#pragma once
#include <string>

#include "platform/display/Sprite.h"

namespace plindex {

/// A layer of a scene: a display sprite with an ID, a name, a draw order and scroll factors.
class RegularLayer : public platform::Sprite {
    VOSTRIK_CLASS(RegularLayer)
    RegularLayer(int ID, std::string layerName, int order, double scrollFactorX, double scrollFactorY,
                 double opacity, const std::string& blendMode);

    int ID = 0;
    std::string layerName;
    int order = 0;  ///< 0 is the front-most in the scene data; the engine rewrites it to the draw position
    double scrollFactorX = 1, scrollFactorY = 1;
    /// Declared for scripts and left at 0: the constructor's opacity is the display `alpha`.
    double opacity = 0;

    /// Places the layer for the camera offset (drawn pixels, never positive); `elapsedTime` in ms.
    /// A plain layer stays where it is.
    virtual void updatePosition(double x, double y, double elapsedTime);
};

}  // namespace plindex
