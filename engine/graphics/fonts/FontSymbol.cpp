/*
 * Makes the glyph record known to scripts, which can create one and read or write its four fields
 * by name.
 */
#include "engine/graphics/fonts/FontSymbol.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(FontSymbol, "com.plindex.graphics.fonts.FontSymbol", "") {
    c.constructor<>()
        .field("xoffset", &FontSymbol::xoffset)
        .field("yoffset", &FontSymbol::yoffset)
        .field("xadvance", &FontSymbol::xadvance)
        .field("tileID", &FontSymbol::tileID);
}

}  // namespace plindex
