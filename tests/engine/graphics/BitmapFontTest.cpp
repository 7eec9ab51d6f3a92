/*
 * Checks how glyph fonts are stored by name, loaded from an AngelCode glyph list or from a picture
 * of boxes, measured, and turned into drawing records. A loader fills a glyph table and a tile
 * sheet; getTextWidth sums advances from that table, while render appends flat numeric records
 * that drawText passes to a Graphics as one command. Several checks repeat a C++ call through
 * core::Registry to hold both routes to the same result. The font store, G::fontCache and
 * skipFlags are static, so what one test leaves there can reach the next.
 */
#include <gtest/gtest.h>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "engine/Runtime.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/DefaultFontGenerator.h"
#include "FontFixture.h"
#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"

using namespace plindex;
using graphicstest::angelCode;
using graphicstest::smallFont;

TEST(BitmapFont, DefaultFontHasItsTableSizes) {
    EXPECT_EQ(BitmapFont::fetch("no such font"), nullptr);
    DefaultFontGenerator::generateAndStoreDefaultFont();
    auto f = BitmapFont::fetch("default");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DefaultFontGenerator::fontData.size(), 2867u);
    EXPECT_EQ(f->get_numLetters(), 96);
    EXPECT_EQ(f->getFontHeight(), 7);
    EXPECT_EQ(f->getTextWidth("Hi"), 7);
    const core::Value hi[] = {core::Value("Hi")};
    // Only the text is passed, so this also checks the defaults that the call by name fills in.
    EXPECT_EQ(core::Registry::call(*f, "getTextWidth", hi).toInt(), 7) << "by name, spacing 0 and scale 1";
    EXPECT_TRUE(f->containsCharacter("~"));
    EXPECT_TRUE(f->containsCharacter(""));
    EXPECT_EQ(f->glyph('`'), nullptr) << "the grave accent has no glyph";
    EXPECT_EQ(f->glyph('W')->xadvance, 6);
    EXPECT_EQ(f->glyph('\\')->xadvance, 4);
    // The letter A as the table gives it: white where lit, transparent elsewhere.
    auto* t = f->_tileSheet->tile(f->glyph('A')->tileID);
    const auto& img = *f->_tileSheet->image();
    // The last row and the last column are blank, so the 5 x 6 area checked includes the empty
    // edge around the ink. Coordinates are added to the tile's corner because the letters share
    // one sheet image.
    const char* rows[] = {"01100", "10010", "10010", "11110", "10010", "00000"};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(img.getPixel32(int(t->x) + x, int(t->y) + y), rows[y][x] == '1' ? 0xFFFFFFFFu : 0u)
                << x << "," << y;
}

// A scene restart or the next test must not find the fonts of the last one.
TEST(BitmapFont, RuntimeResetForgetsStoredAndCachedFonts) {
    DefaultFontGenerator::generateAndStoreDefaultFont();
    BitmapFont::store("mine", std::make_shared<BitmapFont>());
    // This is a second reference to the font beside the store, so emptying the store alone would
    // still leave it reachable here.
    G::fontCache = core::Value(BitmapFont::fetch("mine"));
    plindex::resetRuntime();
    EXPECT_EQ(BitmapFont::fetch("default"), nullptr);
    EXPECT_EQ(BitmapFont::fetch("mine"), nullptr);
    EXPECT_TRUE(G::fontCache.isNull());
}

TEST(BitmapFont, AngelCodeReadsOnlyTheGlyphList) {
    // Kerning pairs, several pages and quoted names with blanks are read without error; a glyph
    // without an id is code 0, missing numbers read 0.
    auto f = angelCode(R"(<?xml version="1.0"?>
        <font>
          <info face="Pixel Sans Bold" size="8"/>
          <common lineHeight="30" base="20" pages="2"/>
          <pages><page id="0" file="my font 0.png"/><page id="1" file="my font 1.png"/></pages>
          <chars count="4">
            <char id="65" x="0" y="0" width="10" height="12" xoffset="2" yoffset="3" xadvance="8" page="1"/>
            <char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="9" xadvance="4"/>
            <char x="1" y="1" width="2" height="2" xadvance="x"/>
            <other id="66"/>
          </chars>
          <kernings count="1"><kerning first="65" second="65" amount="-3"/></kernings>
        </font>)");
    // The count attribute says 4, but the glyphs come from the char elements themselves, and the
    // element named other is passed over.
    EXPECT_EQ(f->get_numLetters(), 3);
    const FontSymbol* a = f->glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->xadvance, 10) << "a glyph wider than its advance advances by its width";
    // The file gives 2 here, yet the loaded glyph holds 0.
    EXPECT_EQ(a->xoffset, 0);
    EXPECT_EQ(f->glyph(' ')->yoffset, 1) << "the blank's y offset is always 1";
    // The largest yoffset + height among the glyphs wins: 15 for A against 1 for the blank and 2
    // for the glyph without an id. The lineHeight of 30 plays no part.
    EXPECT_EQ(f->getFontHeight(), 15) << "yoffset 3 + height 12";
    ASSERT_NE(f->glyph(0), nullptr);
    // The advance "x" is no number and reads 0, so the width of 2 takes its place.
    EXPECT_EQ(f->glyph(0)->xadvance, 2);
    EXPECT_EQ(f->glyph('B'), nullptr);
    // Two advances of 10; the pair's amount of -3 would have made it 17.
    EXPECT_EQ(f->getTextWidth("AA"), 20) << "kerning is not applied";
    // The blank gets a tile too, although its area is 0 x 0.
    EXPECT_EQ(f->_tileSheet->tileCount(), 3);

    auto empty = angelCode("<font><info/></font>");
    EXPECT_EQ(empty->get_numLetters(), 0);
    EXPECT_NE(empty->_tileSheet, nullptr);
    EXPECT_EQ(empty->getTextWidth("AB"), 0);
    // Without an image the call still returns the font, just with no tile sheet, so callers can
    // chain on the result but must check the sheet.
    auto noImage = std::make_shared<BitmapFont>()->loadAngelCode(
        nullptr, platform::XmlDocument::parse("<font/>", "x").firstElement());
    EXPECT_EQ(noImage->_tileSheet, nullptr);
}

