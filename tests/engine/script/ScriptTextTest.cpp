// Script statics that build plain data: pseudo-Unicode text, base 64, image text, filter
// descriptions and the service stubs.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "engine/utils/ColorMatrix.h"
#include "platform/display/BitmapData.h"

using core::Value;
using plindex::Script;

namespace {

// Checks script helpers that turn plain values into other plain values, with no engine or fixture
// behind them. Text goes through the escape and base 64 functions, and images are written as
// "width;height;pixels", whose pixel part is base 64, then read back. Filter functions return an
// array of a name followed by numbers, which `numbers` unpacks for comparison. The last test calls
// functions through the registry under this class name, as scripts can, to check constant answers
// and default arguments.
const char* const kScript = "com.plindex.behavior.Script";

// A lead byte and its continuation bytes are joined into one number, printed as "~x" with at least
// four hex digits. For C3 A9 the lead gives 3 and the next byte 0x29, so 3 x 64 + 41 = 233, or
// 00E9. A lead cut short keeps the bits read so far: E2 82 gives 2 x 64 + 2 = 0x82. That case is
// written as two literals because "\x82A" would be read as a single escape.
TEST(ScriptText, PseudoUnicodeEscapesEveryNonAsciiCharacter) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {"\xC3\xA9", "~x00E9"},
        {"5\xE2\x82\xAC", "5~x20AC"},
        {"\xC3\xA9\xC3\xA0x", "~x00E9~x00E0x"},     // one run of four bytes: two letters
        {"\xF0\x9F\x98\x80", "~x1F600"},             // four bytes, five digits
        {"\x80", "~x0000"},                           // a stray continuation byte
        // A lead cut short by the end of its run takes no byte after the run.
        {"\xE2\x82" "A", "~x0082A"},
        {"\xE2", "~x0002"},
        {"\xFF", "~x0000"},
        {"\xFE\x81\x80\x80\x80\x80\x80", "~x40000000"},  // the longest lead the loop reads
    };
    for (const auto& c : cases) EXPECT_EQ(Script::convertToPseudoUnicode(c.in), c.out) << c.in;
}

// The last vector has a zero byte, so its string is built with an explicit length; otherwise it
// would end at once. It shows that bytes are encoded as they are, without stopping at zero.
TEST(ScriptText, Base64MatchesTheStandardVectorsBothWays) {
    const struct {
        std::string bytes, text;
    } vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\x10", 3), "AP8Q"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(Script::toBase64(v.bytes), v.text);
        EXPECT_EQ(Script::fromBase64(v.text), v.bytes) << v.text;
    }
    EXPECT_EQ(Script::fromBase64("Zm8"), "fo") << "padding may be left out";
    EXPECT_EQ(Script::fromBase64("Zg"), "f");
    // Refused are a character outside the alphabet, padding before the end, a line break and more
    // padding than a group can have. Missing padding is accepted, wrong padding is not.
    for (const char* bad : {"Zm*v", "Z=9v", "Zm9v\n", "Zm==="}) EXPECT_THROW(Script::fromBase64(bad), core::ScriptError) << bad;
}

