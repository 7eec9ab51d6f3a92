// Every game script class attached by name on the running game, as a script or the game's data may
// reach it: each of its attributes written with the edges of its kind (numbers past the int range,
// infinite, no number, a text that reads as none; booleans; texts empty, long and no number; null;
// actors that are gone; lists and maps holding the edges, nested, or holding gone actors) before
// each of its custom events and blocks is called, and then frames run with every class attached
// and every attribute at an edge. Every class is also made by name before any game runs and its
// events called. Each call and frame ends in a script error or a sound result: the sanitized build
// stops on a float-to-integer conversion out of range, an index out of its container, an integer
// overflow or memory read after it is freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "game/GameScript.h"
#include "tests/play/GameHarness.h"

using core::Registry;
using core::Value;

namespace {

constexpr int kEdgeNumbersStartZone = 23;
constexpr int kEdgeNumbersPlayerType = 1;
/// How often a watching script writes an edge back during one call (a bound, so that a loop of
/// the class that counts an attribute up still ends).
constexpr int kEdgeRewrites = 16;
/// Frames run with every class attached at a row's edges: past the shortest delays the classes
/// schedule (30, 50 and 100 ms, a frame being 10 ms) and the first of their 50 ms repeats.
constexpr int kEdgeFrames = 12;
/// The type of the gone actors (a puff of dust, which nothing looks for).
constexpr int kEdgeNumbersGoneType = 65;

// Each kind's edges end in the one an attribute holds while the others are written: an ordinary 0,
// and the list and the map of every edge.

/// The numbers a script may hand over.
std::vector<Value> edgeNumbers() {
    const double inf = std::numeric_limits<double>::infinity();
    return {Value(std::numeric_limits<double>::quiet_NaN()),
            Value(inf),
            Value(-inf),
            Value(1e300),
            Value(-1e300),
            Value(2147483647),             // the int maximum
            Value(2147483648.0),           // 2^31
            Value(9223372036854774784.0),  // the last double below 2^63
            Value(-1),
            Value("no number"),
            Value(0)};
}

/// A list holding every edge number, as a number and as its text, and texts that read as none.
Value listOfEdges() {
    auto list = core::Array::make();
    for (const Value& v : edgeNumbers()) {
        list->push(v);
        list->push(Value(v.toText()));
    }
    list->push(Value(""));
    return Value(list);
}

/// The lists a script may hand over: of huge numbers, of an empty text, empty, no list, nested
/// (lists and a map in a list), of the gone actors, and of every edge.
std::vector<Value> edgeLists(const std::vector<Value>& goneActors) {
    auto inMap = core::StrMap::make();
    inMap->set("0", listOfEdges());
    auto gone = core::Array::make();
    for (const Value& a : goneActors) gone->push(a);
    return {Value(core::Array::make({Value(1e300), Value(1e300), Value(1e300)})),
            Value(core::Array::make({Value("")})),
            Value(core::Array::make()),
            Value("no list"),
            Value(core::Array::make({listOfEdges(), Value(core::Array::make({listOfEdges()})), Value(inMap)})),
            Value(gone),
            listOfEdges()};
}

/// Booleans, where an attribute holds one.
std::vector<Value> edgeBooleans() {
    return {Value(true), Value(false)};
}

/// Texts, where an attribute holds one (a text, a control's or an animation's name): empty, long
/// (its digits read as a number past every range), and no number.
std::vector<Value> edgeTexts() {
    return {Value(""), Value(std::string(4096, '9')), Value("no number")};
}

/// Actors that are gone, where an attribute holds one: one recycled, one removed from the scene.
std::vector<Value> goneActors() {
    const core::Ref<plindex::ActorType> type = plindex::Script::getActorType(kEdgeNumbersGoneType);
    const core::Ref<plindex::Actor> recycled =
        plindex::Script::createRecycledActor(type, 100, 100, plindex::Script::MIDDLE);
    const core::Ref<plindex::Actor> removed =
        plindex::Script::createRecycledActor(type, 100, 100, plindex::Script::MIDDLE);
    plindex::Script::recycleActor(recycled);
    plindex::Engine::engine->removeActor(removed);
    return {Value(recycled), Value(removed)};
}

/// Maps keyed by the running scene's name (where the game's maps keep a room's entry), holding a
/// list of the edges or one of them, and nested (a map in a map, a list of maps).
std::vector<Value> edgeMaps(const std::string& scene) {
    std::vector<Value> out{Value(core::StrMap::make())};
    for (const Value& v : edgeNumbers()) {
        auto one = core::StrMap::make();
        one->set(scene, v);
        out.emplace_back(one);
    }
    auto inner = core::StrMap::make();
    inner->set(scene, listOfEdges());
    auto nested = core::StrMap::make();
    nested->set(scene, Value(inner));
    nested->set("0", Value(core::Array::make({Value(inner)})));
    out.emplace_back(nested);
    auto edges = core::StrMap::make();
    edges->set(scene, listOfEdges());
    out.emplace_back(edges);
    return out;
}

/// A new copy of a list or map edge (and of the lists it holds), so that what a class does to the
/// list it was handed (cleared, filled) leaves the edge as it is for the next write.
Value freshCopy(const Value& v) {
    if (const core::Array* list = v.array()) {
        auto copy = core::Array::make();
        for (const Value& item : list->items) copy->push(freshCopy(item));
        return Value(copy);
    }
    if (const core::StrMap* map = v.map()) {
        auto copy = core::StrMap::make();
        map->map.forEach([&](const std::string& k, const Value& item) { copy->set(k, freshCopy(item)); });
        return Value(copy);
    }
    return v;
}

/// What a script watching a number attribute (a property-change listener by name) writes back as
/// the class changes it during one call: the edge, at most `left` more times; nothing when
/// `field` is empty.
struct EdgeWatch {
    std::string field;
    Value value;
    int left = 0;
};

/// The custom events and blocks of a class, its own and its statics.
std::vector<const core::Member*> customEventsOf(const core::ClassInfo& cls) {
    std::vector<const core::Member*> out;
    for (const auto* list : {&cls.members, &cls.statics})
        for (const core::Member& m : *list)
            if (m.type == core::Member::Type::Method &&
                (m.name.rfind("_customEvent_", 0) == 0 || m.name.rfind("_customBlock_", 0) == 0))
                out.push_back(&m);
    return out;
}

/// Arguments for a member: `number` for each number, its text for each text, the actor for each
/// object, and otherwise the value itself.
std::vector<Value> edgeArgumentsFor(const core::Member& m, const Value& number, const Value& actor) {
    std::vector<Value> args;
    for (const core::ParamInfo& p : m.params) {
        switch (p.kind) {
            case core::ParamInfo::Kind::Bool:
                args.emplace_back(true);
                break;
            case core::ParamInfo::Kind::Text:
                args.emplace_back(number.toText());
                break;
            case core::ParamInfo::Kind::Object:
                args.push_back(actor);
                break;
            default:
                args.push_back(number);
                break;
        }
    }
    return args;
}

/// Where the sweep's `n`th actor of a room stands: each on a spot of its own, across the room, so
/// that the actors do not all touch one another.
std::pair<double, double> spotOf(int n) {
    return {40.0 + (n % 14) * 40, 40.0 + (n / 14 % 10) * 40};
}

/// A new actor, the room's `n`th, for an actor script of the class: an actor sheet on an actor of
/// its own type ("ActorEvents_143" on type 143), a behaviour on one of the player's type.
Value actorFor(const core::ClassInfo& cls, int n) {
    core::Ref<plindex::ActorType> type;
    if (cls.name.rfind("scripts.ActorEvents_", 0) == 0)
        type = plindex::Script::getActorType(std::stoi(cls.name.substr(cls.name.rfind('_') + 1)));
    if (!type) type = plindex::Script::getActorType(kEdgeNumbersPlayerType);
    const auto [x, y] = spotOf(n);
    return Value(plindex::Script::createRecycledActor(type, x, y, plindex::Script::MIDDLE));
}

/// A script class's behaviour made by name on `parent` and the engine `engine`, and its script
/// made and initialised, as the game data makes one; null when the behaviour could not be made.
core::Ref<core::Object> behaviorOf(const core::ClassInfo& cls, const Value& parent, const Value& engine) {
    const bool actorScript = cls.isA(&plindex::ActorScript::staticClass());
    const Value made[] = {parent,          engine,          Value(-1),
                          Value(cls.name), Value(cls.name), Value(true),
                          Value(true),     Value(),         Value(actorScript ? "actor" : "scene"),
                          Value(false)};
    const core::Ref<core::Object> behavior = Registry::create("com.plindex.behavior.Behavior", made);
    if (behavior) Registry::call(*behavior, "initScript", {});
    return behavior;
}

/// Every game script class registered by name.
std::vector<const core::ClassInfo*> scriptClasses() {
    std::vector<const core::ClassInfo*> out;
    for (const core::ClassInfo* cls : Registry::classes())
        if (cls->name.rfind("scripts.", 0) == 0 && cls->factory && cls->isA(&plindex::Script::staticClass()))
            out.push_back(cls);
    return out;
}

/// Counts the writes and calls by name, and the script errors among them: a script error is a
/// sound end; anything else fails the test.
struct ByNameCount {
    int calls = 0, refused = 0;
    void operator()(const std::function<void()>& f) {
        ++calls;
        try {
            f();
        } catch (const core::ScriptError&) {
            ++refused;
        }
    }
};

}  // namespace

