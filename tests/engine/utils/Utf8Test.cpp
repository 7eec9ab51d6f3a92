// The UTF-8 reading every font and label counts characters by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/utils/Utf8.h"

namespace utf8 = plindex::utf8;

// Whole sequences are one character each; a byte that starts no whole sequence is one character
// of its own value; and the last character found from the end is the one read from the start.
TEST(Utf8, CharactersAndStrayBytes) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> codes;
    } cases[] = {
        {"plain", "Ab", {'A', 'b'}},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
        {"the last code", "\xF4\x8F\xBF\xBFx", {0x10FFFF, 'x'}},
        {"past the last code", "\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},
        {"a lead byte past 0xF4", "\xF5\x80\x80\x80", {0xF5, 0x80, 0x80, 0x80}},
        {"a stray continuation byte after a character", "\xC3\xA9\xA9", {0xE9, 0xA9}},
        {"a sequence cut short by the end", "a\xE2\x82", {'a', 0xE2, 0x82}},
        {"a sequence broken by a plain byte", "\xE2z\xAC", {0xE2, 'z', 0xAC}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        std::vector<int> codes;
        utf8::decode(c.text, codes);
        EXPECT_EQ(codes, c.codes) << c.what;
        EXPECT_EQ(utf8::count(c.text), c.codes.size()) << c.what;
        size_t last = 0;
        utf8::forEach(c.text, [&](int, size_t start, size_t) { last = start; });
        EXPECT_EQ(utf8::lastStart(c.text), last) << c.what;
    }
}
