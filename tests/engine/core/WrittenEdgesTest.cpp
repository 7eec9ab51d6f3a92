// Every registered writable number field of every engine and physics class, written by name at
// each edge of an int and of a double, with a boolean, and just past each range a field declares,
// on a running engine (a scene with its world, actors of the three physics modes, a region, a
// terrain region, the engine's joints, joints and contacts of every kind made by name): for each
// class and each edge, every such field of the class's object (one of the running engine's where a
// script reaches one, from the engine, what it files by ID, the world's contacts or what the
// engine's classes hold in statics, else one made by name) and every such static is written, then
// the class's operations are called by name with ordinary arguments, a
// few frames run, and the engine makes more of each thing it files by ID (an actor, regions,
// terrain regions, joints, each counted on from the highest ID in use). Each round ends in script
// errors or in sound results: no sanitizer report, no other exception, no assertion of the physics
// met through the engine's frames or its making of things, the engine's tables by ID filing each
// object under its own ID once, and an engine that ends cleanly. A class with fields a script
// writes whose objects the sweep does not reach is named, unless listed with the reason.
//
// BYNAME_WALK_ONLY and BYNAME_WALK_SKIP narrow the classes swept by the start of their names
// (prefixes separated by commas); BYNAME_WALK_TRACE=1 prints each write and call, to cut a finding
// down to its few calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Native.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/Terrain.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "tests/engine/actor/ActorFixture.h"
#include "tests/support/ByName.h"
#include "tests/support/ByNameWalk.h"

using core::Member;
using core::Registry;
using core::Value;

namespace {

/// One edge a script writes: a value into every number field, or, past a declared range, into
/// each field that declares one a value just outside it (its lowest less one, its highest plus
/// one; the others are left alone).
struct Edge {
    Value value;
    int pastRange = 0;  ///< -1 below each declared range, +1 above it
    std::string text() const { return pastRange < 0 ? "lo-1" : pastRange > 0 ? "hi+1" : value.toText(); }
    /// What is written into the field (nothing: null, for a field without a range past ranges).
    Value into(const Member& m) const {
        if (!pastRange) return value;
        if (!m.range) return Value();
        const auto [lo, hi] = m.range();
        return Value(pastRange < 0 ? lo - 1 : hi + 1);
    }
};

/// The edges: of an int, past it, of a double, no number, a boolean (false writes as 0 does), and
/// past each declared range.
std::vector<Edge> edgeValues() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<Edge> edges;
    for (Value v : {Value(0), Value(-1), Value(std::numeric_limits<int>::max()),
                    Value(std::numeric_limits<int>::min()), Value(4294967296.0), Value(1e300), Value(-1e300),
                    Value(std::numeric_limits<double>::quiet_NaN()), Value(inf), Value(-inf), Value(true)})
        edges.push_back({std::move(v)});
    edges.push_back({Value(), -1});
    edges.push_back({Value(), +1});
    return edges;
}

/// The engine's and the physics' classes (those BYNAME_WALK_ONLY and BYNAME_WALK_SKIP narrow to).
bool isEngineClass(const core::ClassInfo& c) {
    return byname::startsWithOneOf(c.name, "com.plindex.,physics.") && byname::narrowedTo(c);
}

/// A writable number field: an instance member of a class or a base, or a static.
struct NumberField {
    const Member* member;
    core::Access access;
};

/// How a script reaches an object from the running engine: from one of its roots (the engine and
/// what it files by ID), field by field, or by an array's index.
struct Path {
    size_t root = 0;
    std::vector<std::pair<std::string, int>> steps;  ///< a field's name, or "" and an index
};

/// How one table by ID disagrees with what it files (an entry whose object has another ID, a
/// second object under one key); empty when it does not. `forEach` hands each (key, ID).
template <class ForEach>
std::string disagreement(const char* table, ForEach&& forEach) {
    std::map<int, int> filed;
    std::string found;
    forEach([&](int key, int id) {
        if (id != key && found.empty())
            found = std::string(table) + " files an object of ID " + std::to_string(id) + " under " + std::to_string(key);
        if (++filed[key] == 2 && found.empty()) found = std::string(table) + " files two objects under " + std::to_string(key);
    });
    return found;
}