// Every script class made by name before any game runs: its behaviour made with no engine and no
// actor and initialised, then each of its custom events and blocks called, as a script may call
// them. With no engine the game attributes keep nothing: what the class makes and reads back of
// them must be its own to keep.
TEST(ScriptEdgeNumbersPlay, EveryScriptClassMadeByNameBeforeAnyGameTakesItsEvents) {
    ASSERT_FALSE(plindex::Script::engine) << "no game runs";
    Registry::boot();
    // A behaviour finds its script class only when it is given an engine: any object will do.
    const Value noEngine(core::StrMap::make());
    int classes = 0;
    ByNameCount byName;
    for (const core::ClassInfo* cls : scriptClasses()) {
        SCOPED_TRACE(cls->name);
        ++classes;
        core::Ref<core::Object> behavior;
        byName([&] { behavior = behaviorOf(*cls, Value(), noEngine); });
        ASSERT_TRUE(behavior);
        const core::Ref<core::Object> script = Registry::get(*behavior, "script").object();
        ASSERT_TRUE(script);
        for (const core::Member* m : customEventsOf(*cls)) {
            SCOPED_TRACE(m->name);
            const std::vector<Value> args = edgeArgumentsFor(*m, Value(0), Value());
            byName([&] {
                if (m->isStatic)
                    Registry::callStatic(cls->name, m->name, args);
                else
                    Registry::call(*script, m->name, args);
            });
        }
    }
    EXPECT_GT(classes, 100) << "every game script class";
}

