#pragma once
// A walk over the by-name surface, as a careless or hostile script takes it: creation by
// registered name, member calls, field reads and writes, statics, with arguments of the right and
// of the wrong kinds, on live handles, on handles let go of and on handles whose object is gone.
// A script error or a cast error is an expected outcome; anything else (a crash, a sanitizer
// report, a leak, another exception, a hang) is a fault. The walk takes its choices from a
// fuzzer's data provider or from a seeded generator (`SeededChoices`), which offer the same calls.
// Where a member takes a function (a callback), the walk often hands it one that, called, asks
// for a change as a hostile script would from inside the walk calling it: it destroys, removes,
// creates, merges, splits or steps what the walk holds, writes a field (often one a walk of the
// physics reads: a count, a list, a buffer, flags), or calls any member or a method read earlier
// as a value, then answers anything. Methods are read as values and called later, often after
// their objects have ended; and now and then a world ends at once, its handles let go, while the
// walk keeps what a script may keep past it (a broad phase it gave the world and that broad
// phase's tree, a contact manager, a solver, an island and records made by name and given the
// world's parts, methods of its objects read as values).
//
// BYNAME_WALK_TRACE=1 prints each operation, to cut a finding down to its few calls.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Registry.h"
#include "core/ScriptError.h"

namespace byname {

using core::ClassInfo;
using core::Member;
using core::ParamInfo;
using core::Registry;
using core::Value;

/// The classes a walk reaches, and those of them it can create.
struct Surface {
    std::vector<const ClassInfo*> classes;
    std::vector<const ClassInfo*> creatable;

    /// The registered classes `reach` takes.
    template <class Pred>
    static Surface of(Pred reach) {
        Surface out;
        for (const ClassInfo* c : Registry::classes()) {
            if (!reach(*c)) continue;
            out.classes.push_back(c);
            if (c->factory) out.creatable.push_back(c);
        }
        return out;
    }
};

/// Choices from a seeded generator, `budget` of them, through the calls of a fuzzer's data
/// provider.
class SeededChoices {
public:
    SeededChoices(uint64_t seed, size_t budget) : random_(seed), left_(budget) {}

