#pragma once
// The objects of each engine and physics class as a script reaches them on a running engine: a
// scene with its world, actors of the three physics modes (two touching), a region, a terrain
// region, the engine's joints, and bodies, contacts and joints of every kind made by name in its
// world. From the roots (the engine, the definitions and shapes the script that made those holds,
// what the engine files by ID, the world's contacts, and the objects the engine's classes hold in
// statics) the reach goes field by field and through every item of every list, to the end of what
// a script can read, opening each object once and holding it until the reach ends: an object let
// go of may leave its address to a new one (a handle or a list read afresh), which must not pass
// for one already met. So what it finds is the same in every build and folder, whatever the
// allocator reuses and however many bodies and joints stand before an object.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Native.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/Terrain.h"
#include "tests/engine/actor/ActorFixture.h"
#include "tests/support/ByName.h"
#include "tests/support/ByNameWalk.h"
#include "tests/support/RuntimeReset.h"

namespace reachtest {

using core::Registry;
using core::Value;

/// The engine's and the physics' classes (those BYNAME_WALK_ONLY and BYNAME_WALK_SKIP narrow to).
inline bool isEngineClass(const core::ClassInfo& c) {
    return byname::startsWithOneOf(c.name, "com.plindex.,physics.") && byname::narrowedTo(c);
}

/// How a script reaches an object from the running engine: from one of its roots (the engine and
/// what it files by ID), field by field, or by an array's index.
struct Path {
    size_t root = 0;
    std::vector<std::pair<std::string, int>> steps;  ///< a field's name, or "" and an index
};

class RunningReach : public actortest::ActorTest {
protected:
    /// How a script reaches a few objects of each class from the running engine (found once), and
    /// those objects in the engine running now (found on first use).
    std::map<const core::ClassInfo*, std::vector<Path>> paths;
    std::map<const core::ClassInfo*, std::vector<Value>> live;
    std::optional<std::vector<Value>> rootsNow;  ///< the roots of the engine running now
    /// What the script that made things in the world by name holds: its definitions (a fixture
    /// definition with a shape among them) and shapes.
    std::vector<Value> scriptHolds;
    core::Ref<core::Array> closures = core::Array::make();

    /// A fresh running engine: scene 1 with actors of each mode (two of mode 0 touching), a
    /// region, a terrain region, a stick, a hinge and a slide, and what a script makes by name in
    /// its world; stepped once.
    void restart() {
        endEngine();
        root = std::make_shared<platform::Sprite>();
        start();
        populate();
    }
    /// The same on the runtime as a test starts it: the game's data and every static as at boot
    /// (calls by name may have emptied or rewritten them).
    void restartRuntime() {
        endEngine();
        ActorTest::TearDown();
        testsupport::resetRuntime();
        ActorTest::SetUp();
        populate();
    }
    /// Whether the runtime still runs a scene of the game's data (the actor types among it).
    bool runtimeIntact() {
        return engine && engine->scene && plindex::Data::instance && type(0) && type(1) && type(2);
    }

    /// Ends the running engine (and lets go of what was found in it).
    void endEngine() {
        if (engine) engine->cleanup();
        live.clear();
        rootsNow.reset();
        scriptHolds.clear();
        engine = nullptr;
        plindex::Engine::engine = nullptr;
    }