class WrittenEdges : public actortest::ActorTest {
protected:
    /// How a script reaches a few objects of each class from the running engine (found once), and
    /// those objects in the engine running now (found on first use).
    std::map<const core::ClassInfo*, std::vector<Path>> paths;
    std::map<const core::ClassInfo*, std::vector<Value>> live;
    std::optional<std::vector<Value>> rootsNow;  ///< the roots of the engine running now
    /// Each fault once, with the edges written when it showed.
    std::map<std::string, std::string> faults;
    core::Ref<core::Array> closures = core::Array::make();

    /// A fresh running engine: scene 1 with actors of each mode (two of mode 0 touching), a
    /// region, a terrain region, a stick, a hinge and a slide, and what a script makes by name in
    /// its world; stepped once.
    void restart() {
        if (engine) engine->cleanup();
        live.clear();
        rootsNow.reset();
        engine = nullptr;
        plindex::Engine::engine = nullptr;
        root = std::make_shared<platform::Sprite>();
        start();
        plindex::Engine::SCALE = 1;
        auto a = spawn(0, 100, 50), b = spawn(0, 110, 50);
        spawn(1, 200, 50);
        spawn(2, 300, 50);
        engine->createBoxRegion(400, 50, 40, 40);
        engine->createBoxTerrainRegion(500, 50, 40, 40);
        const Value bodyA = Registry::call(*a, "getBody", {}), bodyB = Registry::call(*b, "getBody", {});
        Registry::call(*engine, "createStickJoint", std::vector<Value>{bodyA, bodyB});
        Registry::call(*engine, "createHingeJoint", std::vector<Value>{bodyA});
        Registry::call(*engine, "createSlidingJoint", std::vector<Value>{bodyB});
        madeByName(Registry::get(*engine, "world"));
        step();
    }

