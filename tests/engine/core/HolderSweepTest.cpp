// What a holder answered, read again after the holder changed: for each engine and physics class,
// on the running engine's object of it (tests/engine/core/RunningReach.h) and on one made by name,
// the sweep takes every object or list the holder answers (its fields and properties, its calls
// with no arguments that answer something, the items of the lists among them), changes the holder
// by one of its members (a call with ordinary arguments of the kinds it declares, an object field
// written with a new object and with null, a list field with a new list and with null; or the
// worlds involved given more bodies and stepped, so that their lists grow), then reads every
// member of each answer taken before (after a change that went through: a refusal changes
// nothing); a holder made by name is also let go of, its answers read after it. Each read ends in
// a script error or a sound value: no sanitizer report, no other exception. A handle into storage
// its holder frees, replaces or moves must end with that storage. A class whose objects the sweep
// does not reach is named, unless listed with the reason.
//
// BYNAME_WALK_ONLY and BYNAME_WALK_SKIP narrow the classes swept by the start of their names;
// BYNAME_WALK_TRACE=1 prints each change and read. Where a sanitizer ends the process, the sweep
// prints the change and the read it was at; BYNAME_SWEEP_PAST (changes so named, apart by
// semicolons) leaves those changes out, to go past a finding to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "tests/engine/core/RunningReach.h"
#include "tests/support/ByName.h"
#include "tests/support/ByNameWalk.h"

using core::Member;
using core::Registry;
using core::Value;

// Present where the process runs under a sanitizer.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

/// Where the sweep is: printed when a sanitizer ends the process.
std::string& sweepIsAt() {
    static std::string at;
    return at;
}
void printWhereTheSweepIs() {
    std::fprintf(stderr, "\nThe holder sweep was at: %s\n", sweepIsAt().c_str());
}

/// What a holder answered: an object or a list, and how it was taken.
struct Answer {
    Value value;
    std::string how;
};

/// One change of a holder, with the text that names it. `apply` answers whether it asked the
/// holder anything (a field that holds no object is not written).
struct Change {
    std::string name;
    std::function<bool(const Value& holder, const std::vector<Answer>& answers)> apply;
};

/// The members of a class as a script reaches them on its object: its own and its bases', the
/// first of each name.
std::vector<const Member*> membersOf(const core::ClassInfo& cls) {
    std::vector<const Member*> out;
    std::set<std::pair<std::string, bool>> seen;  // (name, a property)
    for (const core::ClassInfo* c = &cls; c; c = c->base)
        for (const Member& m : c->members)
            if (seen.insert({m.name, m.type == Member::Type::Property}).second) out.push_back(&m);
    return out;
}
core::Access accessOf(const Member& m) {
    return m.type == Member::Type::Property ? core::Access::Property : core::Access::Plain;
}
/// Whether a value is one a holder answers with: an object of a registered class, or a list.
bool isAnswer(const Value& v) {
    return v.array() || (v.object() && v.object()->classInfo());
}

class HolderSweep : public reachtest::RunningReach {
protected:
    /// Each fault once, with the holders it showed on.
    std::map<std::string, std::string> faults;
    /// The calls with no arguments of each class that answered an object or a list.
    std::map<const core::ClassInfo*, std::set<std::string>> answering;
    int reads = 0;

    void SetUp() override {
        RunningReach::SetUp();
        if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(printWhereTheSweepIs);
    }
    void TearDown() override {
        if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
        RunningReach::TearDown();
    }

    /// Whether the change is one BYNAME_SWEEP_PAST names (changes as the sweep names them, apart
    /// by semicolons): to go past a finding to the next.
    static bool passedBy(const std::string& change) {
        const char* past = std::getenv("BYNAME_SWEEP_PAST");
        if (!past) return false;
        std::string list = std::string(";") + past + ";";
        return list.find(";" + change + ";") != std::string::npos;
    }

    void at(std::string where) {
        if (byname::trace()) std::fprintf(stderr, "%s\n", where.c_str());
        sweepIsAt() = std::move(where);
    }

    /// Runs `f`: a script or cast error is an answer; any other exception is a fault. True when
    /// `f` ran through.
    bool tried(const std::string& holder, const std::string& what, const std::function<void()>& f) {
        try {
            f();
            return true;
        } catch (const core::ScriptError& e) {
            if (byname::trace()) std::fprintf(stderr, "   script error: %s\n", e.what());
        } catch (const core::CastError& e) {
            if (byname::trace()) std::fprintf(stderr, "   cast error: %s\n", e.what());
        } catch (const std::exception& e) {
            std::string& on = faults[what + ": " + e.what()];
            if (on.find(holder) == std::string::npos) on += (on.empty() ? "" : ", ") + holder;
        }
        return false;
    }

