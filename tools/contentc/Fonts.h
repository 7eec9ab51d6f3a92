#pragma once
#include <filesystem>
#include <string>

#include "TextTree.h"

namespace contentc {

/// Writes the game font of `font` (a "font" element of the resources) as a BMFont description
/// (XML form) "<stem>.fnt" and its page "<stem>.png" in `dir`, drawn for an image set of `scale`
/// image pixels per game pixel. Its look comes from the element's "@" attributes: the glyph set
/// (@glyphs 5x7 or 3x5), the pixel size (@px), @bold, @italic, an @outline or @shadow colour, the
/// glyph @color and an empty band of @top game pixels above the glyphs (0 unless given). Lower-case
/// letters share the capitals' images.
void writeGameFont(const Node& font, const std::filesystem::path& dir, const std::string& stem, double scale);

}  // namespace contentc