    /// Bodies a script makes in the engine's world, away from the actors: a box, a circle and an
    /// edge that overlap (a contact of each kind), and the joints the engine makes none of.
    static void madeByName(const Value& world) {
        using byname::call;
        using byname::make;
        using byname::set;
        using byname::vec;
        auto body = [&](double x, const Value& shape, double y = 100) {
            Value def = make("physics.dynamics.P2BodyDef");
            set(def, "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
            set(def, "position", vec(x, y));
            Value b = call(world, "createBody", {def});
            call(b, "createFixture2", {shape, 1.0});
            return b;
        };
        Value box = make("physics.collision.shapes.P2PolygonShape");
        call(box, "setAsBox", {0.5, 0.5});
        const Value a = body(100, box), b = body(100.6, make("physics.collision.shapes.P2CircleShape", {0.5}));
        body(100.3, make("physics.collision.shapes.P2EdgeShape", {vec(-1, 0), vec(1, 0)}));
        // On screen (off it a body sleeps inactive, without contacts) and without joints: two
        // boxes, two circles and an edge that overlap, a contact of each kind.
        for (double x : {30.0, 30.4}) {
            Value square = make("physics.collision.shapes.P2PolygonShape");
            call(square, "setAsBox", {0.5, 0.5});
            body(x, square, 5);
            body(x, make("physics.collision.shapes.P2CircleShape", {0.5}), 5);
        }
        body(30.2, make("physics.collision.shapes.P2EdgeShape", {vec(-1, 0), vec(1, 0)}), 5);
        auto joint = [&](const char* kind, const std::function<void(const Value&)>& fill) {
            Value def = make(std::string("physics.dynamics.joints.") + kind);
            fill(def);
            return call(world, "createJoint", {def});
        };
        auto hinge = [&](const Value& moved) {
            return joint("P2RevoluteJointDef",
                         [&](const Value& d) { call(d, "initialize", {call(world, "getGroundBody"), moved, vec(100, 100)}); });
        };
        joint("P2WeldJointDef", [&](const Value& d) { call(d, "initialize", {a, b, vec(100.3, 100)}); });
        joint("P2FrictionJointDef", [&](const Value& d) { call(d, "initialize", {a, b, vec(100.3, 100)}); });
        joint("P2PrismaticJointDef", [&](const Value& d) { call(d, "initialize", {a, b, vec(100.3, 100), vec(1, 0)}); });
        joint("P2PulleyJointDef", [&](const Value& d) {
            call(d, "initialize", {a, b, vec(100, 103), vec(100.6, 103), vec(100, 100), vec(100.6, 100), 1.0});
        });
        joint("P2MouseJointDef", [&](const Value& d) {
            set(d, "bodyA", call(world, "getGroundBody"));
            set(d, "bodyB", b);
            set(d, "target", vec(100.6, 100));
            set(d, "maxForce", Value(100.0));
        });
        joint("P2GearJointDef", [&](const Value& d) {
            set(d, "joint1", hinge(a));
            set(d, "joint2", hinge(b));
            set(d, "bodyA", a);
            set(d, "bodyB", b);
        });
    }

    /// Where a script starts from: the engine and what it files by ID, the world's contacts, and
    /// the objects the engine's classes hold in statics (the game's data and model among them).
    std::vector<Value> roots() const {
        std::vector<Value> out{Value(engine)};
        // (A script's calls may have ended the scene and its tables.)
        if (const auto& actors = engine->actorTables.allActors)
            actors->forEach([&](int32_t, const core::Ref<plindex::Actor>& a) { out.emplace_back(a); });
        if (engine->regions) engine->regions->forEach([&](int32_t, const core::Ref<plindex::Region>& r) { out.emplace_back(r); });
        if (engine->terrainRegions) engine->terrainRegions->table.forEach([&](int32_t, const Value& t) { out.push_back(t); });
        if (engine->jointTable.joints) engine->jointTable.joints->table.forEach([&](int32_t, const Value& j) { out.push_back(j); });
        if (engine->physicsBridge.world) {
            Value contact = Registry::call(*Registry::get(*engine, "world").object(), "getContactList", {});
            for (int i = 0; i < 32 && contact.object(); ++i, contact = Registry::call(*contact.object(), "getNext", {}))
                out.push_back(contact);
        }
        for (const core::ClassInfo* c : Registry::classes())
            if (isEngineClass(*c))
                for (const Member& m : c->statics)
                    if (m.type == Member::Type::Field && m.get)
                        if (Value v = m.get(nullptr); v.object()) out.push_back(std::move(v));
        return out;
    }

    /// Finds, field by field from the roots, how a script reaches the first few objects of each
    /// class (nearest the roots first).
    void findPaths() {
        paths.clear();
        std::map<const core::Object*, bool> met;
        std::vector<std::pair<Value, Path>> reached, next;
        const std::vector<Value> starts = roots();
        for (size_t i = 0; i < starts.size(); ++i) reached.push_back({starts[i], Path{i, {}}});
        for (int depth = 0; depth < 5 && !reached.empty(); ++depth, reached.swap(next), next.clear())
            for (const auto& [v, path] : reached) {
                if (const core::Array* list = v.array()) {
                    for (size_t i = 0; i < list->items.size() && i < 8; ++i) {
                        Path p = path;
                        p.steps.emplace_back("", int(i));
                        next.emplace_back(list->items[i], std::move(p));
                    }
                    continue;
                }
                const core::Object* o = v.object().get();
                if (!o || !o->classInfo() || met[o]) continue;
                met[o] = true;
                if (std::vector<Path>& known = paths[o->classInfo()]; known.size() < 3) known.push_back(path);
                for (const core::ClassInfo* c = o->classInfo(); c; c = c->base)
                    for (const Member& m : c->members) {
                        if (m.type != Member::Type::Field || !m.get) continue;
                        try {
                            Path p = path;
                            p.steps.emplace_back(m.name, -1);
                            next.emplace_back(m.get(v.object().get()), std::move(p));
                        } catch (const std::exception&) {
                        }
                    }
            }
    }

    /// The objects of the class a script reaches in the running engine as the paths go.
    const std::vector<Value>& liveOf(const core::ClassInfo* cls) {
        auto [at, added] = live.try_emplace(cls);
        if (!added) return at->second;
        if (!rootsNow) rootsNow = roots();
        const std::vector<Value>& starts = *rootsNow;
        for (const Path& path : paths[cls]) {
            Value v = path.root < starts.size() ? starts[path.root] : Value();
            for (const auto& [field, index] : path.steps) {
                if (const core::Array* list = v.array(); list && field.empty())
                    v = index < list->length() ? list->items[size_t(index)] : Value();
                else if (v.object() && !field.empty())
                    try {
                        v = Registry::get(*v.object(), field);
                    } catch (const std::exception&) {
                        v = Value();
                    }
                else
                    v = Value();
            }
            if (v.object() && v.object()->classInfo() == cls) at->second.push_back(v);
        }
        return at->second;
    }

    /// An ordinary argument of the kind a parameter takes; its object is one of the running
    /// engine's (else a fresh one; the `nth` parameter of a class is given another object than the
    /// ones before it), the engine where it takes any object.
    Value ordinary(const core::ParamInfo& p, const core::ClassInfo& self, int depth, int nth) {
        return byname::ordinaryArgument(p, self, closures, [&](const core::ClassInfo* want) {
            if (!want) return Value(engine);
            std::vector<Value> fitting;
            for (const auto& entry : paths)
                if (entry.first->isA(want)) {
                    const std::vector<Value>& objects = liveOf(entry.first);
                    fitting.insert(fitting.end(), objects.begin(), objects.end());
                }
            if (!fitting.empty()) return fitting[size_t(nth) % fitting.size()];
            return depth < 2 ? fresh(want, depth + 1) : Value();
        });
    }
    std::vector<Value> ordinaryArguments(std::span<const core::ParamInfo> params, const core::ClassInfo& self, int depth = 0) {
        std::vector<Value> args;
        std::map<const core::ClassInfo*, int> seen;
        for (const core::ParamInfo& p : params) args.push_back(ordinary(p, self, depth, p.cls ? seen[p.cls()]++ : 0));
        return args;
    }

    /// An object of the class (or of one deriving from it) made by name with ordinary
    /// arguments; null when none can be made.
    Value fresh(const core::ClassInfo* cls, int depth = 0) {
        std::vector<const core::ClassInfo*> candidates{cls};
        for (const core::ClassInfo* c : Registry::classes())
            if (c != cls && c->isA(cls)) candidates.push_back(c);
        for (const core::ClassInfo* c : candidates) {
            if (!c->factory) continue;
            // A factory that takes numbers without saying their kinds is given ones.
            const std::vector<Value> ones(c->ctorParams.empty() ? size_t(std::max(c->ctorArity, 0)) : 0, Value(1));
            for (const std::vector<Value>& args :
                 {ordinaryArguments(c->ctorParams, *c, depth), std::vector<Value>{}, ones}) {
                try {
                    if (core::Ref<core::Object> made = Registry::create(c->name, args)) return Value(made);
                } catch (const std::exception&) {
                }
            }
        }
        return Value();
    }

    /// The object a class's fields are written in: the first of the running engine's a script
    /// reaches, else one made by name.
    Value holderOf(const core::ClassInfo* cls) {
        const std::vector<Value>& objects = liveOf(cls);
        return objects.empty() ? fresh(cls) : objects.front();
    }
    /// Whether the running engine's object is no longer what it was: ended, or gone from the scene.
    bool ended(const Value& holder) const {
        if (!engine->scene) return true;
        if (const auto* box = dynamic_cast<const core::NativeBox*>(holder.object().get())) return !box->live();
        if (auto actor = holder.as<plindex::Actor>()) return actor->destroyed || actor->dead || actor->recycled;
        return false;
    }

    /// Runs `f` as a script's step: a script or cast error is an answer, but for the physics'
    /// assertion met through the engine's own code (`sound`: its frames, or a call with sound
    /// arguments); any other exception is a fault.
    void tried(const std::string& label, const std::string& edge, const std::string& what, bool sound,
               const std::function<void()>& f) {
        try {
            f();
        } catch (const core::ScriptError& e) {
            if (byname::trace()) std::fprintf(stderr, "   script error: %s\n", e.what());
            if (sound && std::string(e.what()).find("Assertion Failed") != std::string::npos)
                fault(label + ", then " + what + ": " + e.what(), edge);
        } catch (const core::CastError& e) {
            if (byname::trace()) std::fprintf(stderr, "   cast error: %s\n", e.what());
        } catch (const std::exception& e) {
            fault(label + ", then " + what + ": " + e.what(), edge);
        }
    }
    void fault(const std::string& what, const std::string& edge) {
        std::string& edges = faults[what];
        edges += (edges.empty() ? "" : " ") + edge;
    }

    /// The class's operations by name (its own and its bases'; statics too), each with ordinary
    /// arguments.
    void callMembers(const std::string& label, const std::string& edge, const Value& holder, const core::ClassInfo& cls) {
        for (const Member& m : cls.statics)
            if (m.type == Member::Type::Method) {
                const std::vector<Value> args = ordinaryArguments(m.params, cls);
                if (byname::trace()) std::fprintf(stderr, "  %s.%s()\n", cls.name.c_str(), m.name.c_str());
                tried(label, edge, m.name, false, [&] { Registry::callStatic(cls.name, m.name, args); });
            }
        if (holder.isNull()) return;
        std::set<std::string> seen;
        for (const core::ClassInfo* c = &cls; c; c = c->base)
            for (const Member& m : c->members) {
                if (m.type != Member::Type::Method || !seen.insert(m.name).second) continue;
                const std::vector<Value> args = ordinaryArguments(m.params, cls);
                if (byname::trace()) std::fprintf(stderr, "  .%s()\n", m.name.c_str());
                tried(label, edge, m.name, false, [&] { Registry::call(*holder.object(), m.name, args); });
            }
    }

    /// A few frames, then more of each thing the engine files by ID, made by name (two of those
    /// whose next ID counts on from the highest in use): the tables must file them apart. They
    /// go again afterwards.
    void runOn(const std::string& label, const std::string& edge) {
        for (int i = 0; i < 2; ++i) tried(label, edge, "a frame", true, [&] { step(); });
        if (byname::trace()) std::fprintf(stderr, "  more of each\n");
        const std::vector<Value>& bodies = liveOf(Registry::find("physics.dynamics.P2Body"));
        const Value one = bodies.empty() ? Value() : bodies[0], two = bodies.size() < 2 ? Value() : bodies[1];
        const std::pair<const char*, std::vector<Value>> makers[] = {
            {"createActorOfType", {Value(type(0)), 150, 50, actortest::kLayerID}},
            {"createBoxRegion", {400, 50, 40, 40}},
            {"createBoxRegion", {400, 50, 40, 40}},
            {"createBoxTerrainRegion", {500, 50, 40, 40}},
            {"createBoxTerrainRegion", {500, 50, 40, 40}},
            {"createStickJoint", {one, two}},
            {"createStickJoint", {one, two}},
        };
        std::vector<Value> made;
        for (const auto& maker : makers)
            tried(label, edge, maker.first, true,
                  [&] { made.push_back(Registry::call(*engine, maker.first, maker.second)); });
        checkTables(label, edge);
        for (const Value& v : made)
            tried(label, edge, "ending what was made", true, [&] {
                if (auto region = v.as<plindex::Region>()) engine->removeRegion(region->ID);
                else if (auto terrain = v.as<plindex::Terrain>()) engine->removeTerrainRegion(terrain->ID);
                else if (auto actor = v.as<plindex::Actor>()) engine->removeActor(actor);
                else if (!v.isNull()) Registry::call(*engine, "destroyJoint", std::vector<Value>{v});
            });
    }

    /// Whether the engine's tables by ID (actors, regions, terrain regions, joints and layers) file
    /// each object under its own ID, once.
    void checkTables(const std::string& label, const std::string& edge) {
        std::string found;
        auto actors = [&](const char* name, const plindex::IntTableRef<plindex::Actor>& table) {
            if (found.empty() && table)
                found = disagreement(name, [&](auto&& each) {
                    table->forEach([&](int32_t key, const core::Ref<plindex::Actor>& a) {
                        if (a) each(key, a->ID);
                    });
                });
        };
        actors("allActors", engine->actorTables.allActors);
        actors("hudActors", engine->actorTables.hudActors);
        if (found.empty() && engine->regions)
            found = disagreement("regions", [&](auto&& each) {
                engine->regions->forEach([&](int32_t key, const core::Ref<plindex::Region>& r) {
                    if (r) each(key, r->ID);
                });
            });
        if (found.empty() && engine->terrainRegions)
            found = disagreement("terrainRegions", [&](auto&& each) {
                engine->terrainRegions->table.forEach([&](int32_t key, const Value& v) {
                    if (auto t = v.as<plindex::Terrain>()) each(key, t->ID);
                });
            });
        if (found.empty() && engine->jointTable.joints)
            found = disagreement("joints", [&](auto&& each) {
                engine->jointTable.joints->table.forEach([&](int32_t key, const Value& v) {
                    const auto* box = dynamic_cast<const core::NativeBox*>(v.object().get());
                    if (!box || !box->live()) return;  // an ended joint names nothing
                    if (const auto* j = core::Conv<physics::P2Joint*>::from(v)) each(key, j->ID);
                });
            });
        if (found.empty() && engine->layerStack.layers)
            found = disagreement("layers", [&](auto&& each) {
                engine->layerStack.layers->forEach([&](int32_t key, const core::Ref<plindex::RegularLayer>& l) {
                    if (l) each(key, l->ID);
                });
            });
        if (!found.empty()) fault(label + ": " + found, edge);
    }

    /// The class's writable number fields on `holder` (its own and its bases'), and its statics.
    static std::vector<NumberField> numberFields(const core::ClassInfo& cls, const Value& holder) {
        std::vector<NumberField> fields;
        for (const Member& m : cls.statics)
            if (m.type == Member::Type::Field && m.set && m.get && m.get(nullptr).isNumber())
                fields.push_back({&m, core::Access::Plain});
        if (holder.isNull() || holder.object()->classInfo() != &cls) return fields;
        std::set<std::string> seen;
        for (const core::ClassInfo* c = &cls; c; c = c->base)
            for (const Member& m : c->members) {
                if (m.type == Member::Type::Method || !m.set || !m.get || !seen.insert(m.name).second) continue;
                const core::Access access = m.type == Member::Type::Property ? core::Access::Property : core::Access::Plain;
                try {
                    if (Registry::get(*holder.object(), m.name, access).isNumber()) fields.push_back({&m, access});
                } catch (const std::exception&) {
                }
            }
        return fields;
    }
};

}  // namespace

