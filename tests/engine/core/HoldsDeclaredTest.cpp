// Every member by name that makes one physics object keep another declares the hold
// (engine/physics/HeldByName.h): the search for a path back to a holder reads the declarations
// alone, so a hold left undeclared lets a cycle through it keep a world for ever. For each physics
// class, its constructor, each method (on an object made by name) and each object field written
// are given an object made by name on its own (nothing else keeps it); where the holder then keeps
// that object, the holder must lead back to it by what has been declared. (Members that take any
// value, as user data, are the cycle tables' of HandleLifetimeTest.)
//
// BYNAME_WALK_ONLY and BYNAME_WALK_SKIP narrow the classes swept by the start of their names;
// BYNAME_WALK_TRACE=1 prints each call.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Native.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/physics/PhysicsCallbacks.h"
#include "tests/engine/core/RunningReach.h"
#include "tests/support/ByName.h"
#include "tests/support/ByNameWalk.h"

using core::Member;
using core::Registry;
using core::Value;

namespace {

std::weak_ptr<void> declaredKeepOf(const Value& v) {
    const auto* box = dynamic_cast<const core::NativeBox*>(v.object().get());
    return box ? std::weak_ptr<void>(box->keep()) : std::weak_ptr<void>();
}

class HoldsDeclared : public reachtest::RunningReach {
protected:
    std::map<std::string, std::string> undeclared;
    std::set<std::string> keeping;  ///< the members found keeping what they were given
    std::map<const core::ClassInfo*, bool> standsAlone;

    /// Whether an object of the class made by name is kept by its handle alone.
    bool aloneOf(const core::ClassInfo* cls) {
        auto [at, added] = standsAlone.try_emplace(cls, false);
        if (!added) return at->second;
        std::weak_ptr<void> kept;
        bool handled = false;
        try {
            const Value made = fresh(cls);
            handled = dynamic_cast<const core::NativeBox*>(made.object().get()) != nullptr;
            kept = declaredKeepOf(made);
        } catch (const std::exception&) {
        }
        return at->second = handled && kept.expired();
    }

    /// An object of the class made by name (a world takes its gravity and an edge its points,
    /// which `fresh` does not know they take).
    Value madeByName(const core::ClassInfo& cls) {
        if (cls.name == "physics.dynamics.P2World") return byname::make(cls.name, {byname::vec(0, -10), false});
        if (cls.name == "physics.collision.shapes.P2EdgeShape")
            return byname::make(cls.name, {byname::vec(0, 0), byname::vec(1, 0)});
        return fresh(&cls);
    }

    /// Gives an object of class `given` made by name to a holder through `give`, which makes the
    /// holder (by name, or by its constructor given the object); where the holder keeps the
    /// object, it must lead back to it.
    void check(const core::ClassInfo* given, const std::string& what,
               const std::function<void(Value& holder, const Value& object)>& give) {
        if (!given || !aloneOf(given)) return;
        if (byname::trace()) std::fprintf(stderr, "%s\n", what.c_str());
        Value holder;
        std::weak_ptr<void> kept;
        try {
            Value object = fresh(given);
            kept = declaredKeepOf(object);
            give(holder, object);
        } catch (const std::exception& e) {
            if (byname::trace()) std::fprintf(stderr, "   %s\n", e.what());
        }
        if (!runtimeIntact()) restartRuntime();
        const std::shared_ptr<void> object = kept.lock();
        if (byname::trace()) std::fprintf(stderr, "   %s\n", object ? "kept" : "not kept");
        if (!object || holder.isNull()) return;
        keeping.insert(what);
        if (!plindex::leadsBackTo(holder, object)) undeclared[what] = given->name;
    }
};

}  // namespace

TEST_F(HoldsDeclared, WhatAPhysicsObjectKeepsByNameIsDeclared) {
    restart();
    findPaths();
    const byname::Surface surface = byname::Surface::of([](const core::ClassInfo& c) {
        return c.name.rfind("physics.", 0) == 0 && byname::narrowedTo(c);
    });
    for (const core::ClassInfo* cls : surface.classes) {
        if (!cls->factory) continue;
        for (size_t i = 0; i < cls->ctorParams.size(); ++i) {
            const core::ParamInfo& p = cls->ctorParams[i];
            if (p.kind != core::ParamInfo::Kind::Object || !p.cls) continue;
            check(p.cls(), cls->name + " made, argument " + std::to_string(i), [&](Value& holder, const Value& object) {
                std::vector<Value> args = ordinaryArguments(cls->ctorParams, *cls);
                args[i] = object;
                holder = Value(Registry::create(cls->name, args));
            });
        }
        std::set<std::string> seen;
        for (const core::ClassInfo* c = cls; c; c = c->base)
            for (const Member& m : c->members) {
                if (!seen.insert(m.name).second) continue;
                if (m.type == Member::Type::Method) {
                    for (size_t i = 0; i < m.params.size(); ++i) {
                        const core::ParamInfo& p = m.params[i];
                        if (p.kind != core::ParamInfo::Kind::Object || !p.cls) continue;
                        check(p.cls(), cls->name + "." + m.name + ", argument " + std::to_string(i),
                              [&](Value& holder, const Value& object) {
                                  holder = madeByName(*cls);
                                  if (holder.isNull()) return;
                                  std::vector<Value> args = ordinaryArguments(m.params, *cls);
                                  args[i] = object;
                                  Registry::call(*holder.object(), m.name, args);
                              });
                    }
                } else if (m.type == Member::Type::Field && m.set && m.get) {
                    const Value sample = madeByName(*cls);
                    Value now;
                    try {
                        now = sample.isNull() ? Value() : Registry::get(*sample.object(), m.name);
                    } catch (const std::exception&) {
                    }
                    const core::ClassInfo* fieldClass = now.object() ? now.object()->classInfo() : nullptr;
                    check(fieldClass, cls->name + "." + m.name + " written", [&](Value& holder, const Value& object) {
                        holder = madeByName(*cls);
                        if (holder.isNull()) return;
                        Registry::set(*holder.object(), m.name, object);
                    });
                }
            }
    }
    endEngine();
    std::string listed;
    for (const auto& [what, given] : undeclared) listed += what + " (a " + given + ")\n";
    EXPECT_TRUE(undeclared.empty()) << undeclared.size() << " holds left undeclared:\n" << listed;
    // The sweep meets holds: a world keeps the broad phase it is given.
    EXPECT_TRUE(keeping.count("physics.dynamics.P2World.setBroadPhase, argument 0"))
        << "the sweep saw no world keep its broad phase";
    RecordProperty("holds", int(keeping.size()));
}
