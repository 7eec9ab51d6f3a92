/*
 * Looks up key names for a table of codes and for one code passed through the registry, and checks
 * which members scripts can reach by name.
 */
#include <gtest/gtest.h>

#include "core/Registry.h"
#include "engine/input/Key.h"

using plindex::Key;

TEST(Key, NameOfKeyFollowsTheTestOrder) {
    struct Case {
        int code;
        const char* name;
    };
    // Some codes serve two keys: 112 is the value of F1 yet is named "p", because the lookup
    // settles on one answer. Codes -1 and 0 have no name.
    const Case cases[] = {
        {37, "LEFT"},    {32, "SPACE"},    {90, "Z"},         {97, "a"},  {112, "p"}, {123, "F12"},
        {126, "F15"},    {96, "NUMPAD 0"}, {100, "d"},        {107, "k"}, {50, "2"},  {20, "CAPS LOCK"},
        {33, "PAGE UP"}, {8, "BACKSPACE"}, {219, "\xC3\x9B"}, {-1, ""},   {0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Key::nameOfKey(c.code), c.name) << "code " << c.code;
}

TEST(Key, OnlyNameOfKeyIsReachableByName) {
    bool found = false;
    EXPECT_EQ(
        core::Registry::callStatic("com.plindex.Key", "nameOfKey", std::vector<core::Value>{38}).toText(),
        "UP");
    core::Registry::getStatic("com.plindex.Key", "LEFT", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(Key::A, 97);
    EXPECT_EQ(Key::F1, 112);
    EXPECT_EQ(Key::NUMPAD_ENTER, 108);
}
