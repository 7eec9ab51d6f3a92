// Fields the engine trusts, written by name: an ID the engine files a joint, region or terrain
// region under follows into its table or is refused, within the range actor IDs keep; a physics
// mode is one the engine knows; the pixels per physics unit are a finite number above 0; a list of
// frames keeps to the engine's cap and takes a skip that is a number; an animation keeps to the
// frames a sprite file may declare.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "engine/behavior/Script.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/Terrain.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/actor/ActorFixture.h"

using core::Registry;
using core::Value;

namespace {

class TrustedFields : public actortest::ActorTest {
protected:
    /// The error text of a call; empty when it answers.
    static std::string refusalOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    Value body(const core::Ref<plindex::Actor>& a) { return Registry::call(*a, "getBody", {}); }
    Value engineCall(const char* name, std::vector<Value> args) { return Registry::call(*engine, name, args); }
    int jointCount() { return engine->physicsBridge.world->getJointCount(); }
};

}  // namespace

// Joints A (ID 0) and B (ID 1): A's ID written by name moves its entry or is refused; the
// engine's destroyJoint then takes out A's own entry, and B keeps its own.
TEST_F(TrustedFields, AJointsIdWrittenByNameFollowsTheEnginesTable) {
    struct Case {
        Value written;
        const char* refusal;  ///< empty: taken
        int filedAt;          ///< where A is filed after the write
    };
    const Case cases[] = {
        {Value(1), "P2DistanceJoint.ID: another joint of the scene has the ID 1", 0},
        {Value(INT_MAX), "P2DistanceJoint.ID: a joint of the scene has an ID of at most 1073741824, not 2147483647", 0},
        {Value(4294967297.0), "P2DistanceJoint.ID: another joint of the scene has the ID 1", 0},  // its low 32 bits
        {Value(7), "", 7},
        {Value(-3), "", -3},
    };
    auto one = spawn(0, 100, 50), two = spawn(0, 200, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toText());
        const Value a = engineCall("createStickJoint", {body(one), body(two)});
        const Value b = engineCall("createStickJoint", {body(one), body(two)});
        ASSERT_EQ(Registry::get(*a.object(), "ID").toInt(), 0);
        ASSERT_EQ(Registry::get(*b.object(), "ID").toInt(), 1);

        EXPECT_EQ(refusalOf([&] { Registry::set(*a.object(), "ID", c.written); }), c.refusal);
        EXPECT_EQ(Registry::get(*a.object(), "ID").toInt(), c.filedAt);
        EXPECT_EQ(engineCall("getJoint", {c.filedAt}), a);
        EXPECT_EQ(engineCall("getJoint", {1}), b);
        if (c.filedAt != 0) {
            EXPECT_TRUE(engineCall("getJoint", {0}).isNull()) << "the old entry went with it";
        }

        engineCall("destroyJoint", {a});
        EXPECT_TRUE(engineCall("getJoint", {c.filedAt}).isNull()) << "the ended joint answers nothing";
        EXPECT_EQ(engineCall("getJoint", {1}), b) << "the other joint keeps its entry";
        EXPECT_EQ(jointCount(), 1);
        engineCall("destroyJoint", {b});
    }
}

// A new joint's ID counts on from the highest one filed: a joint can be given one up to the
// highest an actor holds, and one past it is refused before the joint is made.
TEST_F(TrustedFields, JointIdsKeepToTheHighestAnActorHolds) {
    auto one = spawn(0, 100, 50), two = spawn(0, 200, 50);
    const int highest = plindex::ActorTables::kHighestID;
    EXPECT_EQ(refusalOf([&] { engineCall("createStickJoint", {body(one), body(two), INT_MAX}); }),
              "Engine.createStickJoint: a joint of the scene has an ID of at most 1073741824, not 2147483647");
    EXPECT_EQ(refusalOf([&] { engineCall("createHingeJoint", {body(one), Value(), Value(), highest + 1}); }),
              "Engine.createHingeJoint: a joint of the scene has an ID of at most 1073741824, not 1073741825");
    EXPECT_EQ(jointCount(), 0) << "nothing was made";

    const Value top = engineCall("createStickJoint", {body(one), body(two), highest});
    EXPECT_EQ(Registry::get(*top.object(), "ID").toInt(), highest);
    const Value next = engineCall("createStickJoint", {body(one), body(two)});
    EXPECT_EQ(Registry::get(*next.object(), "ID").toInt(), highest + 1) << "a new one, counted on from it";

    // One a script files in the table itself at the last int is not counted on from: no second
    // joint goes under one ID.
    const Value kept = engineCall("createStickJoint", {body(one), body(two)});
    engine->jointTable.joints->table.remove(Registry::get(*kept.object(), "ID").toInt());
    Registry::set(*kept.object(), "ID", Value(INT_MAX));
    engine->jointTable.joints->table.set(9, kept);
    const int made = jointCount();
    EXPECT_EQ(refusalOf([&] { engineCall("createStickJoint", {body(one), body(two)}); }),
              "Engine.createStickJoint: no joint ID is left above 2147483647, the highest filed");
    EXPECT_EQ(jointCount(), made) << "refused before the joint is made";
}