// The spacing is counted from the raw characters of the text, less one, not from the glyphs found.
// "A~x00" has five characters, so at spacing 1 it measures 5 + 4 = 9 although only A has an
// advance.
TEST(BitmapFont, MeasuresWithSpacingEscapesAndMissingGlyphs) {
    auto f = smallFont();
    struct Case {
        const char* text;
        int spacing;
        double scale;
        int width;
    } cases[] = {
        {"", 3, 1, 0},
        {"A", 7, 1, 5},          // one character gets no spacing
        {"A", 0, 1.5, 8},        // floor(7.5 + 0.5)
        {"AB", 3, 1, 14},        // 5 + 6 + 3
        {"AzB", 2, 1, 15},       // a character without glyph: no advance, one more spacing
        {"~x0041", 1, 1, 10},    // the glyph of code 65 plus five spacings
        {"~yA", 0, 1, 5},        // a tilde not followed by x is an ordinary character
        {"A~x", 1, 1, 7},        // escapes cut short by the end of the text
        {"A~x00", 1, 1, 9},
        {"A~x0", 0, 1, 5},
        {"~", 0, 1, 0},
        {"~x00zz", 0, 1, 0},     // "0x00" then two characters that are no digits: code 0
    };
    for (const Case& c : cases) EXPECT_EQ(f->getTextWidth(c.text, c.spacing, c.scale), c.width) << c.text;
}

// A full record is nine numbers: x, y, tile, scale, a 0, then red, green, blue and alpha as
// fractions of 1. Colour 0xFF8000 therefore becomes 1, 128/255, 0. Two drawn glyphs give 18
// numbers.
TEST(BitmapFont, RenderAppendsOneRecordPerDrawnGlyph) {
    auto f = smallFont();
    std::vector<double> data;
    f->render(data, "AzB", 0xFF8000, 0.5, 10, 20, 2, 2.0);
    ASSERT_EQ(data.size(), 18u);
    std::vector<double> first(data.begin(), data.begin() + 9);
    EXPECT_EQ(first, (std::vector<double>{10, 20, 0, 2.0, 0, 1.0, 128 / 255.0, 0, 0.5}));
    // Index 9 starts the second record. B stands at 10 + 10 + 2 = 22: the advance is scaled, the
    // spacing is not. getTextWidth differs here, as it counts a spacing for the character without
    // glyph.
    EXPECT_DOUBLE_EQ(data[9], 10 + 5 * 2.0 + 2) << "no gap for the glyphless character";
    EXPECT_EQ(data[11], 1) << "B's tile";

    data.clear();
    // The final false turns the colour off: the record carries white, 1, 1, 1, instead of the 1,
    // 0, 0 that 0xFF0000 would give.
    f->render(data, "A", 0xFF0000, 1, 0, 0, 0, 1, 0, false);
    EXPECT_EQ(std::vector<double>(data.begin() + 5, data.end()), (std::vector<double>{1, 1, 1, 1}));

    data.clear();
    // With skipFlags set a record shrinks to x, y and tile. The escape draws A at 0, and B follows
    // at 5.
    BitmapFont::skipFlags = true;
    f->render(data, "~x0041B", 0, 1, 0, 0, 0, 1);
    // The switch is static, so left on it would shorten the records of later renders as well.
    BitmapFont::skipFlags = false;
    EXPECT_EQ(data, (std::vector<double>{0, 0, 0, 5, 0, 1}));

    platform::Graphics g;
    // The flags must match the layout of the records. These hold three numbers each, so 0 is
    // passed in place of the font's own flags, which go with the longer records.
    f->drawText(g, data, true, 0);
    ASSERT_EQ(g.commands().size(), 1u);
    EXPECT_EQ(g.commands()[0].flags, 0);
    // The alpha of 128 becomes the top byte, 0x80, which makes the int negative.
    EXPECT_EQ(f->toARGB(0xFF0000, 128), int(0x80FF0000u));
}

