// Walks over the whole by-name surface on the running game, as a careless or hostile script would
// take it between game steps: every registered class, held objects of the running room (the
// engine, its scene, the player) among the walk's values. A walk ends in script errors, never a
// crash, a sanitizer report or a leak.
//
// BYNAME_WALK_SEEDS=first-last runs those seeds instead of the few kept here (one walk each, on
// a fresh start of the game, in each of the two walks); BYNAME_WALK_ONLY and BYNAME_WALK_SKIP
// narrow the classes walked by the start of their names (prefixes separated by commas);
// BYNAME_WALK_OPS=n takes n operations in each walk (3000 by default); BYNAME_WALK_TRACE=1 prints
// each operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Closure.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/behavior/TimedTask.h"
#include "engine/core/Engine.h"
#include "physics/dynamics/P2Body.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "tests/play/GameHarness.h"
#include "tests/support/ByNameWalk.h"

namespace {

constexpr int kStartZone = 23;
constexpr int kPlayerType = 1;

/// The seeds of BYNAME_WALK_SEEDS, else the walk's own.
std::pair<uint64_t, uint64_t> seeds(std::pair<uint64_t, uint64_t> kept = {1, 3}) {
    if (const char* range = std::getenv("BYNAME_WALK_SEEDS")) {
        const std::string r = range;
        const size_t dash = r.find('-');
        const uint64_t first = std::stoull(r.substr(0, dash));
        return {first, dash == std::string::npos ? first : std::stoull(r.substr(dash + 1))};
    }
    return kept;
}

int operations() {
    const char* n = std::getenv("BYNAME_WALK_OPS");
    return n ? std::atoi(n) : 3000;
}

using byname::startsWithOneOf;

/// The classes walked: all, or those BYNAME_WALK_ONLY and BYNAME_WALK_SKIP narrow to.
const byname::Surface& walked() {
    static const byname::Surface s = byname::Surface::of(byname::narrowedTo);
    return s;
}

/// The engine's classes among those walked.
const byname::Surface& walkedEngine() {
    static const byname::Surface s = byname::Surface::of([](const core::ClassInfo& c) {
        return c.name.rfind("com.plindex.", 0) == 0 &&
               std::count(walked().classes.begin(), walked().classes.end(), &c) > 0;
    });
    return s;
}

/// A walk over `surface` for each seed (BYNAME_WALK_SEEDS, else `kept`), each on a fresh start of
/// the game in the start room; `hold` gives it the values it starts with.
void walkEachSeed(std::pair<uint64_t, uint64_t> kept, const char* label, const byname::Surface& surface,
                  const std::function<void(play::GameHarness&, byname::Walk<byname::SeededChoices>&)>& hold) {
    const auto [first, last] = seeds(kept);
    for (uint64_t seed = first; seed <= last; ++seed) {
        SCOPED_TRACE(std::string(label) + "seed " + std::to_string(seed));
        if (byname::trace()) std::fprintf(stderr, "== %sseed %llu\n", label, static_cast<unsigned long long>(seed));
        play::GameHarness h(seed);
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.enterScene(kStartZone));
        byname::SeededChoices choices(seed, 1000000);
        byname::Walk<byname::SeededChoices> walk(choices, surface, [&h] { h.step(); });
        hold(h, walk);
        if (::testing::Test::HasFatalFailure()) return;
        walk.run(operations());
    }
}

}  // namespace

TEST(ByNameWalkPlay, WalksOnTheRunningGameEndInScriptErrors) {
    walkEachSeed({1, 3}, "", walked(), [](play::GameHarness& h, byname::Walk<byname::SeededChoices>& walk) {
        std::shared_ptr<plindex::Actor> player = h.actorOfType(kPlayerType);
        ASSERT_TRUE(player);
        // The running game's own objects, where their classes are walked.
        for (core::Value held : {core::Value(h.engine().shared_from_this()), core::Value(player)})
            if (std::count(walked().classes.begin(), walked().classes.end(), held.object()->classInfo()))
                walk.keep(held);
    });
}

