// The records that keep calls by name sound are pruned as scripts write many more of them: what
// each record guards still holds after many prunes (a link still reads back, a hold still keeps
// what its world lives for, a declared hold still shows a way back to its holder, a list still
// is the same array), and what a world that is gone held is let go without a reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Native.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/dynamics/P2World.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/support/ByName.h"

using core::Value;

namespace {

Value recordsWorld() {
    return byname::make("physics.dynamics.P2World", {byname::vec(0, 0), false});
}
Value recordsEdge(double x0, double x1) {
    return byname::make("physics.collision.shapes.P2EdgeShape", {byname::vec(x0, 0), byname::vec(x1, 0)});
}
Value recordsBody(const Value& world) {
    return byname::call(world, "createBody", {byname::make("physics.dynamics.P2BodyDef")});
}
std::weak_ptr<void> keepOf(const Value& handle) {
    return static_cast<core::NativeBox*>(handle.object().get())->keep();
}
const void* nativeOf(const Value& handle) {
    return static_cast<core::NativeBox*>(handle.object().get())->get();
}

class RecordsByNameTest : public enginetest::EngineTest {};

// Links written both ways between thousands of edges that all live: each reads back as the very
// handle it was written with, however many prunes the writes brought.
TEST_F(RecordsByNameTest, LinksAreFoundAfterManyPrunes) {
    constexpr int kEdges = 3000;
    std::vector<Value> edges;
    for (int i = 0; i < kEdges; ++i) edges.push_back(recordsEdge(i, i + 1));
    for (int i = 0; i + 1 < kEdges; ++i) {
        byname::set(edges[i], "m_nextEdge", edges[i + 1]);
        byname::set(edges[i + 1], "m_prevEdge", edges[i]);
        // A linking edge that ends at once: its record is what the prunes drop.
        byname::set(recordsEdge(0, 1), "m_nextEdge", edges[i]);
    }
    int wrong = 0;
    for (int i = 0; i + 1 < kEdges; ++i) {
        wrong += byname::call(edges[i], "getNextEdge").object() != edges[i + 1].object();
        wrong += byname::call(edges[i + 1], "getPrevEdge").object() != edges[i].object();
    }
    EXPECT_EQ(wrong, 0);
}

// What a world holds for scripts lasts while that world lives, through the prunes thousands of
// holds bring; what a world that is gone held is let go by them, without a reset.
TEST_F(RecordsByNameTest, HoldsLastWhileTheirWorldLivesAndGoWithItWithoutAReset) {
    const Value world = recordsWorld();
    const Value body = recordsBody(world);
    std::weak_ptr<core::Object> keptData, goneData;
    {
        auto data = core::Array::make();
        keptData = data;
        byname::set(body, "m_userData", Value(data));
        const Value gone = recordsWorld();
        auto other = core::Array::make();
        goneData = other;
        byname::set(recordsBody(gone), "m_userData", Value(other));
        ASSERT_FALSE(goneData.expired()) << "held while its world lives";
    }
    for (int i = 0; i < 2000; ++i) byname::set(recordsBody(world), "m_userData", Value(core::Array::make()));
    EXPECT_TRUE(goneData.expired()) << "held for a world that is gone";
    ASSERT_FALSE(keptData.expired()) << "held for a world that lives";
    EXPECT_EQ(byname::get(body, "m_userData").object(), keptData.lock());
}

// A reset lets go of everything held for worlds that are gone, also where the world of one hold
// lived on only through another: an island made by name keeps the world of the body it is given,
// so when the island goes, its hold is let go first, which ends the world, whose own holds go too.
TEST_F(RecordsByNameTest, AResetLetsGoOfWhatAWorldKeptOnlyByAnotherHoldHeld) {
    std::weak_ptr<core::Object> data;
    std::weak_ptr<void> world;
    {
        const Value w = recordsWorld();
        world = keepOf(w);
        const Value body = recordsBody(w);
        auto held = core::Array::make();
        data = held;
        byname::set(body, "m_userData", Value(held));
        const Value island = byname::make("physics.dynamics.P2Island");
        byname::call(island, "initialize", {4, 4, 4, Value()});
        byname::call(island, "addBody", {body});
    }
    ASSERT_FALSE(world.expired()) << "the hold of the island that went keeps its world until a prune";
    plindex::releasePhysicsHolds();
    EXPECT_TRUE(world.expired());
    EXPECT_TRUE(data.expired()) << "held for a world that is gone, after a reset";
}

// A hold declared by name (a definition's user data) still shows the way back to its holder after
// thousands of other declarations and rewrites of it: a definition given what leads back to it
// holds it weakly, and goes once the script lets go.
TEST_F(RecordsByNameTest, DeclaredHoldsShowTheWayBackAfterManyPrunes) {
    std::weak_ptr<void> defKept;
    {
        const Value def = byname::make("physics.dynamics.P2FixtureDef");
        defKept = keepOf(def);
        const Value other = byname::make("physics.dynamics.P2BodyDef");
        for (int i = 0; i < 3000; ++i) {
            // Rewrites of the one place, and places of definitions that end at once.
            auto holding = core::Array::make();
            holding->push(i % 2 ? def : Value(i));
            byname::set(other, "userData", Value(holding));
            byname::set(byname::make("physics.dynamics.P2BodyDef"), "userData", Value(core::Array::make()));
        }
        byname::set(def, "userData", other);
        EXPECT_EQ(byname::get(def, "userData").object(), other.object());
    }
    EXPECT_TRUE(defKept.expired()) << "the definition keeps itself alive through the other's array";
}

// A part of a world's machinery handed out by pointer keeps its own world, found by its address
// among hundreds kept for handles, with records of worlds that have ended among them.
TEST_F(RecordsByNameTest, AWorldsMachineryKeepsItsOwnWorldAmongMany) {
    auto worldOf = [](const Value& handle) {
        return static_cast<physics::P2World*>(static_cast<core::NativeBox*>(handle.object().get())->get());
    };
    std::vector<std::weak_ptr<void>> worlds;
    std::vector<Value> parts;
    {
        std::vector<Value> made;
        for (int i = 0; i < 300; ++i) made.push_back(recordsWorld());
        for (const Value& w : made) worlds.push_back(keepOf(w));
        for (int i = 0; i < 300; i += 3) made[i] = Value();
        for (int i = 0; i < 50; ++i) recordsWorld();  // made into the memory of those gone, and gone
        parts.push_back(core::box(&worldOf(made[151])->m_island));
        parts.push_back(core::box(&worldOf(made[299])->m_contactSolver));
    }
    for (int i = 0; i < 300; ++i) EXPECT_EQ(worlds[i].expired(), i != 151 && i != 299) << "world " << i;
}

// A list a script holds is the same array at every read and writes through, however many lists
// of worlds that are gone were read and pruned after it.
TEST_F(RecordsByNameTest, AListHeldIsTheSameArrayAfterManyOthersGo) {
    const Value world = recordsWorld();
    const Value stack = byname::get(world, "s_stack");
    ASSERT_TRUE(stack.isArray());
    for (int i = 0; i < 500; ++i) byname::get(recordsWorld(), "s_stack");
    const Value body = recordsBody(world);
    stack.array()->push(body);
    const Value again = byname::get(world, "s_stack");
    EXPECT_EQ(again.object(), stack.object());
    ASSERT_EQ(again.array()->items.size(), 1u) << "written through (a refused write takes the list back)";
    EXPECT_EQ(nativeOf(again.array()->items[0]), nativeOf(body));
}

}  // namespace