    /// Calls each call with no arguments of the holder once, noting those that answer an object
    /// or a list.
    void probe(const Value& holder, const std::string& label) {
        const core::ClassInfo& cls = *holder.object()->classInfo();
        for (const Member* m : membersOf(cls)) {
            if (m->type != Member::Type::Method || m->arity != 0) continue;
            at(label + ": probing " + m->name + "()");
            tried(label, label + ": " + m->name + "()", [&] {
                if (isAnswer(Registry::call(*holder.object(), m->name, {}))) answering[&cls].insert(m->name);
            });
        }
    }

    /// Every object or list the holder answers, and the items of those lists (a few from each
    /// end, lists of lists too), each once.
    std::vector<Answer> take(const Value& holder, const std::string& label) {
        std::vector<Answer> answers;
        std::set<const core::Object*> seen{holder.object().get()};
        std::function<void(const Value&, const std::string&, int)> add = [&](const Value& v, const std::string& how,
                                                                              int depth) {
            if (!isAnswer(v) || !seen.insert(v.object().get()).second) return;
            answers.push_back({v, how});
            if (const core::Array* list = v.array(); list && depth < 2) {
                const size_t n = list->items.size();
                for (size_t i = 0; i < n; i = i + 1 == 2 && n > 4 ? n - 2 : i + 1)
                    add(list->items[i], how + "[" + std::to_string(i) + "]", depth + 1);
            }
        };
        const core::ClassInfo& cls = *holder.object()->classInfo();
        for (const Member* m : membersOf(cls)) {
            const bool call = m->type == Member::Type::Method;
            if (call ? !answering[&cls].count(m->name) : !m->get) continue;
            const std::string how = "." + m->name + (call ? "()" : "");
            at(label + ": taking " + how);
            tried(label, label + ": taking " + how, [&] {
                add(call ? Registry::call(*holder.object(), m->name, {}) : Registry::get(*holder.object(), m->name, accessOf(*m)),
                    how, 0);
            });
        }
        return answers;
    }

    /// Reads every member of each answer: its fields and properties, and its calls with no
    /// arguments that answer.
    void readAll(const std::vector<Answer>& answers, const std::string& label) {
        for (const Answer& a : answers) {
            const core::Object* o = a.value.object().get();
            if (a.value.array() || !o) continue;  // (a list's items are answers of their own)
            const core::ClassInfo& cls = *o->classInfo();
            const auto found = answering.find(&cls);
            for (const Member* m : membersOf(cls)) {
                const bool call = m->type == Member::Type::Method;
                if (call ? found == answering.end() || !found->second.count(m->name) : !m->get) continue;
                const std::string what = label + ", then reading " + a.how + "." + m->name + (call ? "()" : "");
                at(what);
                ++reads;
                tried(label, what, [&] {
                    if (call) Registry::call(*a.value.object(), m->name, {});
                    else Registry::get(*a.value.object(), m->name, accessOf(*m));
                });
            }
        }
    }

    /// The changes of a holder of the class: each of its calls, with ordinary arguments; each
    /// object field written with a new object of its class and with null, each list field with a
    /// new list and with null; and the worlds involved grown.
    std::vector<Change> changesOf(const core::ClassInfo& cls) {
        std::vector<Change> out;
        for (const Member* m : membersOf(cls)) {
            if (m->type == Member::Type::Method) {
                out.push_back({m->name + "(...)", [this, m, &cls](const Value& holder, const std::vector<Answer>&) {
                                   Registry::call(*holder.object(), m->name, ordinaryArguments(m->params, cls));
                                   return true;
                               }});
                continue;
            }
            if (!m->set) continue;
            for (const bool anew : {true, false})
                out.push_back({m->name + (anew ? " = a new one" : " = null"),
                               [this, m, anew](const Value& holder, const std::vector<Answer>&) {
                                   const Value now = Registry::get(*holder.object(), m->name, accessOf(*m));
                                   Value value;
                                   if (now.array()) value = anew ? Value(core::Array::make()) : Value();
                                   else if (now.object() && now.object()->classInfo())
                                       value = anew ? fresh(now.object()->classInfo()) : Value();
                                   else
                                       return false;  // a number, a text, a function or null: not an object's field
                                   Registry::set(*holder.object(), m->name, value, accessOf(*m));
                                   return true;
                               }});
        }
        out.push_back({"the worlds involved grown and stepped",
                       [this](const Value& holder, const std::vector<Answer>& answers) {
                           grow(holder, answers);
                           return true;
                       }});
        return out;
    }

