// The records that keep calls by name sound are pruned as scripts write many more of them: what
// each record guards still holds after many prunes (a link still reads back, a hold still keeps
// what its world lives for, a declared hold still shows a way back to its holder, a list still
// is the same array), and what a world that is gone held is let go without a reset.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Native.h"
#include "core/ScriptError.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/P2DynamicTreeBroadPhase.h"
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

// A list read by index, as a script's loop reads `broadPhase.m_moveBuffer[i]`, is handed back as
// it is while nothing runs by name between the reads and the array is as it was; it still reads
// what changed under the loop, by name or through the array's methods (written through, or
// refused, at that read as ever), and what a script wrote straight into the array's items goes
// through before the next call by name, or is refused there, the array taking the list back.
TEST_F(RecordsByNameTest, AListReadByIndexReadsWhatChangedUnderTheLoop) {
    // The native object of entry i (null for none).
    auto entry = [](const Value& list, std::size_t i) -> const void* {
        const std::vector<Value>& items = list.array()->items;
        return i < items.size() && items[i].object() ? nativeOf(items[i]) : nullptr;
    };
    enum Where { kNowhere, kAtTheRead, kAtTheNextCall };
    struct Case {
        const char* name;
        // Between two reads: what changes (the broad phase by name, the held array).
        void (*change)(const Value& broadPhase, const Value& held, const std::vector<Value>& proxies);
        Where refused;
        std::size_t at;      ///< where the change shows in the array read again
        int shown;           ///< the proxy shown there (-1: no object)
        std::size_t length;  ///< the list's length after the next call by name
        int first;           ///< the proxy first in the list then
    };
    const Case cases[] = {
        {"a proxy buffered by name",
         [](const Value& b, const Value&, const std::vector<Value>& p) { byname::call(b, "bufferMove", {p[2]}); },
         kNowhere, 3, 2, 4, 0},
        {"a proxy pushed on the array",
         [](const Value&, const Value& held, const std::vector<Value>& p) { held.array()->push(p[2]); }, kNowhere, 3,
         2, 4, 0},
        {"a number pushed on the array",
         [](const Value&, const Value& held, const std::vector<Value>&) { held.array()->push(Value(7)); }, kAtTheRead,
         0, 0, 3, 0},
        {"a proxy written into the array's items",
         [](const Value&, const Value& held, const std::vector<Value>& p) { held.array()->items[0] = p[2]; },
         kNowhere, 0, 2, 3, 2},
        {"a number written into the array's items",
         [](const Value&, const Value& held, const std::vector<Value>&) { held.array()->items[0] = Value(7); },
         kAtTheNextCall, 0, -1, 3, 0},
    };
    auto refusedIn = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const core::ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("m_moveBuffer"), std::string::npos) << e.what();
            return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value broadPhase = byname::make("physics.collision.P2DynamicTreeBroadPhase");
        const Value box = byname::make("physics.collision.P2AABB");
        byname::set(box, "upperBound", byname::vec(1, 1));
        std::vector<Value> proxies;
        for (int i = 0; i < 3; ++i) proxies.push_back(byname::call(broadPhase, "createProxy", {box, Value(i)}));
        const auto* native = static_cast<const physics::P2DynamicTreeBroadPhase*>(nativeOf(broadPhase));
        const Value held = byname::get(broadPhase, "m_moveBuffer");
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(entry(byname::get(broadPhase, "m_moveBuffer"), i), nativeOf(proxies[i]));
        c.change(broadPhase, held, proxies);
        Value again;
        EXPECT_EQ(refusedIn([&] { again = byname::get(broadPhase, "m_moveBuffer"); }), c.refused == kAtTheRead);
        if (c.refused != kAtTheRead) {
            EXPECT_EQ(again.object(), held.object()) << "the same array";
            EXPECT_EQ(entry(again, c.at), c.shown < 0 ? nullptr : nativeOf(proxies[std::size_t(c.shown)]));
        }
        EXPECT_EQ(refusedIn([&] { byname::call(broadPhase, "getProxyCount"); }), c.refused == kAtTheNextCall);
        EXPECT_EQ(native->m_moveBuffer.size(), c.length) << "the list itself after a call by name";
        EXPECT_EQ(static_cast<const void*>(native->m_moveBuffer.front()), nativeOf(proxies[std::size_t(c.first)]));
        const Value read = byname::get(broadPhase, "m_moveBuffer");
        EXPECT_EQ(read.array()->items.size(), c.length);
        EXPECT_EQ(entry(read, 0), nativeOf(proxies[std::size_t(c.first)]));
    }
}

// A search for a way back sees a hold declared after an earlier search found none: a body of
// world B given a body of world A, whose own user data came to hold a body of B, holds it weakly,
// and both worlds go with the script's last handles.
TEST_F(RecordsByNameTest, AHoldDeclaredAfterASearchIsSeenByTheNext) {
    std::weak_ptr<void> worldA, worldB;
    {
        const Value a = recordsWorld(), b = recordsWorld();
        worldA = keepOf(a);
        worldB = keepOf(b);
        const Value a0 = recordsBody(a), b0 = recordsBody(b), b1 = recordsBody(b);
        std::vector<Value> numbers(200, Value(1));
        byname::call(a0, "setUserData", {byname::list(std::move(numbers))});
        byname::call(b0, "setUserData", {byname::list({a0})});  // A leads nowhere near B
        byname::call(b0, "setUserData", {byname::list({Value(0)})});
        byname::call(a0, "setUserData", {byname::list({b0})});  // now A leads to B
        byname::call(b1, "setUserData", {byname::list({a0})});
    }
    plindex::releasePhysicsHolds();  // what world A held, once it has gone
    EXPECT_TRUE(worldA.expired()) << "the worlds keep each other alive";
    EXPECT_TRUE(worldB.expired()) << "the worlds keep each other alive";
}

// Each search walks what the value given reaches now: a change a script made in place inside an
// array a world already holds (through the array's methods, or straight into its items, which no
// call by name sees) is seen by the next write, as a declared hold is.
TEST_F(RecordsByNameTest, AChangeInPlaceInsideAHeldArrayIsSeenByTheNextSearch) {
    const std::vector<std::pair<const char*, void (*)(core::Array&, const Value&)>> changes = {
        {"pushed", [](core::Array& a, const Value& v) { a.push(v); }},
        {"written into its items", [](core::Array& a, const Value& v) { a.items[0] = v; }},
    };
    for (const auto& change : changes) {
        std::weak_ptr<void> worldA, worldB;
        {
            const Value a = recordsWorld(), b = recordsWorld();
            worldA = keepOf(a);
            worldB = keepOf(b);
            const Value a0 = recordsBody(a), b0 = recordsBody(b), b1 = recordsBody(b);
            const Value held = byname::list(std::vector<Value>(200, Value(1)));
            byname::call(a0, "setUserData", {held});
            byname::call(b0, "setUserData", {byname::list({a0})});  // A leads nowhere near B
            byname::call(b0, "setUserData", {byname::list({Value(0)})});
            change.second(*held.array(), b0);                      // now A leads to B
            byname::call(b1, "setUserData", {byname::list({a0})});
        }
        plindex::releasePhysicsHolds();
        EXPECT_TRUE(worldA.expired()) << change.first << ": the worlds keep each other alive";
        EXPECT_TRUE(worldB.expired()) << change.first << ": the worlds keep each other alive";
    }
}

}  // namespace
