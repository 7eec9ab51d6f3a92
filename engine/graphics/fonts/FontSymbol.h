#pragma once
#include "core/Class.h"

namespace plindex {

/// One glyph of a bitmap font: its tile and its placement, in font pixels.
class FontSymbol : public core::Object {
    VOSTRIK_CLASS(FontSymbol)
    FontSymbol() = default;
    FontSymbol(int xoffset, int yoffset, int xadvance, int tileID)
        : xoffset(xoffset), yoffset(yoffset), xadvance(xadvance), tileID(tileID) {}

    int xoffset = 0;   ///< pen to the tile's left edge
    int yoffset = 0;   ///< line top to the tile's top edge
    int xadvance = 0;  ///< pen movement after the glyph
    int tileID = 0;    ///< tile index in the font's tile sheet
};

}  // namespace plindex
