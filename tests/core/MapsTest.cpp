/*
 * Checks the insertion-ordered tables: a string-keyed map, the ordered map under it, and an
 * integer table that may hold several entries under one key. The tests fill a table, remove
 * entries in between or during a walk, then compare what is left with the order of insertion.
 * Walks here change the table from inside their own callback, so visiting has to go on past a
 * removed entry and reach entries added late.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/IntMap.h"
#include "core/StrMap.h"

using core::Value;

TEST(StrMap, IteratesInInsertionOrderAndSurvivesRemovalDuringWalk) {
    core::StrMap m;
    for (const char* k : {"zeta", "alpha", "mid"}) m.set(k, Value(k));
    m.set("alpha", 1);  // replacing keeps the position
    std::vector<std::string> seen;
    m.map.forEach([&](const std::string& k, const Value&) {
        seen.push_back(k);
        if (k == "zeta") m.remove("zeta");
        if (k == "alpha") m.set("late", 2);  // added during the walk: visited too
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"zeta", "alpha", "mid", "late"}));
    EXPECT_FALSE(m.exists("zeta"));
    EXPECT_EQ(m.get("alpha"), Value(1));
    EXPECT_TRUE(m.get("nothing").isNull());
    EXPECT_EQ(m.toString(), "{alpha => 1, mid => mid, late => 2}");
}

// Removing the even numbers leaves 50 odd ones, so index 49 holds 99; the ten added afterwards
// bring the size to 60 and end at 109.
TEST(StrMap, ManyRemovalsCompactWithoutLosingOrder) {
    core::OrderedMap<std::string, int> m;
    for (int i = 0; i < 100; ++i) m.set(std::to_string(i), i);
    for (int i = 0; i < 100; i += 2) m.remove(std::to_string(i));
    for (int i = 100; i < 110; ++i) m.set(std::to_string(i), i);
    auto vals = m.values();
    ASSERT_EQ(vals.size(), 60u);
    EXPECT_EQ(vals.front(), 1);
    EXPECT_EQ(vals[49], 99);
    EXPECT_EQ(vals.back(), 109);
    EXPECT_EQ(*m.find("55"), 55);
}

TEST(IntTable, SeveralEntriesUnderOneKey) {
    core::IntTable<Value> t;
    t.set(7, "first");
    t.set(7, "second");
    t.set(3, "other");
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(t.get(7), Value("first"));
    EXPECT_TRUE(t.remove(7));  // exactly one
    EXPECT_EQ(t.get(7), Value("second"));
    EXPECT_TRUE(t.remove(7));
    EXPECT_FALSE(t.exists(7));
    EXPECT_FALSE(t.remove(7));
    EXPECT_EQ(t.keys(), std::vector<int32_t>{3});
}

// The 40 starting entries and the one stored while key 39 is visited make 41 visits, and each
// visit removes its own entry, so nothing remains.
TEST(IntTable, WalkGoesOnWhenTheVisitedEntryIsRemoved) {
    core::IntTable<int> t;
    for (int i = 0; i < 40; ++i) t.set(i, i);
    std::vector<int> seen;
    t.forEach([&](int32_t k, int v) {
        seen.push_back(v);
        t.remove(k);
        if (k == 39) t.set(100, 100);
    });
    EXPECT_EQ(seen.size(), 41u);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(t.size(), 0u);
    EXPECT_TRUE(t.empty());
}

TEST(IntTable, KeysComingAndGoingAgreeWithAPlainListOfEntries) {
    // A seeded mix of stores and removals over a few keys, so keys are removed, come back, share
    // entries and outlive compactions and index rebuilds; checked against a list in insertion order.
    core::IntTable<int> t;
    std::vector<std::pair<int32_t, int>> model;
    uint32_t seed = 12345;
    // Steps the generator and returns its bits 16 to 30, so 0 to 32767. Unsigned arithmetic wraps,
    // so each run sees the same sequence.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int i = 0; i < 20000; ++i) {
        // Keys run from -5 to 34, so negative ones are covered too.
        const int32_t k = int32_t(next() % 40) - 5;
        if (next() % 5 < 3) {
            t.set(k, i);
            model.emplace_back(k, i);
        } else {
            auto it = std::find_if(model.begin(), model.end(), [k](auto& e) { return e.first == k; });
            const bool held = it != model.end();
            ASSERT_EQ(t.remove(k), held);
            if (held) model.erase(it);
        }
        // After a removal, the next older entry under the key, if there is one, must answer.
        auto first = std::find_if(model.begin(), model.end(), [k](auto& e) { return e.first == k; });
        ASSERT_EQ(t.exists(k), first != model.end());
        if (first != model.end()) {
            ASSERT_EQ(*t.find(k), first->second);
        }
    }
    ASSERT_EQ(t.size(), model.size());
    std::vector<std::pair<int32_t, int>> walked;
    t.forEach([&](int32_t k, int v) { walked.emplace_back(k, v); });
    EXPECT_EQ(walked, model);
}