TEST(ScriptText, ImageTextRoundTripsAndRefusesSizesItCannotFill) {
    auto img = std::make_shared<platform::BitmapData>(2, 1, true, 0);
    img->setPixel32(0, 0, 0xFF000000);
    img->setPixel32(1, 0, 0x00FFFFFF);
    const std::string text = Script::imageToText(img);
    // Each pixel is written as four bytes: alpha, red, green, blue. The second pixel keeps its
    // white colour even though its alpha is 0.
    EXPECT_EQ(text, "2;1;" + Script::toBase64(std::string("\xFF\0\0\0\0\xFF\xFF\xFF", 8)));

    auto odd = std::make_shared<platform::BitmapData>(3, 2, true, 0);
    // Fills row by row with six different values, so swapped rows and columns would show up. The
    // last pixel, i = 5 at column 2 and row 1, gets 0x160C1218.
    for (int i = 0; i < 6; ++i) odd->setPixel32(i % 3, i / 3, 0x01020304u * uint32_t(i + 1) | 0x10000000u);
    // Images of no width or no height can be made (a resize by 0 makes one), and come back too.
    const auto noWidth = Script::resizeImage(odd, 0), noHeight = Script::resizeImage(odd, 1, 0);
    ASSERT_EQ(noWidth->width(), 0);
    // For the two images without width or height the pixel loops below do not run, so only their
    // sides are compared.
    for (const auto& source : {img, odd, noWidth, noHeight}) {
        const auto back = Script::imageFromText(Script::imageToText(source));
        ASSERT_EQ(back->width(), source->width());
        ASSERT_EQ(back->height(), source->height());
        for (int y = 0; y < source->height(); ++y)
            for (int x = 0; x < source->width(); ++x) EXPECT_EQ(back->getPixel32(x, y), source->getPixel32(x, y));
    }
    EXPECT_EQ(Script::imageToText(nullptr), "");

    // Sides are read as layer IDs are (blanks, a sign, "0x"); a missing or unreadable one is 0.
    const std::string eight = Script::toBase64(std::string(8, '\1'));
    struct Read {
        std::string text;
        int width, height;
    };
    // A 2 x 1 image needs 2 x 1 x 4 = 8 bytes, which `eight` supplies; the 1 x 1 case shows that
    // surplus bytes are ignored. Reading a side stops at the first character that does not fit, so
    // "2px" is 2 and "1.9" is 1. Fields after the third are ignored.
    for (const Read& r : {Read{"2;1;" + eight + ";more", 2, 1}, Read{"+1;1;" + eight, 1, 1},
                          Read{"0x2; 1;" + eight, 2, 1}, Read{"2px;1.9;" + eight, 2, 1}, Read{"", 0, 0},
                          Read{"0;0;", 0, 0}, Read{"1;x;AAAAAA==", 1, 0}, Read{"abc;2", 0, 2}}) {
        const auto back = Script::imageFromText(r.text);
        EXPECT_EQ(std::make_pair(back->width(), back->height()), std::make_pair(r.width, r.height)) << r.text;
    }

    // Sizes the pixel bytes do not fill, negative sides and sizes the display layer cannot make
    // are refused before anything is allocated or read: two negative sides ask for a positive
    // count, and two huge ones a count past 64 bits.
    for (const char* bad : {"2;1;AAAA", "100000;100000;AAAAAAAAAAA=", "-1;1;", "1;-5;AAAAAA==",
                            "-2;-2;AAAAAAAAAAAAAAAAAAAAAA==", "0x-2;-0x2;AAAAAAAAAAAAAAAAAAAAAA==",
                            "99999999999;99999999999;", "0x7fffffffffffffff;0x7fffffffffffffff;",
                            "1;1;A*AA", "0;2147483647;", "2147483647;0;", "65537;0;", "65536;65536;",
                            "16385;1;", "1;2"})
        EXPECT_THROW(Script::imageFromText(bad), core::ScriptError) << bad;

    // Every image the display layer makes comes back from its text, however long a side.
    auto wide = Script::resizeImage(std::make_shared<platform::BitmapData>(1, 1, true, 0xFF336699), 20000, 1);
    ASSERT_EQ(wide->width(), 20000);
    const auto back = Script::imageFromText(Script::imageToText(wide));
    // The row takes 20000 x 4 = 80000 bytes, and checking the last pixel shows that the data was
    // read to its end.
    ASSERT_EQ(back->width(), 20000);
    EXPECT_EQ(back->getPixel32(19999, 0), 0xFF336699u);
    // 65536 is the longest side accepted; 65537 is refused above even when the other side is 0 and
    // no pixels are needed.
    EXPECT_EQ(Script::imageFromText("65536;0;")->width(), 65536);
}

// Returns the numbers after the name in item 0, so result index i is array item i + 1. A
// description with only a name gives an empty list.
std::vector<double> numbers(const core::Ref<core::Array>& a) {
    std::vector<double> v;
    for (int i = 1; i < a->length(); ++i) v.push_back(a->items[size_t(i)].toFloat());
    return v;
}