    template <class T>
    T ConsumeIntegralInRange(T lo, T hi) {
        spend();
        return std::uniform_int_distribution<T>(lo, hi)(random_);
    }
    bool ConsumeBool() { return ConsumeIntegralInRange(0, 1) == 1; }
    double ConsumeFloatingPointInRange(double lo, double hi) {
        spend();
        return std::uniform_real_distribution<double>(lo, hi)(random_);
    }
    std::string ConsumeRandomLengthString(size_t most) {
        std::string s(ConsumeIntegralInRange<size_t>(0, most), ' ');
        for (char& c : s) c = char(ConsumeIntegralInRange(0, 255));
        return s;
    }
    size_t remaining_bytes() const { return left_; }

private:
    void spend() {
        if (left_ > 0) --left_;
    }
    std::mt19937_64 random_;
    size_t left_;
};

inline bool trace() {
    static const bool on = std::getenv("BYNAME_WALK_TRACE") != nullptr;
    return on;
}

/// Whether a name starts with one of a comma-separated list of prefixes.
inline bool startsWithOneOf(const std::string& name, const char* prefixes) {
    std::string_view rest = prefixes;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        if (name.rfind(rest.substr(0, comma), 0) == 0) return true;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return false;
}

/// Whether a class is among those a run narrows to: all, or those whose names start with one of
/// BYNAME_WALK_ONLY's prefixes (separated by commas), less those starting with one of
/// BYNAME_WALK_SKIP's.
inline bool narrowedTo(const ClassInfo& c) {
    const char* only = std::getenv("BYNAME_WALK_ONLY");
    const char* skip = std::getenv("BYNAME_WALK_SKIP");
    return (!only || startsWithOneOf(c.name, only)) && (!skip || !startsWithOneOf(c.name, skip));
}

inline std::string shortName(const ClassInfo* c) {
    return c ? c->name.substr(c->name.rfind('.') + 1) : "?";
}

inline std::string describe(const Value& v) {
    if (v.isNull()) return "null";
    if (const core::Object* o = v.object().get()) { char b[32]; std::snprintf(b, sizeof b, "@%p", (const void*)o); return "<" + shortName(o->classInfo()) + b + ">"; }
    return v.toText();
}

/// One walk: the values it holds (objects and plain values) and the input that drives it.
template <class Choices>
class Walk {
public:
    /// `surface`: the classes reached; `tick`, when set, runs now and then between operations (a
    /// game step on a running engine).
    Walk(Choices& in, const Surface& surface, std::function<void()> tick = {})
        : in_(in), surface_(surface), tick_(std::move(tick)), self_(std::make_shared<Walk*>(this)) {}
    // A callback the walk handed out that outlives it (kept by what it was given to) calls nothing.
    ~Walk() { *self_ = nullptr; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    /// Holds a value the walk then uses (as a script holds what it reads).
    void keep(Value v) {
        if (trace()) std::fprintf(stderr, "   kept %s\n", describe(v).c_str());
        if (values_.size() >= kMaxValues && values_.size() > pinned_)
            values_.erase(values_.begin() + std::ptrdiff_t(pinned_));
        values_.push_back(std::move(v));
    }
    /// Holds a value for the whole walk: it is never let go.
    void pin(Value v) {
        if (trace()) std::fprintf(stderr, "   pinned %s\n", describe(v).c_str());
        values_.insert(values_.begin() + std::ptrdiff_t(pinned_++), std::move(v));
    }

    /// `operations`: how many to take (from the input when negative: 1 to 96).
    void run(int operations = -1) {
        // Most walks start among worlds with touching bodies, a joint and their contacts.
        for (int w = in_.ConsumeIntegralInRange(0, 2); w > 0; --w) scene();
        const int steps = operations >= 0 ? operations : in_.ConsumeIntegralInRange(1, 96);
        for (int i = 0; i < steps && in_.remaining_bytes() > 0; ++i) {
            try {
                step();
            } catch (const core::ScriptError& e) {
                if (trace()) std::fprintf(stderr, "   script error: %s\n", e.what());
            } catch (const core::CastError& e) {
                if (trace()) std::fprintf(stderr, "   cast error: %s\n", e.what());
            }
        }
    }

private:
    static constexpr size_t kMaxValues = 24;  // pinned ones count too

    static Value make(const char* cls, std::vector<Value> args = {}) { return Value(Registry::create(cls, args)); }
    static Value call(const Value& o, const char* name, std::vector<Value> args = {}) {
        return Registry::call(*o.object(), name, args);
    }
    static Value vec(double x, double y) { return make("physics.common.math.P2Vec2", {x, y}); }

    /// A world with two dynamic boxes that overlap and a revolute joint between them, stepped once.
    void scene() {
        Value world = make("physics.dynamics.P2World", {vec(0, -10), in_.ConsumeBool()});
        Value bodies[2];
        for (int i = 0; i < 2; ++i) {
            Value def = make("physics.dynamics.P2BodyDef");
            Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
            Registry::set(*def.object(), "position", vec(0.5 * i, 0));
            bodies[i] = call(world, "createBody", {def});
            Value shape = make(in_.ConsumeBool() ? "physics.collision.shapes.P2CircleShape" : "physics.collision.shapes.P2PolygonShape");
            if (shape.object()->classInfo()->name.find("Polygon") != std::string::npos) call(shape, "setAsBox", {0.5, 0.5});
            else Registry::set(*shape.object(), "m_radius", Value(0.5));
            keep(call(bodies[i], "createFixture2", {shape, 1.0}));
            keep(bodies[i]);
        }
        Value def = make("physics.dynamics.joints.P2RevoluteJointDef");
        call(def, "initialize", {bodies[0], bodies[1], vec(0.25, 0)});
        Registry::set(*def.object(), "collideConnected", Value(true));
        keep(call(world, "createJoint", {def}));
        call(world, "step", {1.0 / 60, 3, 3});
        keep(call(world, "getContactList"));
        keep(world);
    }

    void step() {
        physicsCall_ = false;
        if (tick_ && in_.ConsumeIntegralInRange(0, 15) == 0) {
            const auto start = std::chrono::steady_clock::now();
            tick_();
            // With its time, to find what a walk made slow.
            if (trace())
                std::fprintf(stderr, "tick (%lld ms)\n",
                             static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        std::chrono::steady_clock::now() - start)
                                                        .count()));
            return;
        }
        switch (in_.ConsumeIntegralInRange(0, 11)) {
            case 0:
            case 1: create(pickClass(surface_.creatable)); break;
            case 2:
            case 3:
            case 4: callMember(); break;
            case 5: readMember(); break;
            case 6: writeMember(); break;
            case 7: useStatic(); break;
            case 8: keep(plainValue()); break;
            case 10: callHeldFunction(); break;
            case 11:
                if (in_.ConsumeIntegralInRange(0, 3) == 0) passingWorld();
                else letGo();
                break;
            default: letGo(); break;
        }
    }

