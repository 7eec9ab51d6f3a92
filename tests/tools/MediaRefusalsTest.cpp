// The generated media's parameters: a painter, waveform, note, glyph set, colour or band the
// compiler does not know is refused with the element's file and line; a note sequence is as long
// as its notes; a band on top leaves a picture's or a font's top rows empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "../../tools/contentc/Art.h"
#include "../../tools/contentc/Fonts.h"
#include "../../tools/contentc/Sounds.h"

using namespace contentc;

namespace {

std::unique_ptr<Node> element(const std::string& line) {
    auto tree = parseTextTree("# media\n" + line + "\n", "resources.vc");
    return std::move(tree->children[0]);
}

// Runs f and turns its outcome into text that can be compared. Only a ContentError counts as a
// refusal; any other exception passes through and fails the test.
template <class F>
std::string refusal(F f) {
    try {
        f();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "accepted";
}

}  // namespace

TEST(MediaRefusals, UnknownParametersAreRefusedWithFileAndLine) {
    const auto dir = std::filesystem::temp_directory_path() / ("vostrik-media-" + std::to_string(getpid()));
    // Reading the art and painting it both run inside the guarded call, so a refusal from either
    // step is caught. The frame is 8 x 8 at scale 1.0, so one @top pixel is one image row.
    auto paint = [](const std::string& line) {
        return refusal([&] {
            auto n = element(line);
            Image img(8, 8);
            paintFrame(img, 0, 0, 8, 8, readArt(*n, nullptr, 0xFF000000), 0, 1, 1.0, n->where());
        });
    };
    auto sound = [](const std::string& line) { return refusal([&] { synthesizeSound(*element(line)); }); };
    // An accepted font is written to disk, which is why the test removes the folder at its end.
    auto font = [&](const std::string& line) { return refusal([&] { writeGameFont(*element(line), dir, "f", 1.0); }); };
    EXPECT_EQ(paint("animation id=0 name=Idle @art=hero"), "accepted");
    EXPECT_EQ(paint("animation id=0 name=Idle @art=dragon"), "resources.vc:2: animation: unknown @art \"dragon\"");
    EXPECT_EQ(sound("sound id=70 @wave=square @notes=\"C4:0.1 G#3:0.1 -:0.1\""), "accepted");
    EXPECT_EQ(sound("sound id=70 @wave=organ"), "resources.vc:2: sound: unknown @wave \"organ\"");
    EXPECT_EQ(sound("sound id=70 @notes=\"C4:0.1 H4:0.1\""), "resources.vc:2: sound: bad note \"H4\"");
    EXPECT_EQ(sound("sound id=70 @notes=\"C4\""), "resources.vc:2: sound: note \"C4\" needs :seconds");
    // A length of zero is refused like a malformed one, and the message quotes the whole note
    // rather than its name alone.
    EXPECT_EQ(sound("sound id=70 @notes=\"C4:0\""), "resources.vc:2: sound: bad length in \"C4:0\"");
    EXPECT_EQ(font("font id=30 @glyphs=3x5 @px=2 @outline=#102030"), "accepted");
    EXPECT_EQ(font("font id=30 @glyphs=4x6"), "resources.vc:2: font: @glyphs is 5x7 or 3x5, not 4x6");
    EXPECT_EQ(font("font id=30 @color=red"), "resources.vc:2: font: @color is not a colour #rrggbb: red");
    EXPECT_EQ(font("font id=30 @top=1.5"), "resources.vc:2: font: @top is a whole number of pixels from 0, not 1.5");
    EXPECT_EQ(font("font id=30 @top=-1"), "resources.vc:2: font: @top is a whole number of pixels from 0, not -1");
    EXPECT_EQ(paint("animation id=0 name=Idle @art=pointer @top=-2"),
              "resources.vc:2: animation: @top is a whole number of pixels from 0, not -2");
    // Eight rows of band cover all eight rows of the frame. The value is a valid whole number, so
    // it gets a message other than that for -2.
    EXPECT_EQ(paint("animation id=0 name=Idle @art=pointer @top=8"),
              "resources.vc:2: animation: @top leaves nothing of the frame to paint");
    std::filesystem::remove_all(dir);
}

TEST(MediaRefusals, ANoteSequenceLastsAsLongAsItsNotes) {
    // The rest "-" takes time like a note. Each length is cut to whole samples on its own, so the
    // expected size adds the cut parts: at a rate of 22050, for instance, that would be 5512 +
    // 5512 + 11025 = 22049, one less than a full second.
    EXPECT_EQ(synthesizeSound(*element("music id=80 @notes=\"C4:0.25 -:0.25 E4:0.5\"")).size(),
              size_t(0.25 * kSoundRate) * 2 + size_t(0.5 * kSoundRate));
    // Without @notes the length comes from @seconds.
    EXPECT_EQ(synthesizeSound(*element("sound id=70 @freq=440 @seconds=0.1")).size(), size_t(0.1 * kSoundRate));
}

// A band of @top game pixels stays empty above a painting, which fills the rest of the frame; a
// font's glyphs are placed as far below where a text is drawn, in image pixels of its set.
TEST(MediaBands, ABandOnTopLeavesTheTopRowsEmpty) {
    auto n = element("animation id=0 name=Idle @art=pointer @top=3 @color=#ffdf3f");
    // At scale 2.0 the band of 3 game pixels takes 3 * 2 = 6 image rows, 0 to 5, and leaves rows 6
    // to 23 to the painting.
    Image img(8, 24);
    paintFrame(img, 0, 0, 8, 24, readArt(*n, nullptr, 0xFF000000), 0, 1, 2.0, n->where());
    // Pixels are stored row by row, and a row counts as painted as soon as one of them is not
    // zero.
    auto rowPainted = [&](int y) {
        for (int x = 0; x < img.w; ++x)
            if (img.px[size_t(y * img.w + x)] != 0) return true;
        return false;
    };
    int first = -1, last = -1;
    // last moves on with each painted row, while first keeps the row it was given. If nothing is
    // painted both stay -1 and the first check below fails.
    for (int y = 0; y < img.h; ++y)
        if (rowPainted(y)) last = y, first = first < 0 ? y : first;
    EXPECT_GE(first, 6) << "nothing in the band's 6 image rows";
    // One row of slack is allowed here, and one at the bottom, where the last row is 23.
    EXPECT_LE(first, 7) << "the painting starts below it";
    EXPECT_GE(last, 22) << "and reaches the frame's bottom";

    const auto dir = std::filesystem::temp_directory_path() / ("vostrik-band-" + std::to_string(getpid()));
    writeGameFont(*element("font id=161 @glyphs=5x7 @top=3"), dir, "f", 2.0);
    std::stringstream fnt;
    // The text is read into memory here because the folder is removed before the checks.
    fnt << std::ifstream(dir / "f.fnt").rdbuf();
    const std::string text = fnt.str();
    std::filesystem::remove_all(dir);
    // The band is part of the font's metrics: the base of 20 equals (3 + 7) * 2, band and glyph
    // rows at scale 2.0.
    EXPECT_NE(text.find("lineHeight=\"26\" base=\"20\""), std::string::npos) << text.substr(0, 600);
    EXPECT_NE(text.find("<char id=\"48\" "), std::string::npos);
    size_t chars = 0;
    // The space after "<char" keeps a "<chars" element from being counted, and the search resumes
    // one past each hit so that it moves on.
    for (size_t at = text.find("<char "); at != std::string::npos; at = text.find("<char ", at + 1)) {
        ++chars;
        // The search is cut at the tag's closing bracket, so the yoffset of a later glyph cannot
        // satisfy the check for this one.
        EXPECT_NE(text.substr(at, text.find('>', at) - at).find("yoffset=\"6\""), std::string::npos)
            << text.substr(at, 120);
    }
    // Without a minimum count the loop would pass on a font with no glyphs at all.
    EXPECT_GT(chars, 36u);
}