TEST(ScriptText, FilterDescriptions) {
    // Four rows of five: the factors for red, green, blue and alpha, then an offset that is added
    // to the channel.
    const std::vector<double> identity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(Script::createGrayscaleFilter()->items.size(), 1u);
    EXPECT_EQ(Script::createNegativeFilter()->items[0].toText(), "NegativeFilter");
    // The references are compared, not the contents, so a caller may change its array without
    // affecting another caller's.
    EXPECT_NE(Script::createGrayscaleFilter(), Script::createGrayscaleFilter()) << "a new array per call";

    const auto tint = Script::createTintFilter(0xFF8000);
    EXPECT_EQ(tint->items[0].toText(), "TintFilter");
    const auto t = numbers(tint);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], 1);
    // The colour is split into parts from 0 to 1: FF gives 1, 80 gives 128 / 255 = 0.502 and 00
    // gives 0. The fourth number is the amount, 1 when left out.
    EXPECT_NEAR(t[1], 0.502, 0.001);
    EXPECT_EQ(t[2], 0);
    EXPECT_EQ(t[3], 1);
    EXPECT_EQ(numbers(Script::createTintFilter(0xFF8000, 0.5))[3], 0.5);

    const auto sepia = Script::createSepiaFilter();
    EXPECT_EQ(sepia->items[0].toText(), "SepiaFilter");
    EXPECT_EQ(numbers(sepia), (std::vector<double>{0.34, 0.33, 0.33, 0, 30, 0.33, 0.34, 0.33, 0, 20, 0.33, 0.33,
                                                   0.34, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(numbers(Script::createSaturationFilter(100)), identity);
    EXPECT_EQ(numbers(Script::createBrightnessFilter(0)), identity);
    auto bright = identity;
    // Indices 4, 9 and 14 are the offsets of red, green and blue. Ten percent of 255 is 25.5, and
    // alpha is left alone.
    bright[4] = bright[9] = bright[14] = 25.5;
    const auto b10 = numbers(Script::createBrightnessFilter(10));
    for (size_t i = 0; i < 20; ++i) EXPECT_NEAR(b10[i], bright[i], 1e-9) << i;

    const auto sat = numbers(Script::createSaturationFilter(0));
    // Index 0 is red's share in the red result and index 6 green's share in the green result. At
    // no saturation each equals that colour's luma weight.
    EXPECT_NEAR(sat[0], plindex::ColorMatrix::LUMA_R, 1e-12) << "0 percent is grey";
    EXPECT_NEAR(sat[6], plindex::ColorMatrix::LUMA_G, 1e-12);
    plindex::ColorMatrix hue;
    hue.adjustHue(30);
    EXPECT_EQ(numbers(Script::createHueFilter(30)), std::vector<double>(hue.m.begin(), hue.m.end()));
    EXPECT_EQ(Script::createHueFilter(30)->items[0].toText(), "HueFilter");
}

TEST(ScriptText, ServiceStubsAnswerConstantsByName) {
    EXPECT_EQ(Script::kongregateGetUsername(), "Guest");
    EXPECT_EQ(Script::gameCenterGetPlayerID(), "None");
    EXPECT_EQ(Script::gameURL(), "");
    const struct {
        const char* name;
        std::vector<Value> args;
        Value result;
    } cases[] = {
        {"kongregateIsGuest", {}, Value(true)},
        {"kongregateGetUserID", {}, Value(0)},
        {"gameCenterIsAuthenticated", {}, Value(false)},
        {"gameCenterGetPlayerName", {}, Value("None")},
        {"getGPGConnectionInfo", {Value(1)}, Value(false)},
        {"submitGPGScore", {Value("a"), Value(3)}, Value()},
        {"showAlert", {Value("t"), Value("m")}, Value()},
        {"abortTween", {Value()}, Value()},
    };
    // An empty `Value` as the expected result means that the call returns null.
    for (const auto& c : cases) EXPECT_EQ(core::Registry::callStatic(kScript, c.name, c.args), c.result) << c.name;
    const Value quests = core::Registry::callStatic(kScript, "getCompletedGPGQuests", std::vector<Value>{});
    ASSERT_TRUE(quests.as<core::Array>());
    EXPECT_EQ(quests.as<core::Array>()->length(), 0);
    // Starts as true, so the false expected below can only have been written by `getStatic`.
    bool found = true;
    core::Registry::getStatic(kScript, "BASE_64_ENCODINGS", &found);
    EXPECT_FALSE(found);
    // Item 4 is the amount, after the name and the three colour parts. The call passes only the
    // colour, so the registry has to fill in the default.
    EXPECT_EQ(core::Registry::callStatic(kScript, "createTintFilter", std::vector<Value>{Value(0xFF)})
                  .as<core::Array>()->items[4].toFloat(), 1.0) << "the amount defaults to 1 by name";
}

}  // namespace
