// Cycles through arrays and maps let go at the end of a run: what was made since the mark is
// emptied, so that what only the cycles kept is freed; what came before, and tables kept for the
// program, are left as they are.
#include <gtest/gtest.h>

#include <memory>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/LiveContainers.h"
#include "core/StrMap.h"

using core::Value;

TEST(LiveContainers, CyclesMadeSinceTheMarkAreLetGo) {
    auto before = core::Array::make({Value(1)});
    const uint64_t mark = core::containerMark();

    std::weak_ptr<core::Object> array, map, values, ints;
    {
        auto a = core::Array::make();
        a->push(Value(a));  // itself
        auto m = core::StrMap::make();
        auto v = core::ValueMap::make();
        auto i = core::IntMap::make();
        m->set("next", Value(v));  // a ring of three maps
        v->set(Value(1), Value(i));
        i->table.set(7, Value(m));
        array = a, map = m, values = v, ints = i;
    }
    auto kept = core::StrMap::make();
    kept->set("self", Value(kept));
    kept->keepForProgram();
    ASSERT_FALSE(array.expired());
    ASSERT_FALSE(map.expired());

    core::releaseMadeSince(mark);
    EXPECT_TRUE(array.expired());
    EXPECT_TRUE(map.expired());
    EXPECT_TRUE(values.expired());
    EXPECT_TRUE(ints.expired());
    EXPECT_EQ(before->length(), 1) << "made before the mark";
    EXPECT_EQ(kept->size(), 1u) << "kept for the program";
    kept->remove("self");
}