// Walks over the engine's classes on the running game, from the engine, the room's player, the
// world and the player's body and fixture: a script reaches the world's bodies, fixtures and
// contacts through them as well. The engine ends after each walk, which is where what a walk did
// to the world (a body destroyed or given other user data by name) is met last.
TEST(ByNameWalkPlay, EngineWalksEndInScriptErrorsAndTheEngineEndsCleanly) {
    using core::Registry;
    walkEachSeed({101, 104}, "engine ", walkedEngine(), [](play::GameHarness& h, byname::Walk<byname::SeededChoices>& walk) {
        std::shared_ptr<plindex::Actor> player = h.actorOfType(kPlayerType);
        ASSERT_TRUE(player && player->body);
        const core::Value world = Registry::get(h.engine(), "world");
        const core::Value body = Registry::call(*player, "getBody", {});
        for (core::Value held : {core::Value(h.engine().shared_from_this()), core::Value(player), world, body,
                                 Registry::call(*body.object(), "getFixtureList", {}),
                                 Registry::call(*world.object(), "getBodyList", {})})
            if (!held.isNull()) walk.keep(held);
    });
}

// Walks over the physics members that take a function (the world's queries and ray casts, a
// body's split, a tree's and a broad phase's walks and report of pairs) and what such a function
// reaches for, on the running room's world: the walk hands them functions that destroy, remove,
// create, merge, split or step from inside the walk calling them. Among the values held are
// boxes and rays over the room, so that the walks meet its fixtures.
TEST(ByNameWalkPlay, FunctionsHandedToThePhysicsWalksEndInScriptErrors) {
    using core::Registry;
    using core::Value;
    static const byname::Surface surface = byname::Surface::of([](const core::ClassInfo& c) {
        return startsWithOneOf(c.name,
                               "physics.dynamics.P2World,physics.dynamics.P2Body,physics.dynamics.P2Fixture,"
                               "physics.collision.P2DynamicTree,physics.collision.IBroadPhase,physics.collision.P2AABB,"
                               "physics.collision.P2RayCastInput,physics.collision.shapes.P2CircleShape,"
                               "physics.collision.shapes.P2PolygonShape,physics.common.math.P2Vec2,"
                               "physics.common.math.P2Transform,physics.dynamics.controllers");
    });
    walkEachSeed({301, 303}, "callbacks ", surface, [](play::GameHarness& h, byname::Walk<byname::SeededChoices>& walk) {
        const Value world = Registry::get(h.engine(), "world");
        const auto make = [](const char* cls, std::vector<Value> args) { return Value(Registry::create(cls, args)); };
        const auto vec = [&](double x, double y) { return make("physics.common.math.P2Vec2", {x, y}); };
        const Value manager = Registry::get(*world.object(), "m_contactManager");
        for (Value held : {world, manager, Registry::get(*manager.object(), "m_broadPhase"),
                           Registry::call(*world.object(), "getBodyList", {}),
                           make("physics.collision.P2AABB", {vec(-1000, -1000), vec(1000, 1000)}),
                           make("physics.collision.P2RayCastInput", {vec(-1000, 20), vec(1000, 20), 1.0}),
                           make("physics.collision.shapes.P2CircleShape", {50.0})})
            if (!held.isNull()) walk.pin(held);
    });
}

// Walks over the physics classes in which worlds made by name end at once while the walk keeps
// what a script may keep past them (broad phases, trees, contact managers, solvers, islands,
// records, methods read as values), and hostile functions write the fields the physics' walks
// read; every world ends with the last of what holds it (the leak checker sees any that does
// not).
TEST(ByNameWalkPlay, WhatOutlivesItsWorldEndsInScriptErrors) {
    using core::Registry;
    using core::Value;
    static const byname::Surface surface =
        byname::Surface::of([](const core::ClassInfo& c) { return c.name.rfind("physics.", 0) == 0; });
    walkEachSeed({401, 403}, "outliving ", surface, [](play::GameHarness& h, byname::Walk<byname::SeededChoices>& walk) {
        const Value world = Registry::get(h.engine(), "world");
        const Value manager = Registry::get(*world.object(), "m_contactManager");
        const auto vec = [](double x, double y) {
            return Value(Registry::create("physics.common.math.P2Vec2", std::vector<Value>{x, y}));
        };
        for (Value held : {world, manager, Registry::get(*manager.object(), "m_broadPhase"),
                           Value(Registry::create("physics.collision.P2AABB", std::vector<Value>{vec(-1000, -1000), vec(1000, 1000)}))})
            if (!held.isNull()) walk.pin(held);
    });
}

