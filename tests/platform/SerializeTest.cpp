/*
 * Pins the text format that ValueSerializer writes and ValueParser reads, from single literals to
 * nested containers. The first tests compare exact text, the round trip feeds that text through
 * the parser and back, and the later ones check that bad or oversized data ends in a ScriptError.
 * Null runs and text references let a short input stand for much more data, so several tests bound
 * what the parser builds and what the serializer writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/IntMap.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "platform/serialize/ValueParser.h"
#include "platform/serialize/ValueSerializer.h"

using core::Value;
using platform::ValueParser;
using platform::ValueSerializer;

TEST(Serialize, LiteralForms) {
    auto slot = core::StrMap::make();
    slot->set("Lives", 3);
    slot->set("Name", "Ann");
    // Fields follow each other as name and value between o and g, and a text carries its length
    // before the colon.
    EXPECT_EQ(ValueSerializer::serializeObject(*slot), "oy5:Livesi3y4:Namey3:Anng");

    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Value v;
        const char* text;
    };
    // Whole doubles are written as integers from -1 to 255 and as doubles just outside, at -2 and
    // 256. A text's length counts its escaped form: "a b%" becomes a%20b%25, which is 8 long, and
    // an accented letter of two UTF-8 bytes takes 6.
    for (const Case& c : {Case{Value(), "n"}, Case{true, "t"}, Case{false, "f"}, Case{0, "z"}, Case{0.0, "z"},
                          Case{-7, "i-7"}, Case{2.5, "d2.5"}, Case{255.0, "i255"}, Case{-1.0, "i-1"},
                          Case{256.0, "d256"}, Case{-2.0, "d-2"}, Case{std::nan(""), "k"}, Case{-inf, "m"},
                          Case{inf, "p"}, Case{"a b%", "y8:a%20b%25"}, Case{"", "y0:"},
                          Case{"x-_.Z9", "y6:x-_.Z9"}, Case{"\xC3\xA9/", "y9:%C3%A9%2F"}}) {
        EXPECT_EQ(ValueSerializer::serialize(c.v), c.text) << c.v.toText();
    }
}

TEST(Serialize, ContainersNullRunsAndTextReferences) {
    auto arr = core::Array::make({1, Value(), "k", Value(), Value(), Value(), "k"});
    // A lone null is n and three in a row are u3. The second "k" is R0, a reference to the first
    // text written, counting from zero.
    EXPECT_EQ(ValueSerializer::serialize(arr), "ai1ny1:ku3R0h");
    auto map = core::StrMap::make();
    map->set("k", "k");
    map->set("z", core::Array::make());
    // Keys and values share one list of texts, so the value "k" refers back to its own key.
    EXPECT_EQ(ValueSerializer::serialize(map), "by1:kR0y1:zahh");
    auto im = core::IntMap::make();
    im->table.set(-4, "x");
    im->table.set(9, true);
    im->table.set(9, false);  // several entries under one key survive
    EXPECT_EQ(ValueSerializer::serialize(im), "q:-4y1:x:9t:9fh");
}

TEST(Serialize, RoundTripsEveryKind) {
    auto inner = core::StrMap::make();
    inner->set("deep", core::Array::make({Value(), 1.25, -3}));
    auto im = core::IntMap::make();
    im->table.set(7, "seven");
    im->table.set(7, "again");
    // The two leading nulls form a run, and "R0 %" looks like a reference while also needing
    // escapes.
    auto arr = core::Array::make({Value(), Value(), true, "R0 %", 1e300, -0.1, 2147483647, inner, im});
    auto top = core::StrMap::make();
    top->set("arr", arr);
    top->set("R0 %", "R0 %");
    top->set("nan", std::nan(""));

    std::string text = ValueSerializer::serializeObject(*top);
    // Whatever the values hold, the output stays printable ASCII.
    for (unsigned char c : text) ASSERT_TRUE(c >= 32 && c < 127) << text;
    Value back = ValueParser::parse(text);
    ASSERT_TRUE(back.isMap());
    EXPECT_EQ(ValueSerializer::serializeObject(*back.map()), text);  // stable, so nothing changed
    auto a = back.map()->get("arr").array();
    ASSERT_EQ(a->length(), 9);
    EXPECT_TRUE(a->get(0).isNull() && a->get(1).isNull());
    EXPECT_EQ(a->get(3), Value("R0 %"));
    EXPECT_EQ(a->get(4).rawFloat(), 1e300);
    EXPECT_EQ(a->get(5).rawFloat(), -0.1);
    EXPECT_EQ(a->get(6).rawInt(), 2147483647);
    EXPECT_EQ(a->get(7).map()->get("deep").array()->get(1), Value(1.25));
    auto im2 = a->get(8).as<core::IntMap>();
    ASSERT_TRUE(im2);
    EXPECT_EQ(im2->table.values().size(), 2u);
    // NaN is unequal to itself, so it needs isnan rather than a comparison.
    EXPECT_TRUE(std::isnan(back.map()->get("nan").rawFloat()));
}

TEST(Serialize, RejectsWhatItCannotCarry) {
    auto arr = core::Array::make();
    arr->push(arr);  // a cycle
    EXPECT_THROW(ValueSerializer::serialize(arr), core::ScriptError);
    // The array holds a counted reference to itself and would otherwise never be freed.
    arr->clear();  // break the cycle
    EXPECT_THROW(
        ValueSerializer::serialize(core::Closure::make([](std::span<const Value>) { return Value(); })),
        core::ScriptError);
}

TEST(Serialize, ParserRejectsMalformedTruncatedAndOversizedInput) {
    // Opens ten more nested arrays than kMaxDepth.
    std::string deep(ValueParser::kMaxDepth + 10, 'a');
    // The inputs cover cut-off values, bad escapes, missing end marks, references to texts not yet
    // read, huge null runs and leftover characters. 2147483648 is one more than a 32-bit integer
    // holds, and in "ay1:aR1h" only reference 0 exists.
    for (const char* bad : {"",
                            "x",
                            "y",
                            "y5:abc",
                            "y-1:",
                            "y3abc",
                            "y2:%4",
                            "y3:%G0",
                            "i",
                            "i-",
                            "i99999999999",
                            "i2147483648",
                            "d",
                            "d1e",
                            "dx",
                            "a",
                            "ai1",
                            "b",
                            "bi1i2h",
                            "by1:a",
                            "R0",
                            "ay1:aR1h",
                            "o",
                            "oy1:ai1",
                            "q:",
                            "q1h",
                            "q:1",
                            "au9999999999h",
                            "au2000000h",
                            "i1i2",
                            "oy1:ai1gX",
                            deep.c_str()}) {
        EXPECT_THROW(ValueParser::parse(bad), core::ScriptError) << bad;
    }
    // Forty runs of 60000 ask for 2.4 million nulls in one array, though each run is far smaller
    // than the single run of 2000000 refused above.
    std::string manyRuns = "a";
    for (int i = 0; i < 40; ++i) manyRuns += "u60000";
    EXPECT_THROW(ValueParser::parse(manyRuns + "h"), core::ScriptError);  // the total is bounded too
    // A newline after the value is accepted, unlike the second value in "i1i2".
    EXPECT_EQ(ValueParser::parse("au3h\n").array()->length(), 3);
    // The length 4 covers the escaped text %41b, which decodes to two characters.
    EXPECT_EQ(ValueParser::parse("y4:%41b").str(), "Ab");
    EXPECT_EQ(ValueParser::parse("d1e5").rawFloat(), 1e5);
}

TEST(Serialize, ReferencesShareTheirTextAndKeysAreBoundedByTheInput) {
    // A long text named by many references is held once, however many values refer to it.
    const std::string big(100000, 'x');
    std::string refs = "ay100000:" + big;
    // Each reference adds two characters; copying the text for each would take about 100 MB.
    for (int i = 0; i < 1000; ++i) refs += "R0";
    refs += "h";
    Value v = ValueParser::parse(refs);
    auto* a = v.array();
    ASSERT_EQ(a->length(), 1001);
    EXPECT_EQ(a->get(1000).str(), big);
    // Comparing the objects rather than their contents shows that the text is shared.
    EXPECT_EQ(a->get(1).object(), a->get(0).object());
    EXPECT_EQ(a->get(1000).object(), a->get(0).object());
    EXPECT_EQ(ValueSerializer::serialize(v), refs);  // written back as references again

    // Keys are copied into each map; a long key named in many small maps runs out of its budget.
    auto keyedMaps = [](int maps) {
        // Each map costs five characters of input but copies a 65536-byte key. Five maps copy 320
        // KiB and pass, while a hundred would copy about 6.5 MB from an input that is hardly
        // longer.
        std::string s = "ay65536:" + std::string(65536, 'k');
        for (int i = 0; i < maps; ++i) s += "bR0zh";
        return s + "h";
    };
    EXPECT_EQ(ValueParser::parse(keyedMaps(5)).array()->length(), 6);
    EXPECT_THROW(ValueParser::parse(keyedMaps(100)), core::ScriptError);
}

TEST(Serialize, OutputBeyondTheLimitIsRefused) {
    // Arrays that share their children are written in full at each level: 2^20 leaves here.
    Value node = core::Array::make({1});
    // Only 21 arrays exist in memory, yet written out the leaves alone, at four bytes for each
    // "ai1h", would take 4 MiB.
    for (int depth = 0; depth < 20; ++depth) node = core::Array::make({node, node});
    try {
        ValueSerializer::serialize(node, 4096);
        FAIL() << "no error";
    } catch (const core::ScriptError& e) {
        EXPECT_STREQ(e.what(), "Cannot serialize: the data would take more than 4096 bytes");
    }
    // The limit is the largest output allowed.
    const Value small = core::Array::make({"abc", 2});
    // The text is exactly 10 bytes: 1 for a, 6 for y3:abc, 2 for i2 and 1 for h.
    EXPECT_EQ(ValueSerializer::serialize(small, 10), "ay3:abci2h");
    EXPECT_THROW(ValueSerializer::serialize(small, 9), core::ScriptError);
}
