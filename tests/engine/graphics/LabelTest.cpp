/*
 * These tests build labels with a small fixture font, change them through their setters, and
 * compare the wrapped rows, the layout sizes and the flat array of glyph records with values
 * worked out by hand. A label's text, width and style feed one redraw, which rewrites that array,
 * so most checks set the options first and the text last. A counting subclass shows which changes
 * cause a redraw. The last test reads the same array by name, as a script does, and checks that it
 * stays one shared object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Array.h"
#include "engine/graphics/fonts/Label.h"
#include "engine/graphics/fonts/TextAlign.h"
#include "FontFixture.h"
#include "platform/display/Graphics.h"
#include "support/ByName.h"

using namespace plindex;
using graphicstest::smallFont;

namespace {

// Counts layouts, so tests can tell which changes redraw.
class CountingLabel : public Label {
public:
    using Label::Label;
    int draws = 0;
    // Counts first and then hands over to the real layout, so a counted label still holds valid
    // rows and records.
    void updateBitmapData() override {
        ++draws;
        Label::updateBitmapData();
    }
};

// Records per glyph in a label's draw data (full records of nine numbers).
size_t glyphCount(const Label& l) {
    return l._drawData.size() / 9;
}

}  // namespace

TEST(Label, ANewLabelDropsEveryWordUntilItHasAWidth) {
    Label l(smallFont());
    l.set_text("AB");
    EXPECT_TRUE(l.lines().empty());
    EXPECT_EQ(l.layoutHeight(), 1);
    // Widening alone lays the stored text out again: AB needs 5 + 6 = 11 pixels, and no second
    // set_text is made.
    l.setWidth(100);
    EXPECT_EQ(l.lines(), (std::vector<std::string>{"AB"}));
    Label byDefault;  // no font: the stored default font
    EXPECT_NE(byDefault._font, nullptr);
    EXPECT_EQ(byDefault._font, BitmapFont::fetch("default"));
}

TEST(Label, WrapsCutsAndBreaksRows) {
    // A 5, B 6, blank 3, W 10 pixels wide.
    struct Case {
        // In the first case AB AB takes 11 + 3 + 11 = 25 of 28 pixels, and a third word would need
        // 39, so it starts a new row. The escaped backslash means the label receives a backslash
        // followed by an n, not a newline character, and still breaks the row there.
        const char* text;
        int field;
        bool wrap, multiLine, fixed;
        std::vector<std::string> lines;
    } cases[] = {
        {"AB AB AB", 28, true, true, true, {"AB AB", "AB"}},
        {"AB AB AB", 28, true, false, true, {"AB AB"}},
        {"A W A", 9, true, true, true, {"A", "A"}},            // W does not fit alone: dropped
        {"ABW", 12, false, true, true, {"A"}},                 // cut inside a word, last kept removed
        {"A W", 9, false, true, true, {"A"}},                  // only the blank before W goes
        {"zz", 1, false, true, true, {"z"}},                   // characters that add no width end the row
        {"A\\nB", 100, true, false, true, {"A"}},
        {"A\\nB", 100, true, true, true, {"A", "B"}},
        {"AB AB AB", 1, true, true, false, {"AB AB AB"}},
    };
    for (const Case& c : cases) {
        Label l(smallFont());
        l.set_wordWrap(c.wrap);
        l.set_multiLine(c.multiLine);
        l.set_fixedWidth(c.fixed);
        l.setWidth(c.field);
        // The text goes in after the switches and the width, so the rows compared come from a
        // layout that knew them all.
        l.set_text(c.text);
        EXPECT_EQ(l.lines(), c.lines) << c.text << " in " << c.field;
    }
}

TEST(Label, AlignsOutlinesAndShadows) {
    Label l(smallFont());
    l.setWidth(20);
    l.set_padding(2);
    l.set_alignment(TextAlign::CENTER);
    l.set_text("AB");
    ASSERT_EQ(glyphCount(l), 2u);
    EXPECT_EQ(l._drawData[0], 2 + 4) << "padding + floor((20 - 11) / 2)";

    Label r(smallFont());
    r.set_fixedWidth(false);
    r.set_padding(1);
    r.setWidth(30);
    r.set_alignment(TextAlign::RIGHT);
    r.set_text("A");
    // The right edge is measured from the set width even with fixedWidth off: 1 + 30 - 5 = 26.
    EXPECT_EQ(r._drawData[0], 1 + 30 - 5);

    Label o(smallFont());
    o.set_fixedWidth(false);
    o.set_text("A");
    EXPECT_EQ(o.layoutWidth(), 5);
    EXPECT_EQ(o.layoutHeight(), 8);
    o.set_shadow(true);
    // The shadow adds one pixel to the height, 8 to 9. The outline adds one on each side, giving 5
    // + 2 = 7 by 8 + 2 = 10.
    EXPECT_EQ(o.layoutHeight(), 9);
    o.set_outlineColor(0x00FF00);
    o.set_outline(true);
    EXPECT_FALSE(o._shadow) << "an outline turns the shadow off";
    EXPECT_EQ(o.layoutWidth(), 7);
    EXPECT_EQ(o.layoutHeight(), 10);
    ASSERT_EQ(glyphCount(o), 10u) << "nine outline copies below the text";
    // Nine records of nine numbers come first, so index 81 opens the tenth, the text itself, moved
    // by (1, 1) to sit inside its outline.
    EXPECT_EQ(o._drawData[9 * 9], 1);
    EXPECT_EQ(o._drawData[9 * 9 + 1], 1);
    EXPECT_EQ(o._drawData[6], 1.0) << "outline green";
    o.set_shadow(true);
    EXPECT_FALSE(o._outline);
}

TEST(Label, SettersStoreAndRedrawAsTheyShould) {
    CountingLabel l(smallFont());
    EXPECT_EQ(l.draws, 0) << "the constructor draws through the base class";
    // The setters differ in what they return: line spacing and font scale give back the argument
    // but store its absolute value, while letter spacing and width return the corrected value.
    EXPECT_EQ(l.set_lineSpacing(-3), -3);
    EXPECT_EQ(l._lineSpacing, 3);
    EXPECT_EQ(l.set_letterSpacing(-2), 2);
    EXPECT_EQ(l.setWidth(0), 1);
    EXPECT_EQ(l.set_fontScale(-2.0), -2.0);
    EXPECT_EQ(l._fontScale, 2.0);

    int before = l.draws;
    l.set_backgroundColor(0x123456);
    EXPECT_EQ(l.draws, before) << "the background colour redraws only with a background";
    l.set_background(true);
    l.set_backgroundColor(0x654321);
    // One redraw comes from switching the background on and one from the new colour.
    EXPECT_EQ(l.draws, before + 2);

    l.set_autoUpperCase(true);
    before = l.draws;
    EXPECT_EQ(l.set_text("ab"), "AB");
    // The raw argument is compared with the stored, converted text, so "ab" differs from "AB" on
    // each call and draws again, while "AB" matches and is skipped.
    l.set_text("ab");
    EXPECT_EQ(l.draws, before + 2) << "the converted text differs from the stored one";
    l.set_text("AB");
    EXPECT_EQ(l.draws, before + 2);

    l.destroy();
    l.set_color(0xFF);
    EXPECT_TRUE(l._pendingTextChange) << "without a font a change waits";
}

// A label's records read by name after redraws that no script held them through: the same array,
// holding the records drawn last; a change a script makes in place stays until the next redraw,
// and an array a script stores is read as it was given.
TEST(Label, RecordsReadByNameAfterRedrawsNobodyHeldThemThrough) {
    using byname::get;
    const core::Value label(std::make_shared<Label>(smallFont()));
    Label& l = *label.as<Label>();
    l.setWidth(100);
    // A bare pointer, so the test itself adds no owner that would keep the array alive through the
    // redraws.
    const core::Array* const array = get(label, "_drawData").array();
    const auto numbers = [](const core::Array& a) {
        std::vector<double> out;
        for (const core::Value& v : a.items) out.push_back(v.toFloat());
        return out;
    };
    // Reads the numbers attached to the last graphics command, which is what was really handed
    // over for drawing.
    const auto drawn = [&] { return l.graphics().commands().back().payload->data; };

    l.set_text("AB");
    l.set_text("A");
    core::Value records = get(label, "_drawData");
    ASSERT_EQ(records.array(), array);
    EXPECT_EQ(numbers(*array), drawn());
    // One glyph is left, so the array shrank from the 18 numbers of "AB" to 9 and kept no stale
    // tail.
    ASSERT_EQ(array->length(), 9);

    records.array()->set(0, core::Value(-7));
    records = core::Value();
    EXPECT_EQ(get(label, "_drawData").array()->get(0).toFloat(), -7) << "changed in place, then read again";
    l.set_text("AB");
    EXPECT_EQ(numbers(*get(label, "_drawData").array()), drawn()) << "written over by the redraw";

    l.set_text("B");
    // Two numbers are not even one full record, yet they come back unchanged until a redraw fills
    // the array with nine.
    byname::set(label, "_drawData", byname::list({1, 2}));
    EXPECT_EQ(numbers(*get(label, "_drawData").array()), (std::vector<double>{1, 2}));
    l.set_text("A");
    EXPECT_EQ(numbers(*get(label, "_drawData").array()), drawn()) << "the stored array, redrawn into";
    EXPECT_EQ(l._drawData.size(), 9u);
}
