// Cycles through arrays and maps let go at the end of a run: what was made since the mark is
// emptied, so that what only the cycles kept is freed; what came before, and tables kept for the
// program, are left as they are. So are cycles through the fields of objects scripts filled by
// name.
#include <gtest/gtest.h>

#include <memory>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/LiveContainers.h"
#include "core/Registry.h"
#include "core/StrMap.h"

using core::Registry;
using core::Value;

namespace heldtest {
/// A node a script links to others through an open field and a typed one.
class Node : public core::Object {
    VOSTRIK_CLASS(Node)
    Node() = default;
    explicit Node(Value next) : next(std::move(next)) {}
    Value next;
    core::Ref<Node> partner;
};
VOSTRIK_REGISTER(Node, "test.held.Node", "") {
    c.constructor<Value>().field("next", &Node::next).field("partner", &Node::partner);
}
}  // namespace heldtest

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

TEST(LiveContainers, CyclesThroughFieldsFilledByNameAreLetGo) {
    auto before = std::make_shared<heldtest::Node>();  // made and filled in C++ before the mark
    before->partner = before;
    const uint64_t mark = core::containerMark();

    std::weak_ptr<core::Object> self, written, ringA, ringB, filledInCpp;
    {
        const Value none[] = {Value()};
        auto a = Registry::create("test.held.Node", none);
        Registry::set(*a, "next", Value(a));  // itself
        self = a;

        auto b = std::make_shared<heldtest::Node>();  // made in C++, written by name
        Registry::set(*b, "partner", Value(b));
        written = b;

        const Value toB[] = {Value(std::make_shared<heldtest::Node>())};
        auto c = Registry::create("test.held.Node", toB);  // handed its partner when made
        Registry::set(*toB[0].object(), "next", Value(c));
        ringA = c, ringB = toB[0].object();

        auto d = std::make_shared<heldtest::Node>();
        d->partner = d;  // game code's own link, never by name
        filledInCpp = d;
    }
    ASSERT_FALSE(self.expired());
    ASSERT_FALSE(ringB.expired());

    core::releaseMadeSince(mark);
    EXPECT_TRUE(self.expired());
    EXPECT_TRUE(written.expired());
    EXPECT_TRUE(ringA.expired());
    EXPECT_TRUE(ringB.expired());
    EXPECT_FALSE(filledInCpp.expired()) << "not filled by name";
    EXPECT_EQ(before->partner, before) << "made and filled before the mark";
    std::static_pointer_cast<heldtest::Node>(filledInCpp.lock())->partner.reset();
    before->partner.reset();
}