TEST(BitmapFont, ListTakingMembersByName) {
    using core::Value;
    auto f = std::make_shared<BitmapFont>();
    const Value image(std::make_shared<platform::BitmapData>(64, 64));
    // By name the glyph list is given as XML text, whereas the C++ call takes a parsed element.
    const Value load[] = {image, Value(R"(<font><chars count="2">
        <char id="65" x="0" y="0" width="5" height="8" xadvance="5"/>
        <char id="66" x="5" y="0" width="6" height="8" xadvance="6"/></chars></font>)")};
    // The loader returns the very font it was called on, not a copy.
    EXPECT_EQ(core::Registry::call(*f, "loadAngelCode", load).object(), f);
    EXPECT_EQ(f->get_numLetters(), 2);

    // render appends to the script's array what it appends to a C++ list; defaults as there.
    auto data = core::Array::make({Value(-1)});
    const Value args[] = {Value(data), Value("AB"), Value(0xFF8000), Value(0.5), Value(10), Value(20), Value(2),
                          Value(2.0)};
    core::Registry::call(*f, "render", args);
    std::vector<double> direct{-1};
    f->render(direct, "AB", 0xFF8000, 0.5, 10, 20, 2, 2.0);
    ASSERT_EQ(data->items.size(), direct.size());
    for (size_t i = 0; i < direct.size(); ++i) EXPECT_EQ(data->items[i].toFloat(), direct[i]) << i;

    auto g = std::make_shared<platform::Graphics>();
    const Value draw[] = {Value(g), Value(data)};
    core::Registry::call(*f, "drawText", draw);
    ASSERT_EQ(g->commands().size(), 1u);
    EXPECT_EQ(g->commands()[0].flags, BitmapFont::_flags) << "the font's own flags unless told otherwise";
    // The whole array goes into the command, the leading -1 included.
    EXPECT_EQ(g->commands()[0].payload->data, direct);

    auto glyphs = core::Registry::get(*f, "_glyphs").as<core::IntMap>();
    ASSERT_TRUE(glyphs);
    // The table is keyed by character code, so 66 finds B.
    EXPECT_EQ(glyphs->table.get(66).as<FontSymbol>()->xadvance, 6);
    // Disposing drops the glyph table, and a read by name then gives null rather than an empty
    // map.
    f->dispose();
    EXPECT_TRUE(core::Registry::get(*f, "_glyphs").isNull());
}

TEST(BitmapFont, PixelizerFindsBoxesUpToTheImageEdge) {
    // Grey background; a 2 x 3 box, a 1 x 1 box, and a box running off the right and bottom edges.
    const uint32_t bg = 0xFF888888u, ink = 0xFFFFFFFFu;
    auto img = std::make_shared<platform::BitmapData>(8, 6, true, bg);
    auto box = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) img->setPixel32(x, y, ink);
    };
    box(0, 1, 2, 3);
    box(3, 1, 1, 1);
    // It covers columns 6 to 7 and rows 4 to 5, the last ones of the 8 x 6 image, so the search
    // for its far sides meets no background pixel and has to stop at the edge.
    box(6, 4, 2, 2);
    // Boxes take the letters in the order they are found: the 2-wide one becomes a, the 1-wide one
    // b, and the third has no letter left.
    auto f = std::make_shared<BitmapFont>()->loadPixelizer(img, "ab");
    ASSERT_EQ(f->get_numLetters(), 3);
    EXPECT_EQ(f->glyph('a')->xadvance, 2);
    EXPECT_EQ(f->glyph('b')->xadvance, 1);
    ASSERT_NE(f->glyph(0), nullptr) << "a box beyond the letters is code 0";
    EXPECT_EQ(f->glyph(0)->xadvance, 2);
    // The tallest box sets the height; the others are 1 and 2 pixels high.
    EXPECT_EQ(f->getFontHeight(), 3);
    const auto& clean = *f->_tileSheet->image();
    EXPECT_EQ(clean.getPixel32(0, 0), 0u) << "the background becomes transparent";
    EXPECT_EQ(clean.getPixel32(0, 1), ink);
    EXPECT_EQ(f->_glyphString, "ab");
    EXPECT_EQ(std::make_shared<BitmapFont>()->loadPixelizer(nullptr, "ab")->_tileSheet, nullptr);
}