// Every game script class attached by name on the running game, as a script or the game's data may
// reach it, one game per edge row: each attribute of a kind the row has an edge for is written with
// it before each of the class's custom events and blocks is called; then every attribute holds its
// row's edge and the game runs a few frames with every class attached, so that updates, drawing,
// collisions and timed tasks read the edges too.
TEST(ScriptEdgeNumbersPlay, EveryScriptClassTakesEdgeValuesInItsAttributesEventsAndFrames) {
    play::GameHarness h(1);
    ASSERT_NO_FATAL_FAILURE(h.start());
    const std::vector<Value> numbers = edgeNumbers(), booleans = edgeBooleans(), texts = edgeTexts();
    const std::vector<const core::ClassInfo*> classes = scriptClasses();
    EXPECT_GT(classes.size(), 100u) << "every game script class";
    ByNameCount byName;
    // As many rows as the kind with the most edges has; each kind's edges in the first rows.
    const int rows = int(std::max({numbers.size(), booleans.size(), texts.size(),
                                   edgeLists(std::vector<Value>(2)).size(), edgeMaps("").size()}));
    for (int row = 0; row <= rows; ++row) {
        const bool nullRow = row == rows;  // the last: null in every attribute
        SCOPED_TRACE(nullRow ? std::string("null row") : "edge row " + std::to_string(row));
        // The room anew; a scene change the last row's events began ends at once.
        for (int i = 0; i < 10 && plindex::Engine::engine->isTransitioning(); ++i) {
            for (const auto& t : {plindex::Engine::engine->leave, plindex::Engine::engine->enter})
                if (t) t->stop();
            h.step();
        }
        ASSERT_TRUE(h.enterScene(kEdgeNumbersStartZone));
        const std::shared_ptr<plindex::Actor> player = h.actorOfType(kEdgeNumbersPlayerType);
        ASSERT_TRUE(player);
        const Value engine(plindex::Engine::engine);
        // The room holds an actor of every type, so that the events find what they look for (the
        // player, buttons, doors, a boss's segments).
        const core::Ref<core::Array> types = plindex::Script::getAllActorTypes();
        int actorsMade = 0;
        for (const Value& type : types->items)
            if (const auto t = type.as<plindex::ActorType>()) {
                const auto [x, y] = spotOf(actorsMade++);
                plindex::Script::createRecycledActor(t, x, y, plindex::Script::MIDDLE);
            }
        const std::vector<Value> actors = goneActors();
        const std::vector<Value> lists = edgeLists(actors), maps = edgeMaps(h.sceneName());
        const auto edgesOf = [&](scripts::AttributeKind kind) -> const std::vector<Value>* {
            switch (kind) {
                case scripts::AttributeKind::Number:
                    return &numbers;
                case scripts::AttributeKind::List:
                    return &lists;
                case scripts::AttributeKind::Map:
                    return &maps;
                case scripts::AttributeKind::Boolean:
                    return &booleans;
                case scripts::AttributeKind::Text:
                case scripts::AttributeKind::Control:
                case scripts::AttributeKind::Animation:
                    return &texts;
                case scripts::AttributeKind::Actor:
                    return &actors;
                default:
                    return nullptr;
            }
        };
        // The row's edge for an attribute of the kind: none when the kind has fewer edges.
        const auto rowEdge = [&](scripts::AttributeKind kind) -> std::optional<Value> {
            if (nullRow) return Value();
            const std::vector<Value>* edges = edgesOf(kind);
            if (!edges || row >= int(edges->size())) return std::nullopt;
            return (*edges)[size_t(row)];
        };

        std::vector<core::Ref<core::Object>> attached;
        for (const core::ClassInfo* cls : classes) {
            SCOPED_TRACE(cls->name);
            const bool actorScript = cls->isA(&plindex::ActorScript::staticClass());
            const Value parent = actorScript ? actorFor(*cls, actorsMade++) : engine;
            ASSERT_FALSE(parent.isNull());
            const core::Ref<core::Object> behavior = behaviorOf(*cls, parent, engine);
            ASSERT_TRUE(behavior);
            attached.push_back(behavior);
            const core::Ref<core::Object> script = Registry::get(*behavior, "script").object();
            ASSERT_TRUE(script && script->classInfo() == cls);
            const Value actor = actorScript ? parent : Value(player);
            const std::span<const scripts::AttributeDecl> attributes = scripts::declaredAttributes(cls);

            // The watcher of each number attribute: it writes the edge back as the class changes
            // the attribute, so that the edge reaches what the class reads right after its own write.
            const auto watch = std::make_shared<EdgeWatch>();
            for (const scripts::AttributeDecl& a : attributes) {
                if (a.kind != scripts::AttributeKind::Number) continue;
                const std::string field = a.internalName;
                core::Object* self = script.get();  // the script holds its watchers
                const Value listener[] = {Value(field), Value(),
                                          Value(core::Closure::make([watch, field, self](std::span<const Value>) {
                                              if (watch->field == field && watch->left-- > 0)
                                                  Registry::set(*self, field, watch->value);
                                              return Value();
                                          }))};
                Registry::call(*script, "addPropertyChangeListener", listener);
            }
            // Writes every attribute: `testing` with `v`; unless `all`, the other numbers, lists and
            // maps with the last of their edges and the actors with the room's player (or the
            // script's own actor), so that the events get past their checks for one; with `all`,
            // each with its row's edge where its kind has one.
            const auto ordinary = [&](scripts::AttributeKind kind) -> std::optional<Value> {
                switch (kind) {
                    case scripts::AttributeKind::Number:
                        return numbers.back();
                    case scripts::AttributeKind::List:
                        return lists.back();
                    case scripts::AttributeKind::Map:
                        return maps.back();
                    case scripts::AttributeKind::Actor:
                        return actor;
                    default:
                        return std::nullopt;
                }
            };
            const auto writeAll = [&](const scripts::AttributeDecl* testing, const Value& v, bool all) {
                for (const scripts::AttributeDecl& a : attributes) {
                    std::optional<Value> edge = &a == testing ? v : all ? rowEdge(a.kind) : std::nullopt;
                    if (!edge) edge = ordinary(a.kind);
                    if (edge) byName([&] { Registry::set(*script, a.internalName, freshCopy(*edge)); });
                }
            };
            // Each custom member once, its numbers `number`; unless `fresh`, the attributes are
            // written first (the events change them).
            const std::vector<const core::Member*> custom = customEventsOf(*cls);
            const auto callEach = [&](const Value& number, bool fresh, const scripts::AttributeDecl* testing,
                                      const Value& v, const EdgeWatch& held) {
                for (const core::Member* m : custom) {
                    if (!fresh) writeAll(testing, v, false);
                    *watch = held;
                    const std::vector<Value> args = edgeArgumentsFor(*m, number, actor);
                    byName([&] {
                        if (m->isStatic)
                            Registry::callStatic(cls->name, m->name, args);
                        else
                            Registry::call(*script, m->name, args);
                    });
                    *watch = EdgeWatch();
                }
            };

            // Fresh, as the game makes it; then at the row's edges.
            if (row == 0) callEach(Value(0), true, nullptr, Value(), {});
            for (const scripts::AttributeDecl& a : attributes) {
                const std::optional<Value> v = rowEdge(a.kind);
                if (!v) continue;
                SCOPED_TRACE(std::string(a.internalName) + " = " + v->toText().substr(0, 40));
                callEach(v->isNumber() ? *v : Value(0), false, &a, *v,
                         a.kind == scripts::AttributeKind::Number
                             ? EdgeWatch{a.internalName, *v, kEdgeRewrites}
                             : EdgeWatch());
            }
            // The custom blocks' own numbers at the row's edge.
            if (!nullRow && row < int(numbers.size())) {
                SCOPED_TRACE("arguments " + numbers[size_t(row)].toText());
                callEach(numbers[size_t(row)], false, nullptr, Value(), {});
            }
            writeAll(nullptr, Value(), true);
        }
        // Every class attached, every attribute at the row's edge: the frames.
        h.step(kEdgeFrames);
        for (const core::Ref<core::Object>& behavior : attached)
            Registry::set(*behavior, "enabled", Value(false));
    }
    EXPECT_GT(byName.calls, 2 * byName.refused) << "most writes and calls are taken";
}

