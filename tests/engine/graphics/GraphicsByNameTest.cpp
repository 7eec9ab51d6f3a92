// Fonts, images, animations, transitions and drawing contexts misused by name: a misuse ends in
// its script error, and far numbers give plain results, never an overflow or a loop of objects
// that keeps them alive.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/graphics/G.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/Label.h"
#include "engine/graphics/transitions/BubblesTransition.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Rectangle.h"
#include "support/ByName.h"
#include "tests/engine/core/EngineFixture.h"

using byname::call;
using byname::get;
using byname::list;
using byname::make;
using byname::set;
using core::Value;

namespace {

struct Misuse {
    const char* what;
    std::function<void()> run;
    std::string error;
};

void expectErrors(const std::vector<Misuse>& rows) {
    for (const Misuse& m : rows) {
        try {
            m.run();
            ADD_FAILURE() << m.what << ": no error";
        } catch (const core::ScriptError& e) {
            EXPECT_EQ(e.what(), m.error) << m.what;
        }
    }
}

const char* const kCellFont = "com.plindex.graphics.BitmapFont";
const char* const kGlyphFont = "com.plindex.graphics.fonts.BitmapFont";

std::string tooBig(const std::string& size) {
    return "BitmapData: an image of " + size +
           " is too big (at most 65536 pixels a side and 67108864 pixels in all)";
}

class GraphicsByNameTest : public enginetest::EngineTest {};

TEST_F(GraphicsByNameTest, MisuseEndsInItsScriptError) {
    const std::string notPlain = ": takes a number, a text or null, not a list, map, function or object";
    expectErrors({
        {"an image past the size limit", [] { make("platform.display.BitmapData", {100000, 100000}); },
         tooBig("100000 x 100000")},
        {"an image of many pixels, each side within the limit",
         [] { make("platform.display.BitmapData", {16384, 8192}); }, tooBig("16384 x 8192")},
        {"a cell font's text wider than an image can be",
         [] {
             Value f = make(kCellFont, {"", INT_MAX, 8, "AB", 1, INT_MAX, INT_MAX, INT_MAX, INT_MAX});
             call(f, "set_text", {"AB"});
         },
         tooBig("4294967294 x 8")},
        {"a character cell past the size limit",
         [] {
             Value f = make(kCellFont, {"", 8, 8, "A", 1});
             set(f, "characterWidth", INT_MAX);
             call(f, "getCharacter", {"A"});
         },
         tooBig("2147483647 x 8")},
        {"a list as a transition's direction",
         [] {
             Value t = make("com.plindex.graphics.transitions.FadeInTransition", {1.0});
             set(t, "direction", list({t}));
         },
         "FadeInTransition.direction: takes \"in\", \"out\", \"through\" or null, not a list, map, function or "
         "object"},
        {"too many blinds", [] { make("com.plindex.graphics.transitions.BlindsTransition", {"in", 1.0, 5000, 0}); },
         "BlindsTransition.constructor: 5000 blinds are too many (at most 4096)"},
        {"too many bubbles",
         [] {
             Value t = make("com.plindex.graphics.transitions.BubblesTransition", {"out", 1.0});
             set(t, "numBubbles", INT_MAX);
         },
         "BubblesTransition.numBubbles: 2147483647 bubbles are too many (at most 16384)"},
        {"a sheet of no columns",
         [] {
             Value a = make("com.plindex.graphics.BitmapAnimation",
                            {make("platform.display.BitmapData", {8, 8}), 4, 2, 2, list({}), true});
             set(a, "across", 0);
         },
         "BitmapAnimation.across: the sheet has at least one column and one row, not 0 x 2"},
        {"an animation in its own durations",
         [] {
             Value a = make("com.plindex.graphics.SheetAnimation", {Value(), list({100}), 8, 8, true});
             set(a, "durations", list({100, a}));
         },
         "SheetAnimation.durations: the durations are numbers, not texts, lists, maps, functions or objects"},
        {"a joystick event in its own axis values",
         [] {
             Value e = make("platform.display.JoystickEvent", {"axisMove"});
             set(e, "axis", list({0.5, e}));
         },
         "JoystickEvent.axis: the axis values are numbers, not texts, lists, maps, functions or objects"},
        {"a list as a drawing context's font data",
         [] {
             Value g = make("com.plindex.graphics.G");
             set(g, "fontData", list({g}));
         },
         "G.fontData" + notPlain},
    });
}

TEST_F(GraphicsByNameTest, FarNumbersGivePlainResults) {
    // Cells placed far out of int range are made.
    Value cells = make(kCellFont, {"", INT_MAX, INT_MAX, "ABC", 1, INT_MAX, INT_MAX, INT_MIN, INT_MAX});
    set(cells, "_text", "CAxB");
    EXPECT_EQ(call(cells, "removeUnsupportedCharacters", {}).toText(), "CAB");

    // A glyph font's count and height stop at the largest int; widths wrap as a script's numbers.
    Value glyphs = make(kGlyphFont);
    set(glyphs, "_num_letters", INT_MAX);
    call(glyphs, "setGlyph", {65, make("platform.geom.Rectangle", {0, 0, 4, 10}), 0, 0, INT_MAX, INT_MAX});
    EXPECT_EQ(get(glyphs, "numLetters").toInt(), INT_MAX);
    EXPECT_EQ(call(glyphs, "getFontHeight").toInt(), INT_MAX);
    EXPECT_EQ(call(glyphs, "getTextWidth", {"AA", INT_MIN}).toInt(), INT_MAX - 1);

    // A label laid out with the farthest paddings and spacings; a spacing is kept positive.
    Value label = make("com.plindex.graphics.fonts.Label");
    set(label, "multiLine", true);
    set(label, "background", true);
    set(label, "text", "ab\\ncd");
    for (const char* field : {"padding", "lineSpacing", "letterSpacing"})
        for (int v : {INT_MIN, INT_MAX}) set(label, field, v);
    EXPECT_EQ(get(label, "lineSpacing").toInt(), INT_MAX);
    set(label, "lineSpacing", INT_MIN);
    EXPECT_EQ(get(label, "lineSpacing").toInt(), INT_MAX);

    // A transition given its graphics by name draws nothing until started.
    Value blinds = make("com.plindex.graphics.transitions.BlindsTransition", {"in", 1.0, 1, 1});
    set(blinds, "graphics", get(make("platform.display.Shape"), "graphics"));
    call(blinds, "draw", {Value()});

    // A frame far along a sheet of far frame sizes.
    Value frames = make("com.plindex.graphics.BitmapAnimation",
                        {make("platform.display.BitmapData", {8, 8}), 4, 2, 2, list({}), true});
    set(frames, "frameHeight", INT_MAX);
    set(frames, "frameIndex", INT_MIN);
    call(frames, "updateBitmap");
    EXPECT_EQ(get(get(frames, "region"), "y").toFloat(), double(INT_MAX) * (INT_MIN / 2));

    // An animation of the smallest int size is centred on its origin.
    Value anim = make("com.plindex.graphics.SheetAnimation", {Value(), list({}), INT_MIN, INT_MIN, false});
    EXPECT_EQ(get(anim, "x").toFloat(), 1073741824.0);
}

// Arrays, maps and scratch objects read by name are the object's own: a change a script makes in
// place through one is what the object then uses, and what it writes is seen through an earlier read.
TEST_F(GraphicsByNameTest, ArraysAndMapsReadByNameAreTheObjectsOwn) {
    const Value image = make("platform.display.BitmapData", {8, 8});
    const Value sheet = make("platform.display.Tilesheet", {image});
    call(sheet, "addTile", {0, 0, 8, 8});

    // An animation's tile record: draw writes five entries and leaves the sixth, from its last
    // bitmap update, in place; a value a script sets there is drawn.
    Value anim = make("com.plindex.graphics.SheetAnimation", {sheet, list({100}), 8, 8, true});
    const auto record = get(anim, "data").as<core::Array>();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->length(), 6) << "grown by the first bitmap update";
    record->set(5, Value(0.25));
    auto g = std::make_shared<plindex::G>();
    g->graphics = std::make_shared<platform::Graphics>();
    anim.as<plindex::SheetAnimation>()->draw(*g, 3, 4, 0, 0.5);
    EXPECT_EQ(get(anim, "data"), Value(record));
    EXPECT_EQ(record->get(0).toFloat(), 3);
    EXPECT_EQ(record->get(4).toFloat(), 0.5);
    EXPECT_EQ(record->get(5).toFloat(), 0.25) << "the sixth entry stays in place";
    EXPECT_EQ(g->graphics->commands().back().payload->data, (std::vector<double>{3, 4, 0, 0, 0.5, 0.25}));

