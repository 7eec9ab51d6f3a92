// Fixtures and bodies that are in no world, handed by name to every physics member that takes
// one (and used as the object of their own class's members): a fixture made by name, before its
// `create` and after it (on no body, or on a body whose list it is not on), a fixture its body
// destroyed, a body made by name (on no list of its world) and a destroyed body. The physics reads
// through a fixture's body, shape and world, which such a fixture lacks: each call ends in a
// script error or a sound value, with no sanitizer report and no other exception.
//
// BYNAME_WALK_ONLY and BYNAME_WALK_SKIP narrow the classes swept by the start of their names;
// BYNAME_WALK_TRACE=1 prints each call.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "tests/engine/core/RunningReach.h"
#include "tests/support/ByName.h"
#include "tests/support/ByNameWalk.h"

using core::Member;
using core::Registry;
using core::Value;

namespace {

/// One object out of any world, made anew on the running engine for each call.
struct OutOfWorld {
    const char* name;
    const char* cls;  ///< the class it is of
    std::function<Value(const Value& world)> make;
};

/// A fixture definition of a box.
Value outOfWorldFixtureDef() {
    Value def = byname::make("physics.dynamics.P2FixtureDef");
    Value box = byname::make("physics.collision.shapes.P2PolygonShape");
    byname::call(box, "setAsBox", {0.5, 0.5});
    byname::set(def, "shape", box);
    return def;
}
/// A body of `world` with one fixture, away from the rest.
Value outOfWorldBody(const Value& world) {
    Value def = byname::make("physics.dynamics.P2BodyDef");
    byname::set(def, "position", byname::vec(60, 5));
    Value body = byname::call(world, "createBody", {def});
    byname::call(body, "createFixture", {outOfWorldFixtureDef()});
    return body;
}

const std::vector<OutOfWorld>& outOfWorld() {
    static const std::vector<OutOfWorld> rows = {
        {"a fixture made by name", "physics.dynamics.P2Fixture",
         [](const Value&) { return byname::make("physics.dynamics.P2Fixture"); }},
        {"a fixture made by name, created on no body", "physics.dynamics.P2Fixture",
         [](const Value&) {
             Value f = byname::make("physics.dynamics.P2Fixture");
             byname::call(f, "create", {Value(), byname::make("physics.common.math.P2Transform"), outOfWorldFixtureDef()});
             return f;
         }},
        {"a fixture made by name, created on a body that does not list it", "physics.dynamics.P2Fixture",
         [](const Value& world) {
             Value f = byname::make("physics.dynamics.P2Fixture");
             byname::call(f, "create", {outOfWorldBody(world), byname::make("physics.common.math.P2Transform"), outOfWorldFixtureDef()});
             return f;
         }},
        {"a fixture its body destroyed", "physics.dynamics.P2Fixture",
         [](const Value& world) {
             Value body = outOfWorldBody(world);
             Value f = byname::call(body, "getFixtureList");
             byname::call(body, "DestroyFixture", {f});
             return f;
         }},
        {"a body made by name", "physics.dynamics.P2Body",
         [](const Value& world) { return byname::make("physics.dynamics.P2Body", {byname::make("physics.dynamics.P2BodyDef"), world}); }},
        {"a destroyed body", "physics.dynamics.P2Body",
         [](const Value& world) {
             Value body = outOfWorldBody(world);
             byname::call(world, "destroyBody", {body});
             return body;
         }},
    };
    return rows;
}

/// A shape by name: a box, a circle or an edge.
Value outOfWorldShape(char kind) {
    if (kind == 'c') return byname::make("physics.collision.shapes.P2CircleShape", {0.5});
    if (kind == 'e') return byname::make("physics.collision.shapes.P2EdgeShape", {byname::vec(-1, 0), byname::vec(1, 0)});
    Value box = byname::make("physics.collision.shapes.P2PolygonShape");
    byname::call(box, "setAsBox", {0.5, 0.5});
    return box;
}
/// The one contact of a world made by name of two overlapping bodies whose shapes make a contact
/// of the class, once its world let go of it: the first body made inactive, the contact's fixtures
/// still live. Null where the world's contact is of another class.
Value contactLetGo(const core::ClassInfo& cls) {
    static const std::map<std::string, std::string> kShapes = {
        {"P2CircleContact", "cc"},       {"P2PolyAndCircleContact", "pc"}, {"P2PolyAndEdgeContact", "ep"},
        {"P2EdgeAndCircleContact", "ec"}, {"P2PolygonContact", "pp"},      {"P2Contact", "pp"}};
    const auto shapes = kShapes.find(byname::shortName(&cls));
    if (shapes == kShapes.end()) return Value();
    Value world = byname::make("physics.dynamics.P2World", {byname::vec(0, 0), false});
    Value bodies[2];
    for (int i = 0; i < 2; ++i) {
        Value def = byname::make("physics.dynamics.P2BodyDef");
        byname::set(def, "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
        byname::set(def, "position", byname::vec(0.3 * i, 0));
        bodies[i] = byname::call(world, "createBody", {def});
        byname::call(bodies[i], "createFixture2", {outOfWorldShape(shapes->second[size_t(i)]), 1.0});
    }
    byname::call(world, "step", {1.0 / 60, 3, 3});
    Value contact = byname::call(world, "getContactList");
    if (contact.isNull() || !contact.object()->classInfo()->isA(&cls)) return Value();
    byname::call(bodies[0], "setActive", {false});
    return contact;
}

/// The members of a class as a script reaches them on its object: its own and its bases', the
/// first of each name.
std::vector<const Member*> outOfWorldMethodsOf(const core::ClassInfo& cls) {
    std::vector<const Member*> out;
    std::set<std::string> seen;
    for (const core::ClassInfo* c = &cls; c; c = c->base)
        for (const Member& m : c->members)
            if (m.type == Member::Type::Method && seen.insert(m.name).second) out.push_back(&m);
    return out;
}

class ObjectsOutOfWorld : public reachtest::RunningReach {
protected:
    std::map<std::string, std::string> faults;
    int calls = 0;

    Value world() { return Registry::get(*engine, "world"); }

    /// Calls `what`, counting it: a script or cast error is an answer; any other exception is a
    /// fault.
    void tried(const std::string& what, const std::function<void()>& f) {
        if (byname::trace()) std::fprintf(stderr, "%s\n", what.c_str());
        ++calls;
        try {
            f();
        } catch (const core::ScriptError& e) {
            if (byname::trace()) std::fprintf(stderr, "   script error: %s\n", e.what());
        } catch (const core::CastError& e) {
            if (byname::trace()) std::fprintf(stderr, "   cast error: %s\n", e.what());
        } catch (const std::exception& e) {
            faults[what] = e.what();
        }
        if (!runtimeIntact()) restartRuntime();
    }
};

}  // namespace

TEST_F(ObjectsOutOfWorld, FixturesAndBodiesInNoWorldAreRefusedOrUsedSoundlyByEveryMember) {
    restart();
    findPaths();
    const byname::Surface surface = byname::Surface::of([](const core::ClassInfo& c) {
        return c.name.rfind("physics.", 0) == 0 && byname::narrowedTo(c);
    });
    const core::ClassInfo* fixtureClass = Registry::find("physics.dynamics.P2Fixture");
    const core::ClassInfo* bodyClass = Registry::find("physics.dynamics.P2Body");
    const core::ClassInfo* contactClass = Registry::find("physics.dynamics.contacts.P2Contact");
    const auto takes = [&](const core::ParamInfo& p, const char* cls) {
        const core::ClassInfo* want = p.cls ? p.cls() : nullptr;
        return p.kind == core::ParamInfo::Kind::Object && want && Registry::find(cls)->isA(want) &&
               (want == fixtureClass || want == bodyClass);
    };
    std::set<std::string> swept;
    for (const core::ClassInfo* cls : surface.classes) {
        for (const Member* m : outOfWorldMethodsOf(*cls)) {
            for (size_t i = 0; i < m->params.size(); ++i)
                for (const OutOfWorld& row : outOfWorld()) {
                    if (!takes(m->params[i], row.cls)) continue;
                    const std::string what = cls->name + "." + m->name + ", argument " + std::to_string(i) + " " + row.name;
                    swept.insert(cls->name + "." + m->name);
                    tried(what, [&] {
                        // A contact is taken as its world let go of it (a contact its world links
                        // is its contact manager's to reset).
                        const Value holder = cls->isA(contactClass) ? contactLetGo(*cls) : holderOf(cls);
                        if (holder.isNull()) return;
                        std::vector<Value> args = ordinaryArguments(m->params, *cls);
                        args[i] = row.make(world());
                        Registry::call(*holder.object(), m->name, args);
                    });
                }
        }
        for (const Member& m : cls->statics) {
            if (m.type != Member::Type::Method) continue;
            for (size_t i = 0; i < m.params.size(); ++i)
                for (const OutOfWorld& row : outOfWorld()) {
                    if (!takes(m.params[i], row.cls)) continue;
                    const std::string what = cls->name + "." + m.name + " (static), argument " + std::to_string(i) + " " + row.name;
                    swept.insert(cls->name + "." + m.name);
                    tried(what, [&] {
                        std::vector<Value> args = ordinaryArguments(m.params, *cls);
                        args[i] = row.make(world());
                        Registry::callStatic(cls->name, m.name, args);
                    });
                }
        }
    }
    // The fixtures and bodies out of any world used as the objects of their own class's members.
    for (const OutOfWorld& row : outOfWorld()) {
        const core::ClassInfo* cls = Registry::find(row.cls);
        for (const Member* m : outOfWorldMethodsOf(*cls)) {
            const std::string what = std::string(row.name) + ", then ." + m->name + "(...)";
            tried(what, [&] {
                const Value self = row.make(world());
                Registry::call(*self.object(), m->name, ordinaryArguments(m->params, *cls));
            });
        }
    }
    endEngine();
    std::string listed;
    for (const auto& [what, error] : faults) listed += what + ": " + error + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed;
    // The members that take a fixture or a body reach through the registry, not a list kept here.
    EXPECT_TRUE(swept.count("physics.dynamics.contacts.P2Contact.reset")) << "the sweep found no contact's reset";
    EXPECT_GT(swept.size(), 10u);
    RecordProperty("calls", calls);
}
