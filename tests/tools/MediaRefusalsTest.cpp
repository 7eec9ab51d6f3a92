// The generated media's parameters: a painter, waveform, note, glyph set or colour the compiler
// does not know is refused with the element's file and line; a note sequence is as long as its
// notes.
#include <gtest/gtest.h>

#include <filesystem>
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
    auto paint = [](const std::string& line) {
        return refusal([&] {
            auto n = element(line);
            Image img(8, 8);
            paintFrame(img, 0, 0, 8, 8, readArt(*n, nullptr, 0xFF000000), 0, 1, 1.0, n->where());
        });
    };
    auto sound = [](const std::string& line) { return refusal([&] { synthesizeSound(*element(line)); }); };
    auto font = [&](const std::string& line) { return refusal([&] { writeGameFont(*element(line), dir, "f", 1.0); }); };
    EXPECT_EQ(paint("animation id=0 name=Idle @art=hero"), "accepted");
    EXPECT_EQ(paint("animation id=0 name=Idle @art=dragon"), "resources.vc:2: animation: unknown @art \"dragon\"");
    EXPECT_EQ(sound("sound id=70 @wave=square @notes=\"C4:0.1 G#3:0.1 -:0.1\""), "accepted");
    EXPECT_EQ(sound("sound id=70 @wave=organ"), "resources.vc:2: sound: unknown @wave \"organ\"");
    EXPECT_EQ(sound("sound id=70 @notes=\"C4:0.1 H4:0.1\""), "resources.vc:2: sound: bad note \"H4\"");
    EXPECT_EQ(sound("sound id=70 @notes=\"C4\""), "resources.vc:2: sound: note \"C4\" needs :seconds");
    EXPECT_EQ(sound("sound id=70 @notes=\"C4:0\""), "resources.vc:2: sound: bad length in \"C4:0\"");
    EXPECT_EQ(font("font id=30 @glyphs=3x5 @px=2 @outline=#102030"), "accepted");
    EXPECT_EQ(font("font id=30 @glyphs=4x6"), "resources.vc:2: font: @glyphs is 5x7 or 3x5, not 4x6");
    EXPECT_EQ(font("font id=30 @color=red"), "resources.vc:2: font: @color is not a colour #rrggbb: red");
    std::filesystem::remove_all(dir);
}

TEST(MediaRefusals, ANoteSequenceLastsAsLongAsItsNotes) {
    EXPECT_EQ(synthesizeSound(*element("music id=80 @notes=\"C4:0.25 -:0.25 E4:0.5\"")).size(),
              size_t(0.25 * kSoundRate) * 2 + size_t(0.5 * kSoundRate));
    EXPECT_EQ(synthesizeSound(*element("sound id=70 @freq=440 @seconds=0.1")).size(), size_t(0.1 * kSoundRate));
}