    // The drawing context's image record and text records.
    const Value gv(g);
    const auto data = get(gv, "data").as<core::Array>(), drawData = get(gv, "drawData").as<core::Array>();
    ASSERT_TRUE(data && drawData);
    g->canvas = std::make_shared<platform::Sprite>();
    g->drawImage(image.as<platform::BitmapData>(), 1, 2);
    EXPECT_EQ(data->length(), 4) << "position, tile and alpha written into the array read before";
    EXPECT_EQ(data->get(0).toFloat(), g->x + g->scaleX * 1);
    g->drawString("AB", 0, 0);
    EXPECT_EQ(get(gv, "drawData"), Value(drawData));
    EXPECT_EQ(size_t(drawData->length()), g->drawData.size());

    // A label's records, a glyph font's pen and the font store.
    Value label = make("com.plindex.graphics.fonts.Label", {Value()});
    const auto records = get(label, "_drawData").as<core::Array>();
    label.as<plindex::Label>()->setWidth(100);
    call(label, "set_text", {"Hi"});
    EXPECT_GT(records->length(), 0) << "redrawn into the array read before";
    // Each redraw writes over the array's entries: a shorter text leaves no records of the longer
    // one, and the batch drawn is the array's numbers.
    const int two = records->length();
    call(label, "set_text", {"Hello there"});
    EXPECT_GT(records->length(), two);
    call(label, "set_text", {"Ho"});
    EXPECT_EQ(get(label, "_drawData"), Value(records));
    ASSERT_EQ(records->length(), two);
    std::vector<double> numbers;
    for (const Value& v : records->items) numbers.push_back(v.toFloat());
    const auto& drawn = label.as<plindex::Label>()->graphics().commands();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().payload->data, numbers);
    auto font = std::make_shared<plindex::BitmapFont>();
    font->setGlyph(65, platform::Rectangle(0, 0, 4, 4), 0, 0, 0, 5);
    const Value pen = get(Value(font), "_point");
    std::vector<double> out;
    font->render(out, "AA", 0, 1, 10, 0, 0, 1);
    EXPECT_EQ(get(pen, "x").toFloat(), 20) << "the pen read by name moved with the text";
    const auto store = core::Registry::getStatic(kGlyphFont, "_storedFonts").as<core::StrMap>();
    ASSERT_TRUE(store);
    plindex::BitmapFont::store("mine", font);
    EXPECT_EQ(store->get("mine"), Value(font));
    store->set("theirs", Value(font));
    EXPECT_EQ(plindex::BitmapFont::fetch("theirs"), font) << "a script's entry is fetched";

    // A bubble transition's centres.
    Value bubbles = make("com.plindex.graphics.transitions.BubblesTransition", {"out", 1});
    const auto centres = get(bubbles, "bubblePositions").as<core::Array>();
    ASSERT_TRUE(centres);
    centres->push(make("platform.geom.Point", {5, 6}));
    centres->push(Value(3));  // not a point: drawn as nothing
    auto& t = *bubbles.as<plindex::BubblesTransition>();
    ASSERT_EQ(t.bubblePositions.size(), 2u);
    EXPECT_EQ(t.bubblePositions[0]->x, 5);
    EXPECT_FALSE(t.bubblePositions[1]);
}

// A label's canvas is written by name like its other fields: the label draws on the graphics
// written there, and null is refused.
TEST_F(GraphicsByNameTest, ALabelDrawsOnTheCanvasWrittenByName) {
    Value label = make("com.plindex.graphics.fonts.Label", {Value()});
    auto& l = *label.as<plindex::Label>();
    EXPECT_EQ(get(label, "canvas"), Value(l.graphicsRef())) << "the sprite's own graphics at first";
    l.setWidth(100);
    const Value other = make("platform.display.Graphics");
    set(label, "canvas", other);
    EXPECT_EQ(get(label, "canvas"), other);
    const size_t own = l.graphics().commands().size();
    call(label, "set_text", {"Hi"});
    EXPECT_FALSE(other.as<platform::Graphics>()->commands().empty()) << "drawn on the canvas written";
    EXPECT_EQ(l.graphics().commands().size(), own) << "not on the sprite's own graphics";
    expectErrors({{"a label's canvas taken away", [&] { set(label, "canvas", Value()); },
                   "Label.canvas: takes an object, not null"}});
    EXPECT_EQ(get(label, "canvas"), other);
}

}  // namespace
