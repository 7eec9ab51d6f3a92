/*
 * Checks how a time in hundredths, seconds, minutes or hours becomes padded text, using tables of
 * inputs and expected strings, and that the same conversion can be reached by name through the
 * registry.
 */
#include <gtest/gtest.h>

#include "core/Registry.h"
#include "game/TimeConversions.h"

using scripts::TimeConversions;

// Bad input gives an error text, not an exception. For 12345 cs as ss:cs, 12345 / 100 gives 123
// whole seconds and a remainder of 45; for 239999 cs the last 99 hundredths are dropped, not
// rounded up to 40 minutes.
TEST(TimeConversions, ConvertTimeWritesEachFormatFromEachUnit) {
    struct Case {
        double time;
        const char* unit;
        const char* format;
        const char* text;
    } cases[] = {
        {372512, "cs", "hh:mm:ss", "01:02:05"},  // 1 h 2 min 5.12 s: the hundredths are dropped
        {90, "s", "mm:ss", "01:30"},
        {90, "m", "hh:mm", "01:30"},
        {12345, "cs", "ss:cs", "123:45"},  // the first field is not wrapped
        {5, "cs", "mm:ss:cs", "00:00:05"},
        {1.5, "h", "hh:mm:ss", "01:30:00"},
        {30, "h", "hh:mm:ss", "30:00:00"},
        {239999, "cs", "hh:mm:ss", "00:39:59"},
        {61.239, "s", "mm:ss:cs", "01:01:23"},  // floor of 6123.9 hundredths
        {-1, "cs", "ss:cs", "0-1:0-1"},         // floor division; the remainder keeps the sign
        {5, "sec", "hh:mm", "BAD UNIT"},
        {5, "sec", "nonsense", "BAD UNIT"},  // the unit is checked before the format
        {5, "s", "HH:MM", "BAD FORMAT"},
        {5, "", "", "BAD UNIT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeConversions::convertTime(c.time, c.unit, c.format), c.text)
            << c.time << " " << c.unit << " " << c.format;
}

// The zero goes before the number's text whatever its sign or fraction, so -3 becomes "0-3", and
// 9.999 is not rounded to 10.
TEST(TimeConversions, NumberToTextPutsAZeroBeforeEverythingBelowTen) {
    struct Case {
        double n;
        const char* text;
    } cases[] = {{7, "07"},   {10, "10"},   {0, "00"},        {5.5, "05.5"},
                 {-3, "0-3"}, {123, "123"}, {9.999, "09.999"}};
    for (const Case& c : cases) EXPECT_EQ(TimeConversions::numberToText(c.n), c.text) << c.n;
}

TEST(TimeConversions, ReachedByNameWithoutAPackage) {
    const core::Value args[] = {core::Value(90), core::Value("s"), core::Value("mm:ss")};
    EXPECT_EQ(core::Registry::callStatic("TimeConversions", "convertTime", args).toText(), "01:30");
    EXPECT_TRUE(core::Registry::create("TimeConversions"));
}