    /// A dynamic body made by name in `world` at (x, y) physics units with one fixture of `shape`
    /// (its definitions are added to `defs`).
    static Value bodyByName(const Value& world, double x, double y, const Value& shape, std::vector<Value>* defs = nullptr) {
        Value def = byname::make("physics.dynamics.P2BodyDef");
        byname::set(def, "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
        byname::set(def, "position", byname::vec(x, y));
        Value b = byname::call(world, "createBody", {def});
        Value fixture = byname::make("physics.dynamics.P2FixtureDef");
        byname::set(fixture, "shape", shape);
        byname::set(fixture, "density", Value(1.0));
        byname::call(b, "createFixture", {fixture});
        if (defs) defs->insert(defs->end(), {def, fixture, shape});
        return b;
    }
    static Value boxShape(double half) {
        Value box = byname::make("physics.collision.shapes.P2PolygonShape");
        byname::call(box, "setAsBox", {half, half});
        return box;
    }

    /// Bodies a script makes in the engine's world, away from the actors: a box, a circle and an
    /// edge that overlap (a contact of each kind), and the joints the engine makes none of. The
    /// result is what the script holds afterwards: the definitions and shapes it made them of.
    static std::vector<Value> madeByName(const Value& world) {
        using byname::call;
        using byname::make;
        using byname::set;
        using byname::vec;
        std::vector<Value> defs;
        auto body = [&](double x, const Value& shape, double y = 100) { return bodyByName(world, x, y, shape, &defs); };
        const Value a = body(100, boxShape(0.5)), b = body(100.6, make("physics.collision.shapes.P2CircleShape", {0.5}));
        body(100.3, make("physics.collision.shapes.P2EdgeShape", {vec(-1, 0), vec(1, 0)}));
        // On screen (off it a body sleeps inactive, without contacts) and without joints: two
        // boxes, two circles and an edge that overlap, a contact of each kind.
        for (double x : {30.0, 30.4}) {
            body(x, boxShape(0.5), 5);
            body(x, make("physics.collision.shapes.P2CircleShape", {0.5}), 5);
        }
        body(30.2, make("physics.collision.shapes.P2EdgeShape", {vec(-1, 0), vec(1, 0)}), 5);
        auto joint = [&](const char* kind, const std::function<void(const Value&)>& fill) {
            Value def = make(std::string("physics.dynamics.joints.") + kind);
            fill(def);
            defs.push_back(def);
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
        return defs;
    }

    /// Where a script starts from: the engine, what it made by name and holds, what the engine
    /// files by ID, the world's contacts, and the objects the engine's classes hold in statics
    /// (the game's data and model among them).
    std::vector<Value> roots() const {
        std::vector<Value> out{Value(engine)};
        out.insert(out.end(), scriptHolds.begin(), scriptHolds.end());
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
                for (const core::Member& m : c->statics)
                    if (m.type == core::Member::Type::Field && m.get)
                        if (Value v = m.get(nullptr); v.object()) out.push_back(std::move(v));
        return out;
    }

    /// Finds, field by field from the roots and through every item of every list, how a script
    /// reaches the first few objects of each class (nearest the roots first). Each object is
    /// opened once, so the reach ends where what a script can read ends.
    void findPaths() {
        paths.clear();
        // What has been opened, held: another object made later at the address of one let go
        // (a new handle, a list read anew) is not one already met.
        std::map<const core::Object*, Value> met;
        std::deque<std::pair<Value, Path>> reached;
        const std::vector<Value> starts = roots();
        for (size_t i = 0; i < starts.size(); ++i) reached.push_back({starts[i], Path{i, {}}});
        for (; !reached.empty(); reached.pop_front()) {
            const auto& [v, path] = reached.front();
            if (const core::Array* list = v.array()) {
                if (!met.try_emplace(list, v).second) continue;
                for (size_t i = 0; i < list->items.size(); ++i) {
                    if (!list->items[i].object() && !list->items[i].array()) continue;
                    Path p = path;
                    p.steps.emplace_back("", int(i));
                    reached.emplace_back(list->items[i], std::move(p));
                }
                continue;
            }
            const core::Object* o = v.object().get();
            if (!o || !o->classInfo() || !met.try_emplace(o, v).second) continue;
            if (std::vector<Path>& known = paths[o->classInfo()]; known.size() < 3) known.push_back(path);
            for (const core::ClassInfo* c = o->classInfo(); c; c = c->base)
                for (const core::Member& m : c->members) {
                    if (m.type != core::Member::Type::Field || !m.get) continue;
                    try {
                        Value field = m.get(v.object().get());
                        if (!field.object() && !field.array()) continue;
                        Path p = path;
                        p.steps.emplace_back(m.name, -1);
                        reached.emplace_back(std::move(field), std::move(p));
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

    /// The object a class's members are used on: the first of the running engine's a script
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

    /// The names, a line each, of the classes `counts` takes that are not `reached` nor listed in
    /// `unreachable` (by name, with the reason).
    template <class Counts>
    static std::string unreachedOf(const std::vector<const core::ClassInfo*>& classes,
                                   const std::set<const core::ClassInfo*>& reached,
                                   const std::map<std::string, std::string>& unreachable, Counts counts) {
        std::string out;
        for (const core::ClassInfo* cls : classes)
            if (counts(*cls) && !reached.count(cls) && !unreachable.count(cls->name)) out += cls->name + "\n";
        return out;
    }

private:
    void populate() {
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
        scriptHolds = madeByName(Registry::get(*engine, "world"));
        step();
    }
};

}  // namespace reachtest
