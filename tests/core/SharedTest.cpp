// Shared containers: one dynamic array or table is both the C++ storage and what a read by name
// gives, so changes made on either side are seen on the other.
#include <gtest/gtest.h>

#include "core/Registry.h"
#include "core/Shared.h"

using core::Value;

namespace sharedtest {

class Item : public core::Object {
    VOSTRIK_CLASS(Item)
    explicit Item(int n = 0) : n(n) {}
    int n;
};
class SpecialItem : public Item {
    VOSTRIK_CLASS(SpecialItem)
    using Item::Item;
};
class Other : public core::Object {
    VOSTRIK_CLASS(Other)
};

class Box : public core::Object {
    VOSTRIK_CLASS(Box)
    core::ArrayOf<int> counts{1, 2};
    core::ArrayOf<Item> items;
    core::IntMapOf<Item> byKey = core::IntMapOf<Item>::make();
};

VOSTRIK_REGISTER(Item, "test.shared.Item", "") {
    c.field("n", &Item::n);
}
VOSTRIK_REGISTER(SpecialItem, "test.shared.SpecialItem", "test.shared.Item") {}
VOSTRIK_REGISTER(Other, "test.shared.Other", "") {}
VOSTRIK_REGISTER(Box, "test.shared.Box", "") {
    c.constructor<>().field("counts", &Box::counts).field("items", &Box::items).field("byKey", &Box::byKey);
}

}  // namespace sharedtest

using namespace sharedtest;

TEST(Shared, ContainersReadByNameAreTheStorage) {
    auto box = std::make_shared<Box>();
    const Value counts = core::Registry::get(*box, "counts");
    ASSERT_TRUE(counts.array());
    EXPECT_EQ(counts, core::Registry::get(*box, "counts")) << "the same array on every read";

    counts.array()->push(Value(3));  // a script's change ...
    EXPECT_EQ(box->counts, (std::vector<int>{1, 2, 3}));  // ... is what C++ reads
    box->counts.push_back(4);                            // and the other way round
    EXPECT_EQ(counts.array()->get(3), Value(4));

    const Value table = core::Registry::get(*box, "byKey");
    table.as<core::IntMap>()->table.set(5, Value(std::make_shared<Item>(7)));
    ASSERT_TRUE(box->byKey.find(5));
    EXPECT_EQ(box->byKey.find(5)->n, 7);

    // A write by name stores the script's array; a value that is no array leaves an empty one.
    auto mine = core::Array::make({Value(9)});
    core::Registry::set(*box, "counts", Value(mine));
    EXPECT_EQ(core::Registry::get(*box, "counts"), Value(mine));
    core::Registry::set(*box, "counts", Value(12));
    EXPECT_TRUE(box->counts.empty());
}

TEST(Shared, ElementsOfAnotherKindReadByTheValueConventions) {
    Box box;
    auto& a = box.items.shared()->items;
    a = {Value(std::make_shared<Item>(1)), Value(std::make_shared<SpecialItem>(2)), Value(std::make_shared<Other>()),
         Value(3), Value()};
    ASSERT_EQ(box.items.size(), 5u);
    EXPECT_EQ(box.items[0]->n, 1);
    EXPECT_EQ(box.items[1]->n, 2) << "a derived class is still an item";
    EXPECT_EQ(box.items[2], nullptr);
    EXPECT_EQ(box.items[3], nullptr);
    EXPECT_EQ(box.items[4], nullptr);
    EXPECT_EQ(box.items.at(9), nullptr) << "out of range";

    box.counts.shared()->items = {Value("7"), Value(2.9), Value(), Value(true)};
    EXPECT_EQ(box.counts, (std::vector<int>{7, 2, 0, 1}));
    EXPECT_EQ(box.counts.at(-1), 0);

    box.byKey.set(1, std::make_shared<SpecialItem>(4));
    box.byKey.shared()->table.set(2, Value(std::make_shared<Other>()));
    EXPECT_EQ(box.byKey.find(1)->n, 4);
    EXPECT_EQ(box.byKey.find(2), nullptr);
    EXPECT_EQ(box.byKey.find(3), nullptr);
    box.byKey.clear();
    EXPECT_TRUE(box.byKey && box.byKey.empty()) << "emptied in place";
}
