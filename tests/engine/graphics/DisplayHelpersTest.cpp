#include <gtest/gtest.h>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/StrMap.h"

#include "engine/graphics/BitmapFont.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/BlendModes.h"
#include "platform/display/BitmapData.h"

using namespace plindex;

namespace {

// A 10-per-row grid of 8 x 8 cells with 2 pixels between rows; every cell is filled with the
// colour 0xFF000000 + its index + 1, so a copied cell can be told by any of its pixels.
core::Ref<platform::BitmapData> gridImage() {
    auto img = std::make_shared<platform::BitmapData>(80, 40, true, 0);
    for (int i = 0; i < 30; ++i) {
        platform::Rectangle r((i % 10) * 8, (i / 10) * 10, 8, 8);
        img->fillRect(r, 0xFF000000u + uint32_t(i + 1));
    }
    return img;
}

}  // namespace

TEST(GridText, CellsFollowTheAlphabetRowByRow) {
    graphics::BitmapFont f(gridImage(), 8, 8, graphics::BitmapFont::TEXT_SET10, 10, 0, 2);
    ASSERT_TRUE(f.grabData.find('K'));
    EXPECT_EQ(f.grabData.find('K')->x, 0);
    EXPECT_EQ(f.grabData.find('K')->y, 8 + 2);
    EXPECT_EQ(f.grabData.size(), size_t('Z' + 1)) << "indexed by character code";
    EXPECT_FALSE(f.grabData.find('A' - 1));
    EXPECT_EQ(graphics::BitmapFont::TEXT_SET1.size(), 95u);
    EXPECT_EQ(graphics::BitmapFont::TEXT_SET2.size(), 59u);
    EXPECT_EQ(graphics::BitmapFont::TEXT_SET25.size(), 55u);
    for (const std::string* s : {&graphics::BitmapFont::TEXT_SET5, &graphics::BitmapFont::TEXT_SET6,
                                 &graphics::BitmapFont::TEXT_SET7, &graphics::BitmapFont::TEXT_SET11})
        EXPECT_EQ(s->size(), 48u) << *s;
    EXPECT_EQ(graphics::BitmapFont::TEXT_SET9.size(), 46u);

    EXPECT_EQ(f.set_text("ab"), "AB");
    f.setText("ab", false, 0, 0, "left", true);
    EXPECT_EQ(f._text, "ab");
    EXPECT_FALSE(f.autoUpperCase);
    f.set_text("");
    EXPECT_EQ(f.bitmapData, nullptr) << "an empty text shows no image";
    EXPECT_EQ(f.getLongestLine(), 0);
}

TEST(GridText, LinesAreSizedAndAligned) {
    graphics::BitmapFont f(gridImage(), 8, 8, graphics::BitmapFont::TEXT_SET10, 10, 0, 2);
    auto colourOf = [](char c) { return 0xFF000000u + uint32_t(c - 'A' + 1); };
    struct Case {
        const char* align;
        int firstX;
    } cases[] = {{"left", 0}, {"right", 16}, {"center", 8}, {"sideways", 0}};
    for (const Case& c : cases) {
        f.setText("AB\nCDEF", true, 0, 0, c.align);
        ASSERT_NE(f.bitmapData, nullptr);
        EXPECT_EQ(f.bitmapData->width(), 32);
        EXPECT_EQ(f.bitmapData->height(), 16);
        EXPECT_EQ(f.bitmapData->getPixel32(c.firstX, 0), colourOf('A')) << c.align;
        EXPECT_EQ(f.bitmapData->getPixel32(0, 8), colourOf('C'));
    }
    f.setText("A\nB\nC", true, 0, 2);
    EXPECT_EQ(f.bitmapData->height(), 28);

    // A blank advances one step without a cell; other unknown characters take no room.
    f.setText("A B", false, 1);
    EXPECT_EQ(f.bitmapData->width(), 27);
    EXPECT_EQ(f.bitmapData->getPixel32(18, 0), colourOf('B'));
    f.setText("A?B");
    EXPECT_EQ(f.bitmapData->getPixel32(8, 0), colourOf('B'));
    EXPECT_EQ(f.bitmapData->getPixel32(16, 0), 15u);

    f.setText("A?\nB", true);
    EXPECT_EQ(f.removeUnsupportedCharacters(), "AB");
    EXPECT_EQ(f.removeUnsupportedCharacters(false), "A\nB");
    EXPECT_EQ(core::Registry::call(f, "removeUnsupportedCharacters", {}).toText(), "AB") << "by name too";
    EXPECT_EQ(f.getCharacter("B")->bitmapData->getPixel32(7, 7), colourOf('B'));
    EXPECT_EQ(f.getCharacter(" ")->bitmapData->getPixel32(0, 0), 15u);
}