// Faults the walks found, cut down to a few calls by name on the running room. Each misuse either
// is refused with a script error or is taken harmlessly; the game then runs on and ends cleanly.
TEST(ByNameWalkPlay, ReplayedFaultsEndInScriptErrorsOrRunOn) {
    using core::Registry;
    using core::Value;
    struct Row {
        const char* name;
        bool refused;
        std::function<void(plindex::Actor& player)> misuse;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Runs `misuse` as while the world steps (its flags written to locked by name), the flags
    // put back however it ends.
    const auto whileTheWorldSteps = [](const std::function<void()>& misuse) {
        const core::Ref<core::Object> world = Registry::get(*plindex::Engine::engine, "world").object();
        const int flags = Registry::get(*world, "m_flags").toInt();
        Registry::set(*world, "m_flags", Value(flags | 2));
        try {
            misuse();
        } catch (...) {
            Registry::set(*world, "m_flags", Value(flags));
            throw;
        }
        Registry::set(*world, "m_flags", Value(flags));
    };
    // Every tile placed in the room's layers, each with its layer.
    const auto placedTiles = [] {
        std::vector<std::pair<core::Ref<plindex::TileLayer>, core::Ref<plindex::Tile>>> out;
        for (const Value& v : plindex::Engine::engine->layerStack.interactiveLayers->items)
            if (auto layer = v.as<plindex::Layer>(); layer && layer->tiles)
                for (int r = 0; r < layer->tiles->numRows; ++r)
                    for (int c = 0; c < layer->tiles->numCols; ++c)
                        if (core::Ref<plindex::Tile> t = layer->tiles->getTileAt(r, c))
                            out.emplace_back(layer->tiles, t);
        return out;
    };
    const Row rows[] = {
        {"the player placed far past the room's left side", false,
         [](plindex::Actor& p) {
             const Value far[] = {-1e300};
             Registry::call(p, "setX", far);
         }},
        {"the player placed at the room's left side at a height of no number", false,
         [nan](plindex::Actor& p) {
             const Value left[] = {0}, none[] = {nan};
             Registry::call(p, "setX", left);
             Registry::call(p, "setY", none);
         }},
        {"the player's offset written null", true,
         [](plindex::Actor& p) { Registry::set(p, "currOffset", Value()); }},
        {"the player's tween position written with another class", true,
         [](plindex::Actor& p) { Registry::set(p, "tweenLoc", Value(core::Array::make())); }},
        {"the player's body made again by name (the old one must not point at the player)", false,
         [](plindex::Actor& p) {
             const Value args[] = {2, true};
             Registry::call(p, "initBody", args);
         }},
        {"the player's behaviours written with a body", true,
         [](plindex::Actor& p) {
             Registry::set(p, "behaviors", core::Value(Registry::create("physics.dynamics.P2BodyDef")));
         }},
        {"the player's behaviours replaced by a new manager (the old scripts must not keep the engine)", false,
         [](plindex::Actor& p) {
             Registry::set(p, "behaviors", core::Value(Registry::create("com.plindex.behavior.BehaviorManager")));
         }},
        {"the player's listener table written null", true,
         [](plindex::Actor& p) { Registry::set(p, "allListeners", Value()); }},
        {"the player's collided list written with a number", true,
         [](plindex::Actor& p) { Registry::set(p, "collidedList", Value(3)); }},
        {"the engine's world replaced by one a script made", true,
         [](plindex::Actor&) {
             const Value gravity[] = {Value(Registry::create("physics.common.math.P2Vec2")), false};
             Registry::set(*plindex::Engine::engine, "world", Value(Registry::create("physics.dynamics.P2World", gravity)));
         }},
        {"a grid of 2^31 rows", true,
         [](plindex::Actor&) {
             const Value args[] = {1, std::numeric_limits<int>::min(), 1, -1, 0, 0};
             Registry::create("com.plindex.models.collision.Grid", args);
         }},
        {"an attribute holding itself (let go at the run's end)", false,
         [](plindex::Actor&) {
             const Value args[] = {1, "a", "a", Value(), "text", Value(), false};
             core::Ref<core::Object> attribute = Registry::create("com.plindex.behavior.Attribute", args);
             Registry::set(*attribute, "value", Value(attribute));
         }},
        {"a background turned repeating by name, then placed", false,
         [](plindex::Actor&) {
             const Value args[] = {Value(), 0, 0, 1, 1, 0, false};
             core::Ref<core::Object> background = Registry::create("com.plindex.models.scene.ScrollingBitmap", args);
             Registry::set(*background, "repeats", Value(true));
             Registry::call(*background, "resetPositions", {});
         }},
        {"a null joint filed in the engine's joint table", true,
         [](plindex::Actor&) {
             const Value none[] = {Value()};
             Registry::call(*plindex::Engine::engine, "addJoint", none);
         }},
        {"the engine's physics made again while the room runs", true,
         [](plindex::Actor&) { Registry::call(*plindex::Engine::engine, "initPhysics", {}); }},
        {"a contact made alone filed on the player", true,
         [](plindex::Actor& p) {
             const Value none[] = {Value()};
             const Value contact = Registry::callStatic("physics.dynamics.contacts.P2PolygonContact", "create", none);
             const Value args[] = {contact};
             Registry::call(p, "addContact", args);
         }},
        {"a move to a position that is no number, swept", false,
         [nan](plindex::Actor& p) {
             const Value args[] = {1, nan, Value(core::Array::make()), true};
             Registry::call(p, "moveActorTo", args);
         }},
        {"a move of 2^31 pixels, swept", false,
         [](plindex::Actor& p) {
             const Value args[] = {0, std::numeric_limits<int>::max(), Value(core::Array::make()), true};
             Registry::call(p, "moveActorBy", args);
         }},
        {"the player's group written as the int maximum, then stepped", false,
         [](plindex::Actor& p) { Registry::set(p, "groupID", Value(std::numeric_limits<int>::max())); }},
        {"the engine's scale written as -1", true,
         [](plindex::Actor&) { Registry::setStatic("com.plindex.Engine", "SCALE", Value(-1)); }},
        {"the tiles drawn from a view corner past the int range", false,
         [](plindex::Actor&) {
             const Value corner[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
             for (const Value& v : plindex::Engine::engine->layerStack.interactiveLayers->items)
                 if (auto layer = v.as<plindex::Layer>(); layer && layer->tiles)
                     Registry::call(*layer->tiles, "draw", corner);
         }},
        {"the view's margins set to the int maximum, then stepped", false,
         [](plindex::Actor&) {
             const int most = std::numeric_limits<int>::max();
             const Value margins[] = {most, most, most, most};
             Registry::call(*plindex::Engine::engine, "setOffscreenTolerance", margins);
         }},
        {"a transition started on the player as its layer, its capture drawn inside what it captures", false,
         [](plindex::Actor& p) {
             Registry::set(*plindex::Engine::engine, "transitionLayer", Value(p.shared_from_this()));
             const Value args[] = {"out", 1, 0};
             core::Ref<core::Object> t = Registry::create("com.plindex.graphics.transitions.RectangleTransition", args);
             Registry::call(*t, "start", {});
         }},
        {"the camera told to follow null", true,
         [](plindex::Actor&) {
             const Value none[] = {Value(), false, false};
             Registry::call(*plindex::Engine::engine, "cameraFollow", none);
         }},
        {"an actor destroyed while the world steps, then removed (its body must not point at it)", false,
         [](plindex::Actor& p) {
             plindex::Engine& e = *plindex::Engine::engine;
             const Value at[] = {Value(p.type), p.realX, p.realY, p.layerID};
             const Value made = Registry::call(e, "createActorOfType", at);
             const core::Ref<core::Object> world = Registry::get(e, "world").object();
             const Value length[] = {0.01, 3, 3};
             Registry::call(*world, "step", length);  // it touches the player
             const int flags = Registry::get(*world, "m_flags").toInt();
             Registry::set(*world, "m_flags", Value(flags | 2));  // as while the world steps
             Registry::call(*made.object(), "destroy", {});
             Registry::set(*world, "m_flags", Value(flags));
             const Value gone[] = {made};
             Registry::call(e, "removeActor", gone);
             e.getRecycledActorsOfType(p.type)->remove(made);  // nothing holds it any more
             if (p.body) p.body->setPosition(p.body->getPosition() + physics::P2Vec2(0, -3));  // the contact ends
         }},
        {"an actor's fixtures given user data that is no actor by name as it meets the player: the step ends in a "
         "script error, and the game runs on once the fixtures are the actor's again",
         false,
         [](plindex::Actor& p) {
             plindex::Engine& e = *plindex::Engine::engine;
             const Value at[] = {Value(p.type), p.realX, p.realY, p.layerID};
             const Value made = Registry::call(e, "createActorOfType", at);
             std::vector<Value> fixtures;
             for (Value f = Registry::call(*Registry::call(*made.object(), "getBody", {}).object(), "getFixtureList", {});
                  !f.isNull(); f = Registry::call(*f.object(), "getNext", {}))
                 fixtures.push_back(f);
             const Value datum[] = {Value(core::StrMap::make())};
             for (const Value& f : fixtures) Registry::call(*f.object(), "SetUserData", datum);
             bool refused = false;
             for (int i = 0; i < 30 && !refused; ++i) {
                 try {
                     e.update(plindex::Engine::STEP_SIZE);  // it touches the player
                 } catch (const core::ScriptError& error) {
                     refused = true;
                     EXPECT_STREQ(error.what(), "Invalid Cast");
                 }
             }
             EXPECT_TRUE(refused);
             const Value owner[] = {made};
             for (const Value& f : fixtures) Registry::call(*f.object(), "SetUserData", owner);
             Registry::call(e, "removeActor", owner);
         }},
        {"a region resized while the world steps", true,
         [whileTheWorldSteps](plindex::Actor&) {
             const Value box[] = {0, 0, 40, 40};
             const Value region = Registry::call(*plindex::Engine::engine, "createBoxRegion", box);
             const Value size[] = {60, 30};
             whileTheWorldSteps([&] { Registry::call(*region.object(), "setRegionSize", size); });
         }},
        {"terrain set back to its size while the world steps", true,
         [whileTheWorldSteps](plindex::Actor&) {
             const Value box[] = {0, 0, 40, 40, 1};
             const Value terrain = Registry::call(*plindex::Engine::engine, "createBoxTerrainRegion", box);
             whileTheWorldSteps([&] { Registry::call(*terrain.object(), "resetSize", {}); });
         }},
        {"the tile sets' IDs written past what a source key holds, then the tiles drawn", false,
         [placedTiles](plindex::Actor&) {
             const auto placed = placedTiles();
             ASSERT_FALSE(placed.empty());
             for (const auto& [layer, tile] : placed) Registry::set(*tile->parent.lock(), "ID", Value(5000));
             const Value corner[] = {0, 0};
             for (const auto& [layer, tile] : placed) Registry::call(*layer, "draw", corner);
         }},
        {"every placed tile advanced by 1e20 milliseconds", false,
         [placedTiles](plindex::Actor&) {
             const Value elapsed[] = {1e20};
             for (const auto& [layer, tile] : placedTiles()) Registry::call(*tile, "update", elapsed);
         }},
        {"the player's width written as 1e300 and its height as no number, then its place read", false,
         [nan](plindex::Actor& p) {
             Registry::set(p, "cacheWidth", Value(1e300));
             Registry::set(p, "cacheHeight", Value(nan));
             Registry::call(p, "getX", {});
             Registry::call(p, "getY", {});
         }},
        {"the player moved 1e300 pixels past the room's left side, then stepped (the game looks for the room there)",
         false,
         [](plindex::Actor& p) {
             const Value far[] = {-1e300};
             Registry::call(p, "setX", far);
         }},
        {"the links a removed controller and a removed edge of the player's body keep, read once the controllers "
         "they name are dropped",
         false,
         [](plindex::Actor& p) {
             const char* kController = "physics.dynamics.controllers.P2Controller";
             const Value world = Registry::get(*plindex::Engine::engine, "world");
             const Value body = Registry::call(p, "getBody", {});
             Value first = Value(Registry::create(kController)), second = Value(Registry::create(kController));
             for (const Value& c : {first, second}) {
                 Registry::call(*c.object(), "addBody", std::vector<Value>{body});
                 Registry::call(*world.object(), "addController", std::vector<Value>{c});
             }
             const Value edge = Registry::get(*body.object(), "m_controllerList");
             Registry::call(*second.object(), "removeBody", std::vector<Value>{body});
             Registry::call(*world.object(), "removeController", std::vector<Value>{second});
             Registry::call(*world.object(), "removeController", std::vector<Value>{first});
             first = Value();
             EXPECT_TRUE(Registry::get(*edge.object(), "nextController").isNull());
             EXPECT_TRUE(Registry::get(*second.object(), "m_next").isNull());
         }},
        {"a controller read through its edge on the player's body once its own handle is gone, then the edge let go",
         false,
         [](plindex::Actor& p) {
             Value controller = Value(Registry::create("physics.dynamics.controllers.P2Controller"));
             Registry::call(*controller.object(), "addBody", std::vector<Value>{Registry::call(p, "getBody", {})});
             Value edge = Registry::get(*controller.object(), "m_bodyList");
             controller = Value();
             const Value again = Registry::get(*edge.object(), "controller");
             edge = Value();
             EXPECT_EQ(Registry::get(*again.object(), "m_bodyCount").toInt(), 1);
         }},
        {"the engine's debug drawer replaced by name (the old one ends), then the room's world drawn", false,
         [](plindex::Actor&) {
             Registry::setStatic("com.plindex.Engine", "debugDrawer",
                                 Value(Registry::create("physics.dynamics.P2DebugDraw")));
             Registry::call(*Registry::get(*plindex::Engine::engine, "world").object(), "drawDebugData", {});
         }},
        {"an actor's body split by name, then the actor removed (the new body names it)", false,
         [](plindex::Actor& p) {
             plindex::Engine& e = *plindex::Engine::engine;
             const Value at[] = {Value(p.type), p.realX, p.realY, p.layerID};
             const Value made = Registry::call(e, "createActorOfType", at);
             const Value keep[] = {Value(core::Closure::make([](std::span<const Value>) { return Value(false); }))};
             Registry::call(*Registry::call(*made.object(), "getBody", {}).object(), "split", keep);
             const Value gone[] = {made};
             Registry::call(e, "removeActor", gone);
             e.getRecycledActorsOfType(p.type)->remove(made);  // nothing holds it any more
         }},
        {"an actor's body held by name through the engine's clean-up, which ends the actor, then read", false,
         [](plindex::Actor& p) {
             plindex::Engine& e = *plindex::Engine::engine;
             const Value at[] = {Value(p.type), p.realX, p.realY, p.layerID};
             Value made = Registry::call(e, "createActorOfType", at);
             const Value body = Registry::call(*made.object(), "getBody", {});
             made = Value();
             Registry::call(e, "cleanup", {});
             Registry::call(*body.object(), "getUserData", {});
             Registry::call(*body.object(), "getDefinition", {});
         }},
        {"the room's broad phase rebalanced 2^31 times (it would never end)", true,
         [](plindex::Actor&) {
             const core::Ref<core::Object> world = Registry::get(*plindex::Engine::engine, "world").object();
             const Value broadPhase = Registry::get(*Registry::get(*world, "m_contactManager").object(), "m_broadPhase");
             const Value most[] = {std::numeric_limits<int>::max()};
             Registry::call(*broadPhase.object(), "rebalance", most);
         }},
        {"the player marked destroyed by name (its scripts must still end with the run)", false,
         [](plindex::Actor& p) { Registry::set(p, "destroyed", Value(true)); }},
        {"a task removed after the engine's clean-up by name", true,
         [](plindex::Actor&) {
             Registry::call(*plindex::Engine::engine, "cleanup", {});
             const Value task[] = {Value(std::make_shared<plindex::TimedTask>(Value(), 1, false, nullptr))};
             Registry::call(*plindex::Engine::engine, "removeTask", task);
         }},
        {"the camera moved after the engine's clean-up by name", true,
         [](plindex::Actor&) {
             Registry::call(*plindex::Engine::engine, "cleanup", {});
             const Value to[] = {10, 10};
             Registry::call(*plindex::Engine::engine, "moveCamera", to);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        play::GameHarness h(1);
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.enterScene(kStartZone));
        std::shared_ptr<plindex::Actor> player = h.actorOfType(kPlayerType);
        ASSERT_TRUE(player);
        if (row.refused)
            EXPECT_THROW(row.misuse(*player), core::ScriptError);
        else
            EXPECT_NO_THROW(row.misuse(*player));
        h.step(30);
    }
}

// A body given a motion or a place that is no number (by an actor's members here; a body's own
// members reach it as well) would sweep it through every contact: the next step stops it.
TEST(ByNameWalkPlay, ABodyGivenNoNumberIsStoppedAtTheNextStep) {
    using core::Registry;
    using core::Value;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    play::GameHarness h(1);
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(kStartZone));
    std::shared_ptr<plindex::Actor> player = h.actorOfType(kPlayerType);
    ASSERT_TRUE(player && player->body);
    const Value noNumber[] = {nan};
    Registry::call(*player, "setXVelocity", noNumber);
    Registry::call(*player, "setLinearDamping", noNumber);
    h.step();
    const physics::P2Body& body = *player->body;
    EXPECT_TRUE(std::isfinite(body.getLinearVelocity().x) && std::isfinite(body.getLinearVelocity().y));
    EXPECT_TRUE(std::isfinite(body.getLinearDamping()));
    EXPECT_TRUE(body.isActive()) << "its place was a number";

    Registry::call(*player, "setX", noNumber);
    h.step(2);
    EXPECT_FALSE(player->body->isActive());
}