    /// Whether the walk reaches the class of that dotted name.
    bool reaches(const char* cls) const {
        return std::any_of(surface_.classes.begin(), surface_.classes.end(), [cls](const ClassInfo* c) { return c->name == cls; });
    }

    /// Runs `f`, taking a script or cast error as an outcome.
    static void tried(const std::function<void()>& f) {
        try {
            f();
        } catch (const core::ScriptError& e) {
            if (trace()) std::fprintf(stderr, "   script error: %s\n", e.what());
        } catch (const core::CastError& e) {
            if (trace()) std::fprintf(stderr, "   cast error: %s\n", e.what());
        }
    }

    /// A world made, given parts made by name, stepped and let go at once: what the walk keeps of
    /// it is what a script may keep past it (see the file's note). Most of it keeps the world no
    /// longer; the rest ends it when the walk lets go of it.
    void passingWorld() {
        static constexpr const char* kNeeds[] = {"physics.dynamics.P2World", "physics.collision.P2DynamicTreeBroadPhase",
                                                 "physics.dynamics.contacts.P2ContactSolver", "physics.dynamics.P2Island",
                                                 "physics.dynamics.P2ContactManager"};
        for (const char* cls : kNeeds)
            if (!reaches(cls)) return;
        if (trace()) std::fprintf(stderr, "a passing world\n");
        std::vector<Value> kept;
        {
            Value world = make("physics.dynamics.P2World", {vec(0, -10), in_.ConsumeBool()});
            const Value broadPhase = make("physics.collision.P2DynamicTreeBroadPhase");
            const bool early = in_.ConsumeBool();
            if (early) call(world, "setBroadPhase", {broadPhase});
            std::vector<Value> bodies, fixtures;
            for (int i = 0, n = in_.ConsumeIntegralInRange(1, 3); i < n; ++i) {
                Value def = make("physics.dynamics.P2BodyDef");
                Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
                Registry::set(*def.object(), "position", vec(0.4 * i, 0));
                bodies.push_back(call(world, "createBody", {def}));
                Value shape = make("physics.collision.shapes.P2PolygonShape");
                call(shape, "setAsBox", {0.5, 0.5});
                fixtures.push_back(call(bodies.back(), "createFixture2", {shape, 1.0}));
            }
            if (!early) call(world, "setBroadPhase", {broadPhase});
            call(world, "step", {1.0 / 60, 3, 3});
            kept.push_back(broadPhase);
            kept.push_back(Registry::get(*broadPhase.object(), "m_tree"));
            const Value contact = call(world, "getContactList");
            auto contacts = core::Array::make();
            if (!contact.isNull()) contacts->push(contact);
            const Value solver = make("physics.dynamics.contacts.P2ContactSolver");
            tried([&] { call(solver, "initialize", {make("physics.dynamics.P2TimeStep"), Value(contacts), Value(), Value()}); });
            kept.push_back(solver);
            const Value island = make("physics.dynamics.P2Island");
            tried([&] {
                call(island, "initialize", {4, 4, 4, Value()});
                call(island, "addBody", {bodies[0]});
                if (!contact.isNull()) call(island, "addContact", {contact});
            });
            kept.push_back(island);
            const Value manager = make("physics.dynamics.P2ContactManager");
            tried([&] { call(manager, "addPair", {fixtures[0], fixtures.back()}); });
            kept.push_back(manager);
            // Handles into the world, and its objects' methods read as values: these keep it,
            // until the walk lets go of them.
            const Value parts[] = {world, bodies[0], fixtures.back(), contact, Registry::get(*world.object(), "m_contactManager")};
            for (int i = 0, n = in_.ConsumeIntegralInRange(0, 3); i < n; ++i) {
                const Value& part = parts[index(std::size(parts))];
                if (part.isNull()) continue;
                if (in_.ConsumeBool()) kept.push_back(part);
                else if (Value method = methodOf(part); !method.isNull()) kept.push_back(method);
            }
            // Records of the world: a solver's constraints and the contact's manifold.
            if (in_.ConsumeBool()) tried([&] { kept.push_back(Registry::get(*solver.object(), "m_constraints")); });
            if (!contact.isNull() && in_.ConsumeBool()) kept.push_back(call(contact, "getManifold"));
            // Then ends some of it: a fixture or a body destroyed, the world's methods kept.
            if (in_.ConsumeBool()) tried([&] { call(bodies[0], "DestroyFixture", {fixtures[0]}); });
            if (in_.ConsumeBool()) tried([&] { call(world, "destroyBody", {bodies.back()}); });
        }
        for (Value& v : kept)
            if (!v.isNull()) keep(std::move(v));
    }