// Characters outside ASCII (UTF-8 in the texts) take one cell each, under their character code,
// and every width and count counts them once.
TEST(GridText, CountsCharactersNotBytes) {
    const std::string ae = "\xC3\x84", euro = "\xE2\x82\xAC";  // A with diaeresis (0xC4), euro sign (0x20AC)
    graphics::BitmapFont f(gridImage(), 8, 8, "A" + ae + "B" + euro + "C", 10);
    auto colourOf = [](int cell) { return 0xFF000000u + uint32_t(cell + 1); };
    struct Cell {
        int code, x;
    } cells[] = {{'A', 0}, {0xC4, 8}, {'B', 16}, {0x20AC, 24}, {'C', 32}};
    for (const Cell& c : cells) {
        ASSERT_TRUE(f.grabData.find(c.code)) << c.code;
        EXPECT_EQ(f.grabData.find(c.code)->x, c.x) << c.code;
    }
    EXPECT_FALSE(f.grabData.find(0xC3)) << "no cell for a byte of a sequence";
    EXPECT_FALSE(f.grabData.find(0xAC));

    f.set_text(ae + euro + "B");
    ASSERT_NE(f.bitmapData, nullptr);
    EXPECT_EQ(f.bitmapData->width(), 24);
    EXPECT_EQ(f.bitmapData->getPixel32(0, 0), colourOf(1));
    EXPECT_EQ(f.bitmapData->getPixel32(8, 0), colourOf(3));
    EXPECT_EQ(f.bitmapData->getPixel32(16, 0), colourOf(2));

    f.setText(ae + "\xC3\xA9\n" + euro + euro + euro, true, 0, 0, "right");  // an e with acute has no cell
    EXPECT_EQ(f.getLongestLine(), 3);
    EXPECT_EQ(f.bitmapData->width(), 24);
    EXPECT_EQ(f.bitmapData->getPixel32(8, 0), colourOf(1)) << "the line of two characters starts one step in";
    EXPECT_EQ(f.bitmapData->getPixel32(16, 8), colourOf(3));
    EXPECT_EQ(f.removeUnsupportedCharacters(), ae + euro + euro + euro);
    EXPECT_EQ(f.removeUnsupportedCharacters(false), ae + "\n" + euro + euro + euro);
    EXPECT_EQ(f.getCharacter(euro)->bitmapData->getPixel32(0, 0), colourOf(3));

    platform::BitmapData target(16, 8, true, 15);
    f.pasteLine(target, euro + "A");
    EXPECT_EQ(target.getPixel32(0, 0), colourOf(3));
    EXPECT_EQ(target.getPixel32(8, 0), colourOf(0));
}

