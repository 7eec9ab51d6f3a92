#pragma once
#include "core/Registry.h"

namespace plindex {

class Actor;

/// The immediate drawing context handed to when-drawing listeners: where to draw (vector
/// graphics and bitmap canvas), the origin and the drawing settings.
class G : public core::Object {
    VOSTRIK_CLASS(G)
    G();

    core::Value graphics;  ///< the vector graphics drawn into
    core::Value canvas;    ///< the display object for bitmap drawing
    double x = 0, y = 0;   ///< origin of the drawing, drawn pixels
    double scaleX = 1, scaleY = 1;
    double alpha = 1.0;
    int strokeSize = 0;
    int fillColor = 0;
    int strokeColor = 0;
    core::Value font;
    core::Value defaultFont;
    bool drawActor = false;
    core::Ref<Actor> actor;

    /// alpha 1, no stroke, black fill and stroke, the default font.
    virtual void resetGraphicsSettings();
};

}  // namespace plindex