    /// One of an object's methods read as a value (null when it has none).
    Value methodOf(const Value& object) {
        std::vector<const Member*> methods;
        for (const ClassInfo* c = object.object()->classInfo(); c; c = c->base)
            for (const Member& m : c->members)
                if (m.type == Member::Type::Method) methods.push_back(&m);
        if (methods.empty()) return Value();
        const Member* m = methods[index(methods.size())];
        if (trace()) std::fprintf(stderr, "%s.%s read as a value\n", describe(object).c_str(), m->name.c_str());
        return Registry::get(*object.object(), m->name);
    }

    /// Calls a function the walk holds (a method read as a value, whose object may have ended, or
    /// a callback it made) with arguments of any kind.
    void callHeldFunction() {
        std::vector<const Value*> functions;
        for (const Value& v : values_)
            if (v.closure()) functions.push_back(&v);
        if (functions.empty()) return;
        const Value f = *functions[index(functions.size())];
        std::vector<Value> args;
        for (int i = 0, n = in_.ConsumeIntegralInRange(0, 4); i < n; ++i)
            args.push_back(in_.ConsumeIntegralInRange(0, 3) == 0 ? hostileCallback() : in_.ConsumeBool() ? pickValue() : plainValue());
        if (trace()) std::fprintf(stderr, "%s(%zu args) called as a value\n", describe(f).c_str(), args.size());
        Value result = f.closure()->call(args);
        if (!result.isNull() && in_.ConsumeBool()) keep(result);
    }

    /// An index below n (n > 0).
    size_t index(size_t n) { return in_.template ConsumeIntegralInRange<size_t>(0, n - 1); }

    const ClassInfo* pickClass(const std::vector<const ClassInfo*>& from) {
        if (from.empty()) return nullptr;
        return from[index(from.size())];
    }

    void letGo() {
        if (values_.size() <= pinned_) return;
        const size_t i = pinned_ + index(values_.size() - pinned_);
        if (trace()) std::fprintf(stderr, "let go of %s\n", describe(values_[i]).c_str());
        values_.erase(values_.begin() + std::ptrdiff_t(i));
    }

    Value create(const ClassInfo* c) {
        if (!c) return Value();
        std::vector<Value> args;
        const size_t n = c->ctorArity >= 0 ? size_t(c->ctorArity) : in_.template ConsumeIntegralInRange<size_t>(0, 3);
        for (size_t i = 0; i < n; ++i) args.push_back(argument(i < c->ctorParams.size() ? &c->ctorParams[i] : nullptr, 1));
        if (trace()) std::fprintf(stderr, "new %s(%zu args)\n", c->name.c_str(), args.size());
        core::Ref<core::Object> made = Registry::create(c->name, args);
        Value v = made ? Value(made) : Value();
        if (!v.isNull()) keep(v);
        return v;
    }