    /// Bodies added to every world involved (the engine's, and any among the holder and its
    /// answers) where they touch, and each world stepped twice.
    void grow(const Value& holder, const std::vector<Answer>& answers) {
        const core::ClassInfo* worldClass = Registry::find("physics.dynamics.P2World");
        std::vector<Value> worlds;
        if (engine->scene && engine->physicsBridge.world) worlds.push_back(Registry::get(*engine, "world"));
        std::vector<Value> candidates{holder};
        for (const Answer& a : answers) candidates.push_back(a.value);
        for (const Value& v : candidates)
            if (v.object() && v.object()->classInfo() == worldClass &&
                std::none_of(worlds.begin(), worlds.end(), [&](const Value& w) { return w.object() == v.object(); }))
                worlds.push_back(v);
        for (const Value& world : worlds) {
            for (int i = 0; i < 12; ++i) bodyByName(world, 30 + 0.1 * (i % 3), 2 + 0.3 * i, boxShape(0.4));
            for (int i = 0; i < 2; ++i) {
                if (world.object() == worlds.front().object() && engine->scene && engine->physicsBridge.world) step();
                else byname::call(world, "step", {1.0 / 60, 3, 3});
            }
        }
    }

    /// Sweeps the changes of one holder: before each, what it answers is taken anew; after it,
    /// every answer is read (a change refused changed nothing: its answers are not read again). A
    /// holder of the running engine that ended is found again on a fresh engine; one made by name
    /// is made again, and at the end let go of, its answers read after it.
    void sweep(const core::ClassInfo& cls, bool madeByName) {
        const std::string label = cls.name + (madeByName ? " made by name" : "");
        const auto holderNow = [&] { return madeByName ? fresh(&cls) : holderOf(&cls); };
        Value holder = holderNow();  // (made anew, where made by name)
        std::vector<Answer> answers;
        bool taken = false;  // whether `answers` are the holder's as it is
        for (const Change& change : changesOf(cls)) {
            if (!runtimeIntact() || (!madeByName && ended(holder))) {
                restartRuntime();
                holder = holderNow();
                taken = false;
            } else if (madeByName && ended(holder)) {
                holder = holderNow();
                taken = false;
            }
            if (holder.isNull() || holder.object()->classInfo() != &cls) return;
            const std::string what = label + ", " + change.name;
            if (passedBy(what)) continue;
            if (!taken) answers = take(holder, label);
            at(what);
            bool changed = false;
            taken = !tried(label, what, [&] { changed = change.apply(holder, answers); }) || !changed;
            if (!taken) readAll(answers, what);
        }
        if (!madeByName || ended(holder)) return;
        answers = take(holder, label);
        holder = Value();
        readAll(answers, label + ", let go of");
    }
};

}  // namespace

TEST_F(HolderSweep, AnswersTakenBeforeEachChangeOfTheirHolderEndInScriptErrorsOrSoundValues) {
    restart();
    findPaths();
    const byname::Surface surface = byname::Surface::of(reachtest::isEngineClass);
    // The calls with no arguments that answer, class by class, on each holder.
    for (const core::ClassInfo* cls : surface.classes)
        for (const bool madeByName : {false, true}) {
            if (!runtimeIntact()) restartRuntime();
            const Value holder = madeByName ? fresh(cls) : holderOf(cls);
            if (!holder.isNull() && holder.object()->classInfo() == cls) probe(holder, cls->name);
            if (!madeByName && !holder.isNull() && ended(holder)) restartRuntime();
        }

    std::set<const core::ClassInfo*> reached;
    for (const core::ClassInfo* cls : surface.classes) {
        restartRuntime();
        for (const bool madeByName : {false, true}) {
            if (!runtimeIntact()) restartRuntime();
            const Value holder = madeByName ? fresh(cls) : holderOf(cls);
            if (holder.isNull() || holder.object()->classInfo() != cls) continue;
            for (const core::ClassInfo* c = cls; c; c = c->base) {
                reached.insert(c);
                reached.insert(c->interfaces.begin(), c->interfaces.end());
            }
            sweep(*cls, madeByName);
        }
    }
    at("the end");
    endEngine();
    std::string listed;
    for (const auto& [what, on] : faults) listed += what + " (on " + on + ")\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << listed;
    EXPECT_GT(reads, 10000) << "the reads";
    RecordProperty("reads", reads);

    // A class with members whose objects the sweep did not reach is named, unless it is one of
    // these.
    const std::map<std::string, std::string> unreachable = {
        {"com.plindex.AssetLoader",
         "the game's loader is made by the game's own scripts' name (the running engine's is the fixture's own "
         "class, not registered) and the class has no factory"},
        {"com.plindex.graphics.AbstractAnimation",
         "the base of the actors' animations in C++ alone: no member hands an object out as it, and the "
         "animations are reached as their own classes"},
        {"com.plindex.models.collision.Pixelmask",
         "made from an image, which its factory does not say it takes, and the running engine holds none"},
    };
    const std::string unreached =
        unreachedOf(surface.classes, reached, unreachable, [](const core::ClassInfo& c) { return !c.members.empty(); });
    EXPECT_EQ(unreached, "") << "classes whose objects the sweep did not reach";
}
