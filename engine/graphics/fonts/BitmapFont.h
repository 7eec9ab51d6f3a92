#pragma once
#include <memory>
#include <unordered_map>

#include "core/Registry.h"

namespace platform {
class BitmapData;
class XmlElement;
}  // namespace platform

namespace plindex {

/// A bitmap font in the AngelCode BMFont form: one glyph image and the glyph metrics of its
/// description. Text layout and drawing build on these metrics.
class BitmapFont : public core::Object {
    VOSTRIK_CLASS(BitmapFont)
    BitmapFont() = default;

    /// One glyph: its rectangle in the image and its placement (pixels).
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
    };

    std::shared_ptr<platform::BitmapData> image;
    std::unordered_map<int, Glyph> glyphs;
    int lineHeight = 0;
    int base = 0;

    /// Takes the glyph image and the parsed description (its root "font" element); returns itself.
    core::Ref<BitmapFont> loadAngelCode(std::shared_ptr<platform::BitmapData> image,
                                        const platform::XmlElement& xml);
    /// The largest glyph height.
    int getFontHeight() const;
};

}  // namespace plindex
