#pragma once
#include <string>

#include "core/Class.h"

namespace plindex {

/// Builds the small built-in pixel font from the table `fontData` and stores it as "default".
class DefaultFontGenerator : public core::Object {
    VOSTRIK_CLASS(DefaultFontGenerator)
    DefaultFontGenerator() = default;

    /// Entries of one character, its width and height digits and then width x height pixel
    /// digits ("1" lit), row by row from the top.
    static const std::string fontData;
    static void generateAndStoreDefaultFont();
};

}  // namespace plindex
