#pragma once
#include "core/Registry.h"

namespace plindex {

/// The tiles of one scene layer, drawn for the view offset.
class TileLayer : public core::Object {
    VOSTRIK_CLASS(TileLayer)
    TileLayer() = default;

    int draws = 0;             ///< times the visible tiles were drawn
    int lastX = 0, lastY = 0;  ///< view offset of the last draw, drawn pixels
    bool gridMounted = false;

    /// Redraws the visible tiles for the view offset (scroll factor times camera offset).
    virtual void draw(int x, int y);
    /// Nothing on this build.
    virtual void clearBitmap() {}
    /// Builds the layer's tile collision grid for the simple collision.
    virtual void mountGrid() { gridMounted = true; }
};

}  // namespace plindex