TEST_F(WrittenEdges, EveryNumberFieldAtEachEdgeEndsInScriptErrorsOrSoundResults) {
    const std::vector<Edge> edges = edgeValues();
    restart();
    findPaths();
    // Each class with its number fields, found on the engine as it starts; and the classes whose
    // fields are written on an object of their own or of a class deriving from them.
    std::vector<std::pair<const core::ClassInfo*, std::vector<NumberField>>> swept;
    std::set<const core::ClassInfo*> reached;
    const byname::Surface surface = byname::Surface::of(isEngineClass);
    for (const core::ClassInfo* cls : surface.classes) {
        const Value holder = holderOf(cls);
        if (!holder.isNull() && holder.object()->classInfo() == cls)
            for (const core::ClassInfo* c = cls; c; c = c->base) reached.insert(c);
        if (std::vector<NumberField> fields = numberFields(*cls, holder); !fields.empty())
            swept.emplace_back(cls, std::move(fields));
    }
    int written = 0;
    for (const auto& entry : swept) {
        // (Named apart from the entry, as the lambdas below take them.)
        const core::ClassInfo* cls = entry.first;
        const std::vector<NumberField>& fields = entry.second;
        const bool ranged =
            std::any_of(fields.begin(), fields.end(), [](const NumberField& f) { return bool(f.member->range); });
        Value holder;
        for (const Edge& edge : edges) {
            if (edge.pastRange && !ranged) continue;
            // Each class starts on a fresh engine, and so does each edge where the last one's
            // calls ended the engine's object; another object is made anew for each edge.
            const bool anew = &edge == &edges.front() || (paths.count(cls) && ended(holder));
            if (anew) {
                ASSERT_NO_THROW(restart()) << "before " << cls->name << " at " << edge.text();
            }
            if (anew || !paths.count(cls)) holder = holderOf(cls);
            const std::string label = cls->name + " at " + edge.text();
            // Every number field at the edge, each written on its own; what they were is put back
            // at the end (game data and statics outlive the engine).
            std::vector<std::pair<const NumberField*, Value>> before;
            for (const NumberField& f : fields) {
                const bool isStatic = f.member->isStatic;
                const Value value = edge.into(*f.member);
                if ((!isStatic && holder.isNull()) || value.isNull()) continue;
                if (byname::trace())
                    std::fprintf(stderr, "%s.%s = %s\n", cls->name.c_str(), f.member->name.c_str(), value.toText().c_str());
                tried(label, edge.text(), "writing " + f.member->name, false, [&] {
                    Value was = isStatic ? Registry::getStatic(cls->name, f.member->name)
                                         : Registry::get(*holder.object(), f.member->name, f.access);
                    if (isStatic) Registry::setStatic(cls->name, f.member->name, value);
                    else Registry::set(*holder.object(), f.member->name, value, f.access);
                    before.emplace_back(&f, std::move(was));
                });
                ++written;
            }
            callMembers(label, edge.text(), holder, *cls);
            runOn(label, edge.text());
            for (auto it = before.rbegin(); it != before.rend(); ++it) {
                const Member& m = *it->first->member;
                tried(label, edge.text(), "writing " + m.name + " back", false, [&] {
                    if (m.isStatic) Registry::setStatic(cls->name, m.name, it->second);
                    else Registry::set(*holder.object(), m.name, it->second, it->first->access);
                });
            }
        }
    }
    live.clear();
    rootsNow.reset();
    engine->cleanup();
    std::string listed;
    for (const auto& [what, at] : faults) listed += what + " (at " + at + ")\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed;
    EXPECT_GT(written, 3000) << "the fields swept";
    RecordProperty("written", written);

    // A class with fields a script writes on its objects, none of which the sweep reached, is
    // named, unless it is one of these.
    const std::map<std::string, std::string> unreachable = {
        {"com.plindex.models.collision.Pixelmask",
         "made from an image, which its factory does not say it takes, and the running engine holds none"},
    };
    std::string unreached;
    for (const core::ClassInfo* cls : surface.classes) {
        const bool writable = std::any_of(cls->members.begin(), cls->members.end(), [](const Member& m) {
            return m.type != Member::Type::Method && m.set;
        });
        if (writable && !reached.count(cls) && !unreachable.count(cls->name)) unreached += cls->name + "\n";
    }
    EXPECT_EQ(unreached, "") << "classes whose objects the sweep did not reach";
}
