// The value conventions of the static script interface, and statics reached by name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"

using plindex::Script;
using core::Value;

namespace {

const Value kNull;
const Value kText("a");
const Value kEmpty("");
// One shared array, so that the identity cases can compare it with itself and with another array
// that is just as empty.
const Value kArray(core::Array::make());

// Numbers are equal across Int and Float, so 1 matches 1.0, but kinds are not mixed further: true
// is not 1 and null is not 0. Two empty arrays differ because they are two objects.
TEST(ScriptValues, SameAsComparesByValueAndObjectsByIdentity) {
    struct Case {
        Value a, b;
        bool same;
    } cases[] = {
        {Value(1), Value(1.0), true},      {Value("ab"), Value(std::string("a") + "b"), true},
        {kNull, kNull, true},               {kNull, Value(0), false},
        {Value(true), Value(true), true},   {Value(true), Value(1), false},
        {kArray, kArray, true},             {kArray, Value(core::Array::make()), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Script::sameAs(c.a, c.b), c.same) << c.a.toText() << " vs " << c.b.toText();
    EXPECT_TRUE(Script::sameAsAny(Value(2), Value(1), Value(2.0)));
    // Null matches neither 0 nor the empty text.
    EXPECT_FALSE(Script::sameAsAny(kNull, Value(0), kEmpty));
}

// Only true and the exact text "true" convert to true; "True" and 1 do not. Null becomes the
// number 0, while the empty text is not a number. For "  -2.5e1xyz" the leading spaces are skipped
// and the longest numeric start, -2.5e1, gives -25.
TEST(ScriptValues, TruthNumbersAndDefaults) {
    struct Case {
        Value v;
        bool asBoolean, hasValue, isPrimitive;
        double asNumber;  // NaN: not a number
        Value def;
    } cases[] = {
        {Value("true"), true, true, false, NAN, Value("")},
        {Value("True"), false, true, false, NAN, Value("")},
        {Value(1), false, true, true, 1, Value(0)},
        {Value(true), true, true, true, 1, Value(false)},
        {Value(false), false, true, true, 0, Value(false)},
        {Value(0), false, true, true, 0, Value(0)},
        {kEmpty, false, false, false, NAN, Value("")},
        {kNull, false, false, false, 0, kNull},
        {Value("  -2.5e1xyz"), false, true, false, -25, Value("")},
        {Value(2.75), false, true, true, 2.75, Value(0)},
        {kArray, false, true, false, NAN, kNull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.toText());
        EXPECT_EQ(Script::asBoolean(c.v), c.asBoolean);
        EXPECT_EQ(Script::hasValue(c.v), c.hasValue);
        EXPECT_EQ(Script::isPrimitive(c.v), c.isPrimitive);
        const double n = Script::asNumber(c.v);
        // NaN is not equal to itself, so it needs its own check.
        if (std::isnan(c.asNumber)) EXPECT_TRUE(std::isnan(n));
        else EXPECT_EQ(n, c.asNumber);
        const Value d = Script::getDefaultValue(c.v);
        // The kind is checked separately because `sameAs` treats Int 0 and Float 0.0 as equal. The
        // default for 2.75 is the Int 0.
        EXPECT_EQ(d.kind(), c.def.kind());
        EXPECT_TRUE(Script::sameAs(d, c.def));
    }
}

// Bytes are compared, not letters: "b" (0x62) comes after "B" (0x42), and "é" comes after "z"
// because its first byte, 0xC3, is above 0x7A. A text that is the start of another comes before
// it, and null comes before even the empty text.
TEST(ScriptValues, TextOrderIsByteOrderWithNullFirst) {
    struct Case {
        Value a, b;
        bool before, after;
    } cases[] = {
        {Value("abc"), Value("abd"), true, false}, {Value("ab"), Value("abc"), true, false},
        {Value("b"), Value("B"), false, true},     {Value("same"), Value("same"), false, false},
        {kNull, Value(""), true, false},           {Value("x"), kNull, false, true},
        {kNull, kNull, false, false},              {Value("\xC3\xA9"), Value("z"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toText() + " / " + c.b.toText());
        EXPECT_EQ(Script::strCompareBefore(c.a, c.b), c.before);
        EXPECT_EQ(Script::strCompareAfter(c.a, c.b), c.after);
        // The third argument picks the question: -1 asks for "before" and 0 for "after".
        EXPECT_EQ(Script::strCompare(c.a, c.b, -1), c.before);
        EXPECT_EQ(Script::strCompare(c.a, c.b, 0), c.after);
    }
}

TEST(ScriptValues, CharFromCharCodeGivesOnlyRealPrintableCharacters) {
    EXPECT_EQ(Script::charFromCharCode(65), "A");
    // 160 is the first code after the control range 128 to 159, and it takes two bytes in UTF-8.
    // The next two codes take three and four.
    EXPECT_EQ(Script::charFromCharCode(160), "\xC2\xA0");
    EXPECT_EQ(Script::charFromCharCode(0x20AC), "\xE2\x82\xAC");
    EXPECT_EQ(Script::charFromCharCode(0x1F600), "\xF0\x9F\x98\x80");
    // These are control codes, a negative number, both ends of the surrogate range and the first
    // value past the end of Unicode. Each gives an empty text.
    for (int code : {10, 31, 127, 140, 159, -5, 0xD800, 0xDFFF, 0x110000})
        EXPECT_EQ(Script::charFromCharCode(code), "") << code;
}

TEST(ScriptValues, RandomNumbersStayInTheirBounds) {
    // A fixed generator makes the results exact. A value just under 1 must reach the upper bound
    // and not pass it: 0.999999 * 6 is cut to 5, and 1 + 5 = 6.
    plindex::Engine::random = [] { return 0.999999; };
    EXPECT_EQ(Script::randomInt(1, 6), 6);
    EXPECT_EQ(Script::randomInt(6, 1), 6);
    // Both bounds are cut to 2 first, so 2 is the only possible result.
    EXPECT_EQ(Script::randomInt(2.9, 2.1), 2);
    // For floats the upper bound is not reached: 3 + 0.999999 * 2 = 4.999998. The bounds may come
    // in either order.
    EXPECT_LT(Script::randomFloatBetween(5, 3), 5);
    plindex::Engine::random = [] { return 0.0; };
    EXPECT_EQ(Script::randomInt(3, 3), 3);
    EXPECT_EQ(Script::randomInt(6, 1), 1);
    EXPECT_EQ(Script::randomFloatBetween(5, 3), 3);
}

// The range holds 2^32 values, more than an int can count, so the span has to be worked out in a
// wider type. With 0.5 the offset is 2^31, which brings the lowest int to 0; with 0.75 it is 3 *
// 2^30, which gives 2^30 = 1073741824.
TEST(ScriptValues, RandomIntegersOverTheWholeIntRange) {
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    struct Case {
        double r;
        int expect;
    };
    for (const Case& c : {Case{0.0, lo}, Case{0.5, 0}, Case{0.75, 1073741824}, Case{0.999999999999, hi}}) {
        plindex::Engine::random = [&c] { return c.r; };
        EXPECT_EQ(Script::randomInt(lo, hi), c.expect) << c.r;
        EXPECT_EQ(Script::randomInt(hi, lo), c.expect) << c.r;
    }
    // The last generator refers to the loop's own case, which no longer exists here, so one
    // without captures replaces it before another number is asked for.
    plindex::Engine::random = [] { return 0.0; };
}

TEST(ScriptValues, StaticsByName) {
    const char* cls = "com.plindex.behavior.Script";
    bool found = false;
    EXPECT_EQ(core::Registry::getStatic(cls, "FRONT", &found).toInt(), 0);
    EXPECT_TRUE(found);
    // `found` is still true from the call before, so the false below shows that the registry
    // writes it for a name it does not have.
    core::Registry::getStatic(cls, "BASE_64_PADDING", &found);
    EXPECT_FALSE(found);
    // A function read by name is a closure; arguments are converted to the parameter types.
    const Value f = core::Registry::getStatic(cls, "charFromCharCode");
    ASSERT_TRUE(f.closure());
    EXPECT_EQ(f.closure()->call({Value(65.9)}).toText(), "A") << "a number for an integer is truncated";
    EXPECT_EQ(core::Registry::callStatic(cls, "asNumber", std::vector<Value>{Value("4.5")}).toFloat(), 4.5);
    EXPECT_TRUE(core::Registry::callStatic(cls, "setGameAttribute", std::vector<Value>{Value("k"), Value(1)}).isNull())
        << "a static without a result gives null";
}

// Each attribute starts as text plus a type name, and `getRealValue` converts the text by that
// type.
TEST(ScriptValues, AttributeConversionByType) {
    auto conv = [](const char* type, Value v) {
        plindex::Attribute a(1, "f", "F", std::move(v), type, Value(), false);
        return a.getRealValue();
    };
    // The text lists red, green, blue and alpha, while the result has alpha in the top byte:
    // 255,0,0,255 becomes 0xFFFF0000.
    EXPECT_EQ(uint32_t(conv("color", Value("255,0,0,255")).toInt()), 0xFFFF0000u);
    EXPECT_EQ(uint32_t(conv("color", Value("0,128,255")).toInt()), 0x000080FFu) << "three parts: alpha 0";
    EXPECT_EQ(uint32_t(conv("color", Value("")).toInt()), 0xFF000000u);
    // A part that is not a number counts as 0 and the others keep their places: red 1, green 0,
    // blue 3, alpha 4.
    EXPECT_EQ(uint32_t(conv("color", Value("1,x,3,4")).toInt()), 0x04010003u);
    EXPECT_FALSE(conv("bool", Value("True")).toBool());
    EXPECT_TRUE(conv("boolean", Value("true")).toBool());
    // Leading digits are enough for an integer; with none at all the result is null, not 0.
    EXPECT_EQ(conv("int", Value("42abc")).toInt(), 42);
    EXPECT_TRUE(conv("int", Value("abc")).isNull());
    EXPECT_EQ(conv("number", Value("2.5")).toFloat(), 2.5);
    EXPECT_TRUE(conv("sound", Value("null")).isNull());
    EXPECT_TRUE(conv("sound", Value("")).isNull());
    EXPECT_EQ(conv("text", Value("hi")).toText(), "hi");
    // Lists and maps without a value still give an empty container, so a script can use it without
    // a null check.
    EXPECT_TRUE(conv("list", Value("")).isArray());
    EXPECT_TRUE(conv("map", kNull).isMap());
    EXPECT_TRUE(conv("actor", Value("thisactor")).isNull()) << "nothing sets an attribute's parent";
    // A numeric actor value stays a number; it is not looked up here.
    EXPECT_EQ(conv("actor", Value("12")).toInt(), 12);
    EXPECT_TRUE(conv("unknown", Value("1")).isNull());

    plindex::Attribute cached(1, "f", "F", Value("5"), "int", Value(), false);
    cached.getRealValue();
    // The first call has already converted and stored 5, so a later change to `value` is not seen.
    cached.value = Value("6");
    EXPECT_EQ(cached.getRealValue().toInt(), 5) << "a converted value is kept";
}

}  // namespace
