// Every registered writable number field of every engine and physics class, written by name at
// each edge of an int and of a double, with a boolean, and just past each range a field declares,
// on a running engine (a scene with its world, actors of the three physics modes, a region, a
// terrain region, the engine's joints, joints and contacts of every kind made by name): for each
// class and each edge, every such field of the class's object (one of the running engine's where a
// script reaches one, from the engine, what it files by ID, the world's contacts or what the
// engine's classes hold in statics, as tests/engine/core/RunningReach.h finds them, else one made
// by name) and every such static is written, then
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
#include <set>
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
#include "tests/engine/core/RunningReach.h"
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

/// A writable number field: an instance member of a class or a base, or a static.
struct NumberField {
    const Member* member;
    core::Access access;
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

class WrittenEdges : public reachtest::RunningReach {
protected:
    /// Each fault once, with the edges written when it showed.
    std::map<std::string, std::string> faults;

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
    const byname::Surface surface = byname::Surface::of(reachtest::isEngineClass);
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
    endEngine();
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
    const std::string unreached = unreachedOf(surface.classes, reached, unreachable, [](const core::ClassInfo& c) {
        return std::any_of(c.members.begin(), c.members.end(),
                           [](const Member& m) { return m.type != Member::Type::Method && m.set; });
    });
    EXPECT_EQ(unreached, "") << "classes whose objects the sweep did not reach";
}
