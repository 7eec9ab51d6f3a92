/*
 * Unpacks the character table into a one-row strip of glyphs on a grey background, then has
 * `BitmapFont` cut the strip up again and stores the result. `Label` asks for this when no default
 * font is stored.
 */
#include "engine/graphics/fonts/DefaultFontGenerator.h"

#include "core/Registry.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "platform/display/DefaultFontTable.h"
#include "platform/display/BitmapData.h"

namespace plindex {

const std::string DefaultFontGenerator::fontData = platform::kDefaultFontTable;

void DefaultFontGenerator::generateAndStoreDefaultFont() {
    auto image = std::make_shared<platform::BitmapData>(700, 9, true, 0xFF888888u);
    std::string letters;
    const std::string& d = fontData;
    for (size_t i = 0, k = 0; i + 3 <= d.size(); ++k) {
        char c = d[i];
        int w = d[i + 1] - '0', h = d[i + 2] - '0';
        i += 3;
        // Cells start at x = 7k + 1, so the third begins at 15. Unlit pixels are written as 0,
        // which differs from the grey, so they belong to the glyph's box; a grey column must
        // remain between neighbours.
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col, ++i)
                image->setPixel32(int(7 * k) + 1 + col, 1 + row, i < d.size() && d[i] == '1' ? 0xFFFFFFFFu : 0u);
        letters += c;
    }
    auto font = std::make_shared<BitmapFont>();
    font->loadPixelizer(image, letters);
    BitmapFont::store("default", font);
}

VOSTRIK_REGISTER(DefaultFontGenerator, "com.plindex.graphics.fonts.DefaultFontGenerator", "") {
    c.constructor<>()
        .staticCustom(
            "fontData", [] { return core::Value(DefaultFontGenerator::fontData); }, nullptr)
        .staticMethod<&DefaultFontGenerator::generateAndStoreDefaultFont>("generateAndStoreDefaultFont");
}

}  // namespace plindex
