// The compiled default BMFont and the engine's built-in default font show the same glyphs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/DefaultFontGenerator.h"
#include "engine/graphics/fonts/FontSymbol.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "platform/xml/XmlDocument.h"

using namespace plindex;

// The compiled font and the built-in one are compared code by code. Tile positions may differ
// between the two sheets, so only advances, tile sizes and lit pixels have to agree.
TEST(DefaultFont, CompiledFontHasTheBuiltInGlyphs) {
    const std::string fnt = "assets/graphics/default-font.fnt";
    if (!std::filesystem::exists(fnt)) GTEST_SKIP() << "compiled content not found";
    std::ifstream in(fnt);
    std::stringstream text;
    text << in.rdbuf();
    auto compiled = std::make_shared<BitmapFont>()->loadAngelCode(
        platform::BitmapData::fromFile("assets/graphics/default-font.png"),
        platform::XmlDocument::parse(text.str(), fnt).firstElement());
    // This has to run before the fetch below, which looks the built-in font up by the name
    // "default".
    DefaultFontGenerator::generateAndStoreDefaultFont();
    auto builtIn = BitmapFont::fetch("default");
    ASSERT_TRUE(compiled && builtIn);
    EXPECT_EQ(compiled->get_numLetters(), builtIn->get_numLetters());
    EXPECT_EQ(compiled->getTextWidth("Hi"), 7);
    for (int code = 0; code < 128; ++code) {
        SCOPED_TRACE(code);
        const FontSymbol *a = compiled->glyph(code), *b = builtIn->glyph(code);
        // A code must have a glyph in both fonts or in neither, so the null check on the first
        // glyph alone covers both.
        ASSERT_EQ(a == nullptr, b == nullptr);
        if (!a) continue;
        EXPECT_EQ(a->xadvance, b->xadvance);
        const auto &ta = *compiled->_tileSheet->tile(a->tileID), &tb = *builtIn->_tileSheet->tile(b->tileID);
        ASSERT_EQ(ta.w, tb.w);
        ASSERT_EQ(ta.h, tb.h);
        // Lit pixels are white in both; what is not lit may differ only in being transparent.
        for (int y = 0; y < int(ta.h); ++y)
            for (int x = 0; x < int(ta.w); ++x) {
                const uint32_t pa = compiled->_tileSheet->image()->getPixel32(int(ta.x) + x, int(ta.y) + y);
                const uint32_t pb = builtIn->_tileSheet->image()->getPixel32(int(tb.x) + x, int(tb.y) + y);
                // A pixel counts as lit only when it is fully opaque white. 0x00000000 in one font
                // and 0xFF000000 in the other therefore agree, as both are unlit.
                EXPECT_EQ(pa == 0xFFFFFFFFu, pb == 0xFFFFFFFFu) << x << "," << y;
            }
    }
}