    /// A plain value: numbers (small, and at the edges), flags, texts, null, arrays.
    Value plainValue() {
        switch (in_.ConsumeIntegralInRange(0, 9)) {
            case 0: return Value();
            case 1: return Value(in_.ConsumeBool());
            case 2: return Value(std::string(in_.ConsumeRandomLengthString(8)));
            case 3: return edgeNumber();
            case 4: return Value(in_.ConsumeFloatingPointInRange(-100.0, 100.0));
            case 5: {
                auto a = core::Array::make();
                const int n = in_.ConsumeIntegralInRange(0, 4);
                for (int i = 0; i < n; ++i) a->push(values_.empty() ? Value(i) : pickValue());
                return Value(a);
            }
            default: return Value(in_.ConsumeIntegralInRange(-2, 8));
        }
    }

    /// A number at the edges: of a 32-bit integer, and of what a double holds (past the int range,
    /// infinite, no number, next to 0), which members convert to integers.
    Value edgeNumber() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        static constexpr int ints[] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -1, 65536,
                                       1 << 20};
        static constexpr double doubles[] = {1e300, -1e300, inf, -inf, 2147483648.0, -2147483649.0, 4294967296.0,
                                             1e-300, -1e-300};
        const size_t i = index(std::size(ints) + std::size(doubles) + 1);
        if (i < std::size(ints)) return Value(ints[i]);
        if (i < std::size(ints) + std::size(doubles)) return Value(doubles[i - std::size(ints)]);
        return Value(std::numeric_limits<double>::quiet_NaN());
    }

    Value pickValue() {
        if (values_.empty()) return Value();
        return values_[index(values_.size())];
    }

    /// A function for a callback: called, it asks for a change from inside the walk that calls
    /// it (see the file's note), then answers anything.
    Value hostileCallback() {
        std::shared_ptr<Walk*> self = self_;
        return Value(core::Closure::make([self](std::span<const Value>) -> Value {
            Walk* walk = *self;
            return walk ? walk->calledBack() : Value();
        }));
    }

    Value calledBack() {
        if (depth_ >= kMaxCallbackDepth) return plainValue();
        struct Depth {
            int& depth;
            explicit Depth(int& d) : depth(++d) {}
            ~Depth() { --depth; }
        } depth(depth_);
        static const std::vector<std::vector<const char*>> kinds = {
            {"destroyBody", "DestroyFixture", "destroyJoint", "destroyProxy", "destroyController", "freeNode", "destroy"},
            {"removeBody", "removeController", "removeLeaf", "unBufferMove", "setActive", "clear"},
            {"createBody", "createFixture", "createFixture2", "createJoint", "createProxy", "createController",
             "addController", "addBody", "insertLeaf", "allocateNode"},
            {"merge"},
            {"split"},
            {"step", "solve", "solveTOI", "collide", "findNewContacts", "updatePairs", "synchronizeFixtures", "rebalance"},
        };
        if (trace()) std::fprintf(stderr, "  (called back, depth %d)\n", depth_);
        const size_t kind = index(kinds.size() + 4);
        const bool swallow = in_.ConsumeBool();
        try {
            if (kind == kinds.size()) callMember();
            else if (kind == kinds.size() + 1) writeOneOf(walkedFields());
            else if (kind == kinds.size() + 2) writeMember();
            else if (kind == kinds.size() + 3) callHeldFunction();
            else callOneOf(kinds[kind]);
        } catch (const core::ScriptError& e) {
            if (trace()) std::fprintf(stderr, "   script error in a callback: %s\n", e.what());
            if (!swallow) throw;
        } catch (const core::CastError& e) {
            if (trace()) std::fprintf(stderr, "   cast error in a callback: %s\n", e.what());
            if (!swallow) throw;
        }
        switch (in_.ConsumeIntegralInRange(0, 4)) {
            case 0: return Value(false);
            case 1: return Value(1.0);
            case 2: return Value(in_.ConsumeFloatingPointInRange(-1.0, 2.0));
            case 3: return plainValue();
            default: return Value(true);
        }
    }

    /// Fields the physics' walks read as they go (counts, lists, buffers, links, flags): a
    /// callback writes them from inside those walks.
    static const std::vector<const char*>& walkedFields() {
        static const std::vector<const char*> names = {
            "m_pairCount", "m_pairBuffer", "m_moveBuffer", "m_proxyCount", "m_flags", "m_root", "m_freeList",
            "m_nodeCount", "m_bodyCount", "m_contactCount", "m_jointCount", "m_fixtureCount", "m_bodyList",
            "m_contactList", "m_jointList", "m_fixtureList", "m_next", "m_prev", "m_constraintCount",
            "m_constraints", "m_bodies", "m_contacts", "m_joints", "pointCount", "m_count", "userData",
            "m_broadPhase", "m_contactManager", "child1", "child2", "parent", "proxyA", "proxyB"};
        return names;
    }

    /// The members named one of `names` that `fits` takes, of every held object, with the object.
    template <class Fits>
    std::vector<std::pair<Value, const Member*>> membersNamed(const std::vector<const char*>& names, Fits fits) const {
        std::vector<std::pair<Value, const Member*>> found;
        for (const Value& v : values_) {
            const core::Object* o = v.object().get();
            if (!o || !o->classInfo()) continue;
            for (const ClassInfo* c = o->classInfo(); c; c = c->base)
                for (const Member& m : c->members)
                    if (fits(m) && std::any_of(names.begin(), names.end(), [&m](const char* n) { return m.name == n; }))
                        found.emplace_back(v, &m);
        }
        return found;
    }

    /// Writes a field named one of `names` of a held object that has a writable one: mostly with
    /// a value of its kind pushed to an edge (a count far past the end, a list of new records).
    void writeOneOf(const std::vector<const char*>& names) {
        const auto found = membersNamed(names, [](const Member& m) { return m.type == Member::Type::Field && m.set; });
        if (found.empty()) return;
        const auto [object, m] = found[index(found.size())];
        if (trace()) std::fprintf(stderr, "(reading %s.%s)\n", describe(object).c_str(), m->name.c_str());
        const Value now = Registry::get(*object.object(), m->name);
        Value v;
        if (now.isNumber()) {
            static constexpr int edges[] = {0, -1, 1, 100000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
            v = in_.ConsumeBool() ? Value(edges[index(std::size(edges))]) : Value(now.toInt() + in_.ConsumeIntegralInRange(-2, 2));
        } else if (now.isArray()) {
            auto a = core::Array::make();
            const core::Array* before = now.array();
            const int n = in_.ConsumeIntegralInRange(0, 4);
            for (int i = 0; i < n; ++i) {
                const core::Object* first = before && !before->empty() ? before->items[0].object().get() : nullptr;
                if (first && first->classInfo() && in_.ConsumeBool()) a->push(Value(Registry::create(first->classInfo()->name, {})));
                else a->push(in_.ConsumeBool() && before && !before->empty() ? before->items[index(before->items.size())] : pickValue());
            }
            v = Value(a);
        } else {
            v = in_.ConsumeBool() ? pickValue() : plainValue();
        }
        if (trace()) std::fprintf(stderr, "  %s.%s = %s from a callback\n", describe(object).c_str(), m->name.c_str(), describe(v).c_str());
        Registry::set(*object.object(), m->name, v);
    }

    /// Calls a member named one of `names` of a held object that has one.
    void callOneOf(const std::vector<const char*>& names) {
        const auto found = membersNamed(names, [](const Member& m) { return m.type == Member::Type::Method; });
        if (found.empty()) return;
        const auto [object, m] = found[index(found.size())];
        physicsCall_ = ofPhysics(object);
        std::vector<Value> args = argumentsFor(*m);
        physicsCall_ = false;
        if (trace()) std::fprintf(stderr, "  %s.%s(%zu args) from a callback\n", describe(object).c_str(), m->name.c_str(), args.size());
        Value result = Registry::call(*object.object(), m->name, args);
        if (!result.isNull() && in_.ConsumeBool()) keep(result);
    }

    /// Whether a parameter may take a callback: a function, a callable of the physics (which
    /// takes no class), or, in a call on a physics class, any value.
    bool takesCallback(const ParamInfo* p) const {
        using K = ParamInfo::Kind;
        return p && (p->kind == K::Closure || (p->kind == K::Object && !p->cls) || (p->kind == K::Any && physicsCall_));
    }

    /// An argument for a parameter: mostly of its kind (an object of its class, held or made),
    /// sometimes anything.
    Value argument(const ParamInfo* p, int depth) {
        if (takesCallback(p) && in_.ConsumeIntegralInRange(0, 2) != 0) return hostileCallback();
        if (!p || in_.ConsumeIntegralInRange(0, 5) == 0) return in_.ConsumeBool() ? pickValue() : plainValue();
        using K = ParamInfo::Kind;
        switch (p->kind) {
            case K::Object: {
                const ClassInfo* want = p->cls ? p->cls() : nullptr;
                std::vector<const Value*> fitting;
                for (const Value& v : values_)
                    if (const core::Object* o = v.object().get(); o && (!want || (o->classInfo() && o->classInfo()->isA(want))))
                        fitting.push_back(&v);
                if (!fitting.empty() && in_.ConsumeIntegralInRange(0, 3) != 0)
                    return *fitting[index(fitting.size())];
                if (want && depth < 3) {
                    std::vector<const ClassInfo*> kinds;
                    for (const ClassInfo* c : surface_.creatable)
                        if (c->isA(want)) kinds.push_back(c);
                    if (const ClassInfo* c = pickClass(kinds)) return createNested(c, depth + 1);
                }
                return pickValue();
            }
            case K::Array: {
                auto a = core::Array::make();
                const int n = in_.ConsumeIntegralInRange(0, 4);
                for (int i = 0; i < n; ++i) a->push(pickValue());
                return Value(a);
            }
            case K::Bool: return Value(in_.ConsumeBool());
            case K::Text: return Value(std::string(in_.ConsumeRandomLengthString(8)));
            case K::Number: {
                const int pick = in_.ConsumeIntegralInRange(0, 7);
                return pick == 0 ? plainValue() : pick == 1 ? edgeNumber() : Value(in_.ConsumeIntegralInRange(-1, 4));
            }
            default: return in_.ConsumeBool() ? pickValue() : plainValue();
        }
    }
    Value createNested(const ClassInfo* c, int depth) {
        std::vector<Value> args;
        const size_t n = c->ctorArity >= 0 ? size_t(c->ctorArity) : 0;
        for (size_t i = 0; i < n; ++i) args.push_back(argument(i < c->ctorParams.size() ? &c->ctorParams[i] : nullptr, depth));
        core::Ref<core::Object> made = Registry::create(c->name, args);
        Value v = made ? Value(made) : Value();
        if (!v.isNull()) keep(v);
        return v;
    }

    /// A held object and one of its instance members (its class's or a base's), of the wanted type.
    bool pickMember(Member::Type type, Value& object, const Member*& member) {
        std::vector<const Value*> objects;
        for (const Value& v : values_)
            if (v.object() && v.object()->classInfo()) objects.push_back(&v);
        if (objects.empty()) return false;
        object = *objects[index(objects.size())];
        std::vector<const Member*> members;
        for (const ClassInfo* c = object.object()->classInfo(); c; c = c->base)
            for (const Member& m : c->members)
                if (m.type == type) members.push_back(&m);
        if (members.empty()) return false;
        member = members[index(members.size())];
        return true;
    }

    std::vector<Value> argumentsFor(const Member& m) {
        std::vector<Value> args;
        const size_t n = in_.ConsumeIntegralInRange(0, 7) == 0 ? in_.template ConsumeIntegralInRange<size_t>(0, 5) : size_t(m.arity);
        for (size_t i = 0; i < n; ++i) args.push_back(argument(i < m.params.size() ? &m.params[i] : nullptr, 1));
        return args;
    }

    /// Whether an object is of the physics (whose members taking any value often take callbacks).
    static bool ofPhysics(const Value& object) {
        const core::Object* o = object.object().get();
        return o && o->classInfo() && o->classInfo()->name.rfind("physics.", 0) == 0;
    }

    void callMember() {
        Value object;
        const Member* m = nullptr;
        if (!pickMember(Member::Type::Method, object, m)) return;
        physicsCall_ = ofPhysics(object);
        std::vector<Value> args = argumentsFor(*m);
        physicsCall_ = false;
        if (trace()) {
            std::fprintf(stderr, "%s.%s(", describe(object).c_str(), m->name.c_str());
            for (const Value& a : args) std::fprintf(stderr, "%s, ", describe(a).c_str());
            std::fprintf(stderr, ")\n");
        }
        Value result = Registry::call(*object.object(), m->name, args);
        if (!result.isNull() && in_.ConsumeBool()) keep(result);
    }

    void readMember() {
        Value object;
        const Member* m = nullptr;
        static constexpr Member::Type kTypes[] = {Member::Type::Field, Member::Type::Property, Member::Type::Method};
        if (!pickMember(kTypes[index(std::size(kTypes))], object, m)) return;
        if (trace()) std::fprintf(stderr, "%s.%s read\n", describe(object).c_str(), m->name.c_str());
        const core::Access access = m->type == Member::Type::Property ? core::Access::Property : core::Access::Plain;
        Value v = Registry::get(*object.object(), m->name, access);
        if (!v.isNull()) keep(v);
    }

    void writeMember() {
        Value object;
        const Member* m = nullptr;
        if (!pickMember(in_.ConsumeBool() ? Member::Type::Field : Member::Type::Property, object, m) || !m->set) return;
        const core::Access access = m->type == Member::Type::Property ? core::Access::Property : core::Access::Plain;
        // Mostly a value of the member's own kind: what it reads, or an object of that class.
        Value v;
        if (in_.ConsumeBool()) {
            if (trace()) std::fprintf(stderr, "(reading %s.%s)\n", describe(object).c_str(), m->name.c_str());
            Value now = Registry::get(*object.object(), m->name, access);
            if (now.closure() && ofPhysics(object)) v = hostileCallback();  // a function the physics calls
            else if (now.isNumber()) {
                const int pick = in_.ConsumeIntegralInRange(0, 3);
                v = pick == 0 ? plainValue() : pick == 1 ? edgeNumber() : Value(in_.ConsumeIntegralInRange(-1, 8));
            } else if (const core::Object* o = now.object().get(); o && o->classInfo()) {
                ParamInfo p{ParamInfo::Kind::Object, nullptr};
                std::vector<const Value*> same;
                for (const Value& held : values_)
                    if (held.object() && held.object()->classInfo() && held.object()->classInfo()->isA(o->classInfo()))
                        same.push_back(&held);
                v = same.empty() ? argument(&p, 1) : *same[index(same.size())];
            } else {
                v = plainValue();
            }
        } else {
            v = in_.ConsumeBool() ? pickValue() : plainValue();
        }
        if (trace()) std::fprintf(stderr, "%s.%s = %s\n", describe(object).c_str(), m->name.c_str(), describe(v).c_str());
        Registry::set(*object.object(), m->name, v, access);
    }

    void useStatic() {
        const ClassInfo* c = pickClass(surface_.classes);
        if (!c || c->statics.empty()) return;
        const Member& m = c->statics[index(c->statics.size())];
        if (m.type == Member::Type::Method) {
            std::vector<Value> args = argumentsFor(m);
            if (trace()) {
                std::fprintf(stderr, "%s.%s(", shortName(c).c_str(), m.name.c_str());
                for (const Value& a : args) std::fprintf(stderr, "%s, ", describe(a).c_str());
                std::fprintf(stderr, ")\n");
            }
            Value result = Registry::callStatic(c->name, m.name, args);
            if (!result.isNull() && in_.ConsumeBool()) keep(result);
        } else if (m.set && in_.ConsumeIntegralInRange(0, 3) == 0) {
            Value v = in_.ConsumeBool() ? pickValue() : plainValue();
            if (trace()) std::fprintf(stderr, "%s.%s = %s\n", shortName(c).c_str(), m.name.c_str(), describe(v).c_str());
            Registry::setStatic(c->name, m.name, v);
        } else {
            if (trace()) std::fprintf(stderr, "%s.%s read\n", shortName(c).c_str(), m.name.c_str());
            Value v = Registry::getStatic(c->name, m.name);
            if (!v.isNull()) keep(v);
        }
    }

    static constexpr int kMaxCallbackDepth = 2;

    Choices& in_;
    const Surface& surface_;
    std::function<void()> tick_;
    std::vector<Value> values_;
    std::shared_ptr<Walk*> self_;
    size_t pinned_ = 0;
    int depth_ = 0;
    bool physicsCall_ = false;
};

}  // namespace byname