// What the sweep does not reach, each on a fresh start in "Start Zone": a zone map's cell that
// fits a 64-bit integer but whose neighbours' sums would not, with the player far into the room;
// the memory puzzle's count of presses at and past the most a round holds; and a sequence list of
// many empty rounds, which pass one after another.
TEST(ScriptEdgeNumbersPlay, ZoneCellsPressCountsAndEmptyRoundsStayInRange) {
    struct Row {
        const char* name;
        std::function<void(play::GameHarness&)> run;
    };
    const auto attach = [](play::GameHarness& h, const char* name, const char* cls) {
        const std::shared_ptr<plindex::Script> s = h.attachSceneBehavior(name, cls);
        EXPECT_TRUE(s) << cls;
        return s;
    };
    const Row rows[] = {
        {"a zone map cell near 2^63, the player a thousand rooms in",
         [&](play::GameHarness& h) {
             const auto rooms = attach(h, "Game Functions by name", "scripts.Design_6_6_GameFunctions");
             const auto player = h.actorOfType(kEdgeNumbersPlayerType);
             ASSERT_TRUE(rooms && player);
             auto cells = core::StrMap::make();
             cells->set(h.sceneName(),
                        Value(core::Array::make({Value("9223372036854774784-9223372036854774784")})));
             Registry::set(*rooms, "_ZoneMap", Value(cells));
             Registry::set(*rooms, "_Player", Value(player));
             player->setX(700000, true, true);
             player->setY(500000, true, true);
             for (const char* edge :
                  {"_customEvent_checkLeft", "_customEvent_checkRight", "_customEvent_checkDown"})
                 Registry::call(*rooms, edge, {});
             EXPECT_EQ(Registry::get(*rooms, "_Transitioning"), Value(false)) << "no room change";
         }},
        {"a round of 1000 presses, and counts past it refused",
         [&](play::GameHarness& h) {
             const auto simon = attach(h, "Simon Behavior by name", "scripts.Design_86_86_SimonBehavior");
             ASSERT_TRUE(simon);
             Registry::set(*simon, "_ButtonList",
                           Value(core::Array::make({Value(h.actorOfType(kEdgeNumbersPlayerType))})));
             const core::Ref<core::Array> sequences =
                 Registry::get(*simon, "_SequenceList").as<core::Array>();
             ASSERT_TRUE(sequences);
             for (double count : {1001.0, 2147483647.0}) {
                 const Value args[] = {Value(count)};
                 ASSERT_THROW(Registry::call(*simon, "_customBlock_addSequence", args), core::ScriptError)
                     << count;
             }
             EXPECT_EQ(sequences->length(), 0) << "refused before anything changes";
             const Value most[] = {Value(1000)};
             Registry::call(*simon, "_customBlock_addSequence", most);
             ASSERT_EQ(sequences->length(), 1);
             std::string presses = "0";
             for (int i = 1; i < 1000; ++i) presses += ",0";
             EXPECT_EQ(sequences->get(0).toText(), presses);
         }},
        {"a hundred thousand empty rounds, which pass to the solved room",
         [&](play::GameHarness& h) {
             const auto simon = attach(h, "Simon Behavior by name", "scripts.Design_86_86_SimonBehavior");
             ASSERT_TRUE(simon);
             const core::Ref<core::Array> rounds = core::Array::make();
             rounds->items.assign(100000, Value(""));
             Registry::set(*simon, "_SequenceList", Value(rounds));
             Registry::set(*simon, "_Round", Value(1));
             Registry::call(*simon, "_customEvent_startRound", {});
             EXPECT_EQ(Registry::get(*simon, "_Round"), Value(100000));
             const core::StrMap* solved = h.attribute("Simon Map").map();
             ASSERT_TRUE(solved);
             EXPECT_EQ(solved->get(h.sceneName()), Value(1));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        play::GameHarness h(1);
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.enterScene(kEdgeNumbersStartZone));
        row.run(h);
    }
}