// The cells are one array by name: what a script changes in it, in place or by writing another
// array, is what the text is built from.
TEST(GridText, TheCellsAreOneArrayScriptsChangeInPlace) {
    auto f = std::make_shared<graphics::BitmapFont>(gridImage(), 8, 8, graphics::BitmapFont::TEXT_SET10, 10);
    auto colourOf = [](int cell) { return 0xFF000000u + uint32_t(cell + 1); };
    const core::Value cells = core::Registry::get(*f, "grabData");
    ASSERT_TRUE(cells.array());
    EXPECT_EQ(core::Registry::get(*f, "grabData"), cells) << "the same array at every read";

    // A cell moved in place, a character given a cell, and a cell replaced by a value that is none.
    core::Value a = cells.array()->get('A');
    ASSERT_TRUE(a.as<platform::Rectangle>());
    core::Registry::set(*a.object(), "y", core::Value(10));
    cells.array()->set('1', core::Value(std::make_shared<platform::Rectangle>(16, 20, 8, 8)));
    cells.array()->set('B', core::Value(3));
    f->set_text("A1B");
    ASSERT_NE(f->bitmapData, nullptr);
    EXPECT_EQ(f->bitmapData->getPixel32(0, 0), colourOf(10)) << "the moved cell";
    EXPECT_EQ(f->bitmapData->getPixel32(8, 0), colourOf(22)) << "the added cell";
    EXPECT_EQ(f->bitmapData->getPixel32(16, 0), 15u) << "no cell: not drawn";
    EXPECT_EQ(f->removeUnsupportedCharacters(), "A1");
    EXPECT_EQ(f->getCharacter("1")->bitmapData->getPixel32(0, 0), colourOf(22));

    // Another array written by name is the one used; a value that is no array leaves no cells.
    auto other = core::Array::make();
    other->set('C', core::Value(std::make_shared<platform::Rectangle>(8, 0, 8, 8)));
    core::Registry::set(*f, "grabData", core::Value(other));
    EXPECT_EQ(core::Registry::get(*f, "grabData"), core::Value(other));
    f->set_text("CA");
    EXPECT_EQ(f->bitmapData->getPixel32(0, 0), colourOf(1));
    EXPECT_EQ(f->bitmapData->getPixel32(8, 0), 15u);
    core::Registry::set(*f, "grabData", core::Value());
    EXPECT_EQ(f->removeUnsupportedCharacters(), "");
}

TEST(BlendModes, NamesMatchExactly) {
    EXPECT_EQ(BlendModes::stringBlendMap->size(), 13u);
    ASSERT_TRUE(BlendModes::get("screen"));
    EXPECT_EQ(*BlendModes::get("screen"), platform::BlendMode::Screen);
    EXPECT_EQ(*BlendModes::get("hardlight"), platform::BlendMode::HardLight);
    for (const char* name : {"Screen", "SCREEN", "layer", "", " add"}) EXPECT_FALSE(BlendModes::get(name)) << name;
}

// The table read by name is the one the engine looks names up in.
TEST(BlendModes, AScriptsEntryIsUsed) {
    auto table = core::Registry::getStatic("com.plindex.graphics.BlendModes", "stringBlendMap");
    ASSERT_TRUE(table.map());
    table.map()->set("glow", core::Value("add"));
    table.map()->set("screen", core::Value(3));
    EXPECT_EQ(BlendModes::get("glow"), platform::BlendMode::Add);
    EXPECT_FALSE(BlendModes::get("screen")) << "an entry that names no mode";
}

TEST(BitmapWrapper, TheOriginMovesTheWrapperNotThePicture) {
    auto bmp = std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(4, 4));
    BitmapWrapper w(bmp);
    EXPECT_EQ(w.set_imgX(10), 10);
    EXPECT_EQ(w.x, 10);
    w.setOrigin(5, 5);
    EXPECT_EQ(w.x, 15);
    EXPECT_EQ(bmp->x, -5);
    EXPECT_EQ(w.get_imgX(), 10);
    w.setOrigin(5, 5);
    EXPECT_EQ(w.x, 15);
    w.set_imgX(20);
    EXPECT_EQ(w.x, 25);
    bmp->smoothing = true;
    EXPECT_TRUE(w.get_smoothing());
    EXPECT_FALSE(w.set_smoothing(false));
}
