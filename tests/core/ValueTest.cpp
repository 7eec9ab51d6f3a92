/*
 * Checks how script values compare, convert to numbers, booleans and text, and share the
 * containers they hold. Cases build a Value from a C++ literal or a reference and compare one
 * result with an expected one written by hand. Array searching and removal come last, since they
 * rest on the same equality.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/StrMap.h"
#include "core/Value.h"

using core::Value;

TEST(Value, EqualityFollowsTheValueConventions) {
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value("abc"), Value(std::string("abc")));  // distinct text objects, same content
    EXPECT_EQ(Value(), Value(nullptr));
    // Null, numbers, booleans and text are not converted to one another when compared; only int
    // and float mix.
    EXPECT_NE(Value(), Value(0));
    EXPECT_NE(Value(0), Value(false));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(true), Value(true));
    auto a = core::Array::make({1, 2});
    auto b = core::Array::make({1, 2});
    EXPECT_EQ(Value(a), Value(a));
    EXPECT_NE(Value(a), Value(b));  // arrays only by identity
    EXPECT_NE(Value(std::nan("")), Value(std::nan("")));
}

// 2147483648.0 is 2^31, whose low 32 bits read as signed give the minimum int; 4294967297.0 is
// 2^32 + 1 and leaves 1. NaN and infinity have no integer form and give 0.
TEST(Value, FloatToIntTruncatesThenKeepsLow32Bits) {
    struct Case {
        double in;
        int32_t out;
    } cases[] = {{2.9, 2},      {-2.9, -2},         {2147483648.0, -2147483647 - 1}, {4294967297.0, 1},
                 {-0.5, 0},     {1e30, 0},          {std::nan(""), 0},               {INFINITY, 0},
                 {-2147483649.0, 2147483647}};
    for (auto c : cases) EXPECT_EQ(Value(c.in).toInt(), c.out) << c.in;
}

TEST(Value, NumberAndBooleanForms) {
    EXPECT_EQ(Value().toFloat(), 0.0);
    EXPECT_EQ(Value(true).toFloat(), 1.0);
    // Leading spaces are skipped and the longest numeric prefix counts: 12.5e1 is 125, and "xyz"
    // is ignored. An exponent without digits is dropped, while text with no digits gives NaN.
    EXPECT_EQ(Value("  12.5e1xyz").toFloat(), 125.0);
    EXPECT_EQ(Value("-3.").toFloat(), -3.0);
    EXPECT_EQ(Value("1e").toFloat(), 1.0);
    EXPECT_TRUE(std::isnan(Value("abc").toFloat()));
    EXPECT_TRUE(std::isnan(Value(".").toFloat()));
    EXPECT_TRUE(Value(2).toBool());
    EXPECT_FALSE(Value(0.4).toBool());  // integer form is 0
    EXPECT_FALSE(Value().toBool());
}

TEST(Value, TextForms) {
    EXPECT_EQ(Value().toText(), "null");
    EXPECT_EQ(Value(true).toText(), "true");
    EXPECT_EQ(Value(-7).toText(), "-7");
    EXPECT_EQ(Value(3.0).toText(), "3");
    EXPECT_EQ(Value(0.1).toText(), "0.1");
    // Fifteen significant digits are printed, which also keeps 0.1 free of a rounding tail.
    EXPECT_EQ(Value(1.0 / 3.0).toText(), "0.333333333333333");
    EXPECT_EQ(Value(1e21).toText(), "1e+21");
    EXPECT_EQ(Value(std::nan("")).toText(), "NaN");
    EXPECT_EQ(Value(-INFINITY).toText(), "-Infinity");
    EXPECT_EQ(Value(core::Array::make({1, "a", Value()})).toText(), "[1,a,null]");

    // Containers that hold themselves, as a script can make them, print "..." where they come
    // round again.
    auto self = core::Array::make({1});
    self->push(Value(self));
    auto map = core::StrMap::make();
    map->set("list", Value(core::Array::make({Value(map)})));
    EXPECT_EQ(Value(self).toText(), "[1,[...]]");
    EXPECT_EQ(Value(map).toText(), "{list => [{...}]}");
    // Printing must leave no trace of the containers it visited, or this second call would differ.
    EXPECT_EQ(Value(self).toText(), "[1,[...]]") << "the same again";
    // Breaks both cycles, as counted references would otherwise keep the containers alive.
    self->clear();
    map->remove("list");
}

TEST(Value, KindsAndSharing) {
    auto arr = core::Array::make();
    Value v(arr);
    Value copy = v;
    copy.array()->push(5);
    EXPECT_EQ(arr->length(), 1);
    EXPECT_EQ(v.kind(), core::Kind::Array);
    EXPECT_EQ(Value(core::StrMap::make()).kind(), core::Kind::Map);
    EXPECT_EQ(Value(core::Closure::make([](auto) { return Value(); })).kind(), core::Kind::Closure);
    // An empty reference becomes null, not an array without storage.
    EXPECT_EQ(Value(core::Ref<core::Array>()).kind(), core::Kind::Null);
}

TEST(Array, SearchAndRemoveUseValueEquality) {
    auto a = core::Array::make({1, "x", 2.0, 1});
    EXPECT_EQ(a->indexOf(Value(2)), 2);
    EXPECT_EQ(a->indexOf(Value("x")), 1);
    EXPECT_TRUE(a->remove(Value(1.0)));  // first one only
    EXPECT_EQ(a->toString(), "[x,2,1]");
    EXPECT_FALSE(a->remove(Value("y")));
    // Three elements remain, so setting index 5 grows the array to 6 and leaves nulls at 3 and 4.
    a->set(5, 9);
    EXPECT_EQ(a->length(), 6);
    EXPECT_TRUE(a->get(4).isNull());
    EXPECT_TRUE(a->get(-1).isNull());
}