// Regions and terrain regions keep the ID limit of actors, so that the next ID counted on from
// the highest is a new one.
TEST_F(TrustedFields, RegionAndTerrainIdsKeepTheHighestAnActorHolds) {
    struct Case {
        const char* what;
        std::function<core::Ref<plindex::Actor>()> make;
        const char* refusal;
    };
    const Case cases[] = {
        {"region", [&] { return engine->createBoxRegion(0, 0, 20, 20); },
         "Region.ID: a region of the scene has an ID of at most 1073741824, not 2147483647"},
        {"terrain region", [&] { return engine->createBoxTerrainRegion(0, 0, 20, 20); },
         "Terrain.ID: a terrain region of the scene has an ID of at most 1073741824, not 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const core::Ref<plindex::Actor> first = c.make();
        EXPECT_EQ(refusalOf([&] { Registry::set(*first, "ID", Value(INT_MAX)); }), c.refusal);
        EXPECT_EQ(first->ID, 0);
        Registry::set(*first, "ID", Value(plindex::ActorTables::kHighestID));
        EXPECT_EQ(c.make()->ID, plindex::ActorTables::kHighestID + 1) << "a new one, counted on from it";
    }

    // One a script made with a higher ID is not filed.
    auto loose = std::make_shared<plindex::Region>(0, 0, plindex::ShapeList{}, nullptr);
    loose->ID = INT_MAX;
    EXPECT_EQ(refusalOf([&] { engineCall("addRegion", {Value(loose)}); }),
              "Engine.addRegion: a region of the scene has an ID of at most 1073741824, not 2147483647");
    EXPECT_FALSE(engine->regions->exists(INT_MAX));
}

// Counts and IDs the engine's code walks, sizes or names things by, each refused by name outside
// its rule and left as it was: a count of the entries of a list in use stays within the list, the
// channels the engine makes and walks keep to its cap, a tile layer's rows to the rows it holds,
// and a layer or resource the running game names by its ID keeps it.
TEST_F(TrustedFields, CountsAndIdsTheEngineTrustsKeepToTheirRule) {
    const core::Ref<plindex::TileLayer> tiles = std::make_shared<plindex::TileLayer>(1, 0, nullptr, 0, 2);
    struct Case {
        const char* what;
        std::function<Value()> read;
        std::function<void(const Value&)> write;
        Value written;
        const char* refusal;
    };
    auto statics = [](const char* cls, const char* name) {
        return std::make_pair([cls, name] { return Registry::getStatic(cls, name); },
                              [cls, name](const Value& v) { Registry::setStatic(cls, name, v); });
    };
    auto field = [](core::Ref<core::Object> o, const char* name) {
        return std::make_pair([o, name] { return Registry::get(*o, name); },
                              [o, name](const Value& v) { Registry::set(*o, name, v); });
    };
    const auto presses = statics("com.plindex.Input", "_pressNum"), releases = statics("com.plindex.Input", "_releaseNum");
    const auto channels = statics("com.plindex.behavior.Script", "CHANNELS");
    const auto rows = field(tiles, "numRows"), layerID = field(layer, "ID");
    const Case cases[] = {
        {"a press count past its list", presses.first, presses.second, Value(INT_MAX),
         "Input._pressNum: takes a number from 0 to 0, not 2147483647"},
        {"a release count below 0", releases.first, releases.second, Value(-1),
         "Input._releaseNum: takes a number from 0 to 0, not -1"},
        {"channels past the cap", channels.first, channels.second, Value(INT_MAX),
         "Script.CHANNELS: takes a number from 0 to 4194304, not 2147483647"},
        {"a tile layer's rows past those it holds", rows.first, rows.second, Value(INT_MAX),
         "TileLayer.numRows: 2147483647 is negative or more than the layer's cells hold"},
        {"the scene's layer's ID", layerID.first, layerID.second, Value(3),
         "Layer.ID: a layer of the scene keeps its ID 7: the scene's tables and its actors name it by it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value before = c.read();
        EXPECT_EQ(refusalOf([&] { c.write(c.written); }), c.refusal);
        EXPECT_EQ(c.read(), before);
    }
    // Within their rules they are written as ever.
    Registry::setStatic("com.plindex.behavior.Script", "CHANNELS", Value(16));
    EXPECT_EQ(plindex::Script::CHANNELS, 16);
    Registry::set(*tiles, "numRows", Value(1));
    EXPECT_EQ(tiles->numRows, 1);
    auto loose = std::make_shared<plindex::Layer>(30, "Loose", 0, 1, 1, 1, "normal", nullptr);
    Registry::set(*loose, "ID", Value(31));
    EXPECT_EQ(loose->ID, 31) << "a layer the scene does not hold";
    EXPECT_EQ(refusalOf([&] { engineCall("insertLayer", {Value(loose), 0}); }), "") << "and it goes in under that ID";
    EXPECT_EQ(engine->layerStack.layers->get(31), loose);
    auto far = std::make_shared<plindex::Layer>(33, "Far", 0, 1, 1, 1, "normal", nullptr);
    Registry::set(*far, "ID", Value(INT_MAX));
    EXPECT_EQ(refusalOf([&] { engineCall("insertLayer", {Value(far), 0}); }),
              "Engine.insertLayer: a layer of the scene has an ID of at most 1073741824, not 2147483647")
        << "the next layer ID counts on from the highest";
}

// An animation has at most the frames a sprite file may declare (65535): an actor makes a tile for
// each, so 2^31 of them exhausted memory. Written into a sprite's animation, given to one made by
// name, or to an actor's addAnim by name, more is refused before anything changes.
TEST_F(TrustedFields, AnAnimationHasNoMoreFramesThanTheReadersAllow) {
    const core::Ref<plindex::Animation> walk = sprite->animations.get(1);
    EXPECT_EQ(refusalOf([&] { Registry::set(*walk, "frameCount", Value(INT_MAX)); }),
              "Animation.frameCount: takes a number from -2147483648 to 65535, not 2147483647");
    EXPECT_EQ(walk->frameCount, 2);
    Registry::set(*walk, "frameCount", Value(-1));
    EXPECT_EQ(walk->frameCount, -1) << "a count of none is written as ever";
    Registry::set(*walk, "frameCount", Value(2));

    auto durations = core::Array::make();
    durations->push(Value(100));
    const auto made = [&](int frames) {
        return Registry::create("com.plindex.models.actor.Animation",
                                std::vector<Value>{3, std::string("big"), actortest::kSpriteID, Value(), Value(), true, false, 16, 16,
                                                   0.0, 0.0, Value(durations), frames, 1, 1, 0});
    };
    EXPECT_NE(refusalOf([&] { made(65536); }).find("an animation has at most 65535 frames, not 65536"),
              std::string::npos);
    EXPECT_EQ(Registry::get(*made(65535), "frameCount").toInt(), 65535);

    auto actor = spawn(1);
    const auto addAnim = [&](int frames) {
        Registry::call(*actor, "addAnim",
                       std::vector<Value>{3, std::string("big"), Value(std::make_shared<platform::BitmapData>(4, 4)), frames,
                                          4, 4, 1, 1, 0.0, 0.0, Value(durations), true, Value(core::IntMap::make())});
    };
    EXPECT_EQ(refusalOf([&] { addAnim(INT_MAX); }), "Actor.addAnim: an animation has at most 65535 frames, not 2147483647");
    EXPECT_FALSE(actor->animationMap->exists("big"));
    EXPECT_FALSE(actor->shapeMap->exists("big"));
    addAnim(1);
    EXPECT_TRUE(actor->animationMap->exists("big"));
}

// An actor type's ID is the game data's to file it by: one whose written ID names another type
// makes no actor of that other type.
TEST_F(TrustedFields, AnActorIsOfTheTypeItIsMadeOf) {
    Registry::set(*type(0), "ID", Value(actortest::kTypeOfMode[1]));
    EXPECT_EQ(refusalOf([&] { engine->createActorOfType(type(0), 100, 50, actortest::kLayerID); }),
              "Actor type Mode0: its ID 11 names another actor type of the game");
    Registry::set(*type(0), "ID", Value(actortest::kTypeOfMode[0]));
    EXPECT_EQ(spawn(0)->type, type(0));
}

// The physics mode an actor or an actor type takes by name is one the engine knows: 0 a body, 1
// simple collision, 2 neither. (At 7 the locked world's check of mode 0 was skipped while the move
// still went to the body, which the locked physics dropped.)
TEST_F(TrustedFields, APhysicsModeIsOneTheEngineKnows) {
    auto actor = spawn(0);
    const core::Ref<plindex::ActorType> t = type(1);
    struct Case {
        std::function<void()> write;
        const char* refusal;
    };
    const Case cases[] = {
        {[&] { Registry::set(*actor, "physicsMode", Value(7)); }, "Actor.physicsMode: takes a number from 0 to 2, not 7"},
        {[&] { Registry::set(*actor, "physicsMode", Value(-1)); }, "Actor.physicsMode: takes a number from 0 to 2, not -1"},
        {[&] { Registry::set(*t, "physicsMode", Value(3)); }, "ActorType.physicsMode: takes a number from 0 to 2, not 3"},
        {[&] { Registry::create("com.plindex.models.Actor", std::vector<Value>{Value(), 1, 0, 0, 0, 0, 32, 32, Value(), Value(), Value(), Value(), false, false, false, false, Value(), 0, true, false, 7}); },
         "Actor.constructor: physicsMode takes a number from 0 to 2, not 7"},
        {[&] { Registry::create("com.plindex.models.actor.ActorType", std::vector<Value>{99, -1, "T", 0, actortest::kSpriteID, Value(), Value(), 5, true, true, false}); },
         "ActorType.constructor: physicsMode takes a number from 0 to 2, not 5"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusalOf(c.write), c.refusal);
    EXPECT_EQ(actor->physicsMode, 0);
    EXPECT_EQ(t->physicsMode, 1);
    Registry::set(*actor, "physicsMode", Value(2));
    EXPECT_EQ(actor->physicsMode, 2) << "the modes the engine knows are taken";
}

// Every place and size the engine hands the physics is divided by the pixels per physics unit:
// by name it is a finite number above 0 (at 0 the next actor ended in the physics' assertion).
TEST_F(TrustedFields, ThePixelsPerPhysicsUnitAreAFiniteNumberAboveZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (double written : {0.0, -1.0, -10.0, nan, inf, 1e300}) {
        SCOPED_TRACE(written);
        EXPECT_NE(refusalOf([&] { Registry::setStatic("com.plindex.Engine", "physicsScale", Value(written)); }), "");
        EXPECT_EQ(plindex::Engine::physicsScale, 10.0);
    }
    EXPECT_EQ(refusalOf([&] { Registry::setStatic("com.plindex.Engine", "physicsScale", Value(0.0)); }),
              "Engine.physicsScale: takes a number from 0.001 to 1000000, not 0");
    double placed = 0;  // in pixels, at the first scale
    for (double taken : {10.0, 0.001, 1e6}) {
        SCOPED_TRACE(taken);
        Registry::setStatic("com.plindex.Engine", "physicsScale", Value(taken));
        const auto made = spawn(0, 100, 50);
        ASSERT_TRUE(made && made->body);
        if (taken == 10.0) placed = made->body->getPosition().x * taken;
        EXPECT_NEAR(made->body->getPosition().x * taken, placed, 1e-6) << "the same place in pixels";
        step();
    }
}

// A list of frames is refused before anything is built when it would pass the engine's cap (the
// most cells a grid has) or when its skip is no number; within them it counts as ever.
TEST_F(TrustedFields, FramesKeepToTheEnginesCapAndTakeASkipThatIsANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    auto frames = [](Value from, Value to, Value skip) {
        return Registry::callStatic("com.plindex.utils.Utils", "frames", std::vector<Value>{from, to, skip});
    };
    struct Case {
        Value from, to, skip;
        const char* refusal;
    };
    const Case cases[] = {
        {Value(-19), Value(INT_MIN), Value(inf), "Utils.frames: a skip is a number, not Infinity"},
        {Value(-19), Value(INT_MIN), Value(nan), "Utils.frames: a skip is a number, not NaN"},
        {Value(-1e9), Value(23), Value(1.25), "Utils.frames: a list of at most 4194304 frames, not 500000012"},
        {Value(INT_MIN), Value(INT_MAX), Value(0), "Utils.frames: a list of at most 4194304 frames, not 4294967296"},
        {Value(0), Value(4194304), Value(0), "Utils.frames: a list of at most 4194304 frames, not 4194305"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_EQ(refusalOf([&] { frames(c.from, c.to, c.skip); }), c.refusal);
    }
    auto ints = [](const Value& list) {
        std::vector<int> out;
        for (const Value& v : list.array()->items) out.push_back(v.toInt());
        return out;
    };
    EXPECT_EQ(ints(frames(1, 10, 2)), (std::vector<int>{1, 4, 7, 10}));
    EXPECT_EQ(ints(frames(4, 0, 1)), (std::vector<int>{4, 2, 0}));
    EXPECT_EQ(ints(frames(INT_MIN, INT_MAX, 2147483646)), (std::vector<int>{INT_MIN, -1, 2147483646}));
}
