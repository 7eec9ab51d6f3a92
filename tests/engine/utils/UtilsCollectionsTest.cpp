// Utils helpers on arrays and text-keyed maps (dynamic equality throughout).
#include <gtest/gtest.h>

#include <vector>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/utils/Utils.h"
#include "platform/geom/Point.h"

using core::Array;
using core::Value;
using plindex::Utils;

namespace {
// Lets a test write an array as a braced list of mixed values, each converted to Value on the way
// in.
core::Ref<Array> arr(std::initializer_list<Value> v) {
    return Array::make(v);
}

// Calls through the registry instead of directly, which also covers the handling of arguments left
// out or given as null.
Value callUtils(const char* name, std::vector<Value> args) {
    return core::Registry::callStatic("com.plindex.utils.Utils", name, args);
}
}  // namespace

TEST(UtilsArrays, ClearAndRemoveWorkInPlace) {
    auto empty = arr({});
    Utils::clear(empty);
    EXPECT_TRUE(empty->empty());
    auto a = arr({1, 2, 3});
    // The raw pointer watches the original object, which a still owns. Were clear to swap in a new
    // array, this one would keep its three items.
    Array* same = a.get();
    Utils::clear(a);
    EXPECT_TRUE(same->empty());

    // All matches go, not just the first, and 1.0 goes with them because dynamic equality treats
    // it as equal to 1.
    auto b = arr({1, 2, 1, 3, 1.0});
    Utils::removeValueFromArray(b, Value(1));
    EXPECT_EQ(b->items, (std::vector<Value>{2, 3}));
    Utils::removeValueFromArray(b, Value(9));
    EXPECT_EQ(b->items, (std::vector<Value>{2, 3}));
    Utils::clear(nullptr);  // missing arrays are ignored
    Utils::removeValueFromArray(nullptr, Value(1));
}

TEST(UtilsArrays, SearchesUseDynamicEquality) {
    EXPECT_EQ(Utils::indexOf(arr({5, 7, 5}), Value(5)), 0);
    EXPECT_EQ(Utils::indexOf(arr({}), Value(5)), -1);
    EXPECT_EQ(Utils::indexOf(arr({1, 2}), Value(2.0)), 1);
    EXPECT_EQ(Utils::indexOf(arr({"a", std::string("key")}), Value(std::string("key"))), 1);  // other object
    EXPECT_EQ(Utils::indexOf(nullptr, Value(1)), -1);

    EXPECT_TRUE(Utils::contains(arr({Value()}), Value()));
    // Two points with the same coordinates, used to show that objects match by identity while
    // numbers and text match by value.
    auto p = std::make_shared<platform::Point>(1, 2);
    auto q = std::make_shared<platform::Point>(1, 2);
    EXPECT_TRUE(Utils::contains(arr({Value(p)}), Value(p)));
    EXPECT_FALSE(Utils::contains(arr({Value(p)}), Value(q)));  // equal fields, different object
    EXPECT_FALSE(Utils::contains(arr({0}), Value()));          // null is not 0
    EXPECT_FALSE(Utils::contains(nullptr, Value()));
}

TEST(UtilsArrays, NextPrevAndSwap) {
    Value a("a"), b("b"), c("c"), x("x");
    auto opts = arr({a, b, c});
    struct Case {
        Value current;
        bool loop;
        Value next, prev;
    };
    // At either end the answer wraps with the loop flag and stays put without it. The unknown x
    // acts as index -1: next moves to 0, which is a, while prev moves to -2, which wraps to b
    // among three entries or stops at a.
    for (const Case& k : {Case{c, true, a, b}, Case{c, false, c, b}, Case{a, false, b, a},
                          Case{a, true, b, c}, Case{x, true, a, b}, Case{x, false, a, a}}) {
        EXPECT_EQ(Utils::next(k.current, opts, k.loop), k.next) << k.current.toText() << " " << k.loop;
        EXPECT_EQ(Utils::prev(k.current, opts, k.loop), k.prev) << k.current.toText() << " " << k.loop;
    }
    // One element: the not-found prev wraps to the only element.
    EXPECT_EQ(Utils::prev(x, arr({a}), true), a);
    EXPECT_EQ(Utils::next(x, arr({a}), true), a);
    // An empty list has nothing to give (and must not divide by zero).
    for (bool loop : {true, false}) {
        EXPECT_TRUE(Utils::next(a, arr({}), loop).isNull());
        EXPECT_TRUE(Utils::prev(a, arr({}), loop).isNull());
    }
    // By name the loop flag defaults to true.
    EXPECT_EQ(callUtils("next", {c, Value(opts)}), a);
    EXPECT_EQ(callUtils("prev", {a, Value(opts)}), c);
    EXPECT_EQ(callUtils("prev", {a, Value(opts), Value(false)}), a);

    // Returns whichever of the two choices is not the current value. A current value that matches
    // neither gives the first choice.
    EXPECT_EQ(Utils::swap(1, 1, 2), Value(2));
    EXPECT_EQ(Utils::swap(2, 1, 2), Value(1));
    EXPECT_EQ(Utils::swap(3, 1, 2), Value(1));
}

TEST(UtilsMaps, ReadCountListAndCopy) {
    auto m = core::StrMap::make();
    EXPECT_EQ(Utils::mapCount(m), 0);
    auto copyOfEmpty = Utils::copyMap(m);
    // Even an empty map is copied into a new object, so later additions to the copy cannot reach
    // the original.
    EXPECT_NE(copyOfEmpty, m);
    EXPECT_EQ(copyOfEmpty->size(), 0u);

    auto shared = Array::make();
    m->set("one", Value(1));
    m->set("two", Value(shared));
    // A null value is still an entry: it is counted, found by a search for null, and listed.
    m->set("none", Value());
    EXPECT_EQ(Utils::mapCount(m), 3);
    EXPECT_TRUE(Utils::mapContainsValue(m, Value(1.0)));
    EXPECT_TRUE(Utils::mapContainsValue(m, Value()));
    EXPECT_FALSE(Utils::mapContainsValue(m, Value(2)));

    EXPECT_EQ(Utils::mapToList(m, "keys")->items, (std::vector<Value>{"one", "two", "none"}));
    // Only the exact word "keys" selects the keys. Other spellings fall through to the values
    // without an error.
    for (const char* type : {"Keys", "values", ""})
        EXPECT_EQ(Utils::mapToList(m, type)->items, (std::vector<Value>{1, Value(shared), Value()})) << type;
    EXPECT_EQ(callUtils("mapToList", {Value(m), Value()}).array()->length(), 3);

    // The copy has its own set of entries, so adding to it or removing from the original does not
    // show in the other. The array stored under "two" is shared, so a change to its contents shows
    // in both.
    auto copy = Utils::copyMap(m);
    EXPECT_EQ(copy->get("two"), Value(shared));  // shallow: the same array
    copy->set("three", Value(3));
    m->remove("one");
    EXPECT_FALSE(m->exists("three"));
    EXPECT_TRUE(copy->exists("one"));
    EXPECT_EQ(Utils::mapCount(nullptr), 0);
}
