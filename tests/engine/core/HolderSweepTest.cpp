// What a holder answered, read again after the holder changed: for each engine and physics class,
// on the running engine's object of it (tests/engine/core/RunningReach.h) and on one made by name,
// the sweep takes every object or list the holder answers (its fields and properties, its calls
// with no arguments that answer something, the items of the lists among them), changes the holder
// by one of its members (a call with ordinary arguments of the kinds it declares, an object field
// written with a new object and with null, a list field with a new list and with null; or the
// worlds involved given more bodies and stepped, so that their lists grow), then reads every
// member of each answer taken before and calls each of its methods with ordinary arguments (after
// a change that went through: a refusal changes nothing); a holder made by name is also let go
// of, its answers read after it. Each read ends in a script error or a sound value: no sanitizer
// report, no other exception. A handle into storage its holder frees, replaces or moves must end
// with that storage.
//
// A second holder may keep what it is handed: before each change, each answer that lives in
// storage with a life (its handle's keep carries one), and each such field of it, is handed to a
// member that keeps objects of its class on a second holder (a constructor's or a method's
// parameter, or an object field written; on an object made by name, else the running engine's).
// Where the change ends that storage, the second holder works: its calls with no arguments, a
// step of its world, its other calls with ordinary arguments. It must have kept a copy, or have
// refused. Each such member is handed answers until its second holders worked three times (of
// those not yet worked enough, the one worked and handed least takes the next answer); the output
// names those never worked. A class whose objects the sweep does not reach is named, unless
// listed with the reason.
//
// BYNAME_WALK_ONLY and BYNAME_WALK_SKIP narrow the classes swept by the start of their names;
// BYNAME_WALK_TRACE=1 prints each change and read. Where a sanitizer ends the process, the sweep
// prints the change and the read it was at; BYNAME_SWEEP_PAST (changes, or members that keep, so
// named, apart by semicolons) leaves those out, to go past a finding to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Native.h"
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

/// A member that may keep an object of a class on a second holder: a parameter of a class's
/// constructor or of one of its methods that takes objects of that class, or an object field
/// that holds one.
struct Keeper {
    const core::ClassInfo* holder = nullptr;  ///< the second holder's class
    const Member* member = nullptr;           ///< null: the constructor
    size_t param = 0;                         ///< the parameter handed the answer (not a field's)
    const core::ClassInfo* takes = nullptr;   ///< objects of this class, or of one deriving from it
    std::string name;
    int handed = 0;  ///< answers handed to it
    int worked = 0;  ///< its second holders that worked after their answer's storage ended
};
/// A second holder handed an answer before the first holder's change.
struct Handed {
    Value holder;
    Keeper* keeper;
    Answer answer;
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
/// Whether a value is a handle whose keep carries a life (it lives in storage its holder frees,
/// replaces or moves), and whether that life has ended.
bool withLife(const Value& v) {
    const auto* box = dynamic_cast<const core::NativeBox*>(v.object().get());
    return box && std::get_deleter<core::NativeLife>(box->keep());
}
bool lifeEnded(const Value& v) {
    const auto* box = dynamic_cast<const core::NativeBox*>(v.object().get());
    return box && !box->live();
}

class HolderSweep : public reachtest::RunningReach {
protected:
    /// A keeper is handed answers until this many of its second holders worked after the storage
    /// of their answer ended.
    static constexpr int kWorkedEnough = 3;
    /// The bodies in the running engine's world past which the sweep restarts it.
    static constexpr int kCrowded = 120;

    /// Each fault once, with the holders it showed on.
    std::map<std::string, std::string> faults;
    /// The calls with no arguments of each class that answered an object or a list.
    std::map<const core::ClassInfo*, std::set<std::string>> answering;
    /// The members that may keep an object on a second holder, and those of them that take
    /// objects of each class.
    std::vector<Keeper> keepers;
    std::map<const core::ClassInfo*, std::vector<Keeper*>> keepersOfClass;
    /// Of each class, the calls seen to change what a script reads of its object (its plain
    /// values), and how many times each call has been watched for that (up to kWatched).
    static constexpr int kWatched = 3;
    std::map<const core::ClassInfo*, std::set<std::string>> changers;
    std::map<std::pair<const core::ClassInfo*, std::string>, int> watched;
    /// Of each class an answer was of, whether its objects are values (see isValue).
    std::map<const core::ClassInfo*, bool> values;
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
        static const char* const past = std::getenv("BYNAME_SWEEP_PAST");
        if (!past) return false;
        static const std::string list = std::string(";") + past + ";";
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

    /// Whether an object is a value: each of its fields a plain value or, a few deep, a value (a
    /// vector, a matrix, a point), judged once for its class.
    bool isValue(const Value& object, int depth = 0) {
        const core::ClassInfo* cls = object.object()->classInfo();
        if (const auto known = values.find(cls); known != values.end()) return known->second;
        bool value = depth < 3;
        for (const Member* m : plainFields(*cls)) {
            if (!value) break;
            try {
                const Value v = Registry::get(*object.object(), m->name, accessOf(*m));
                value = v.isNumber() || v.isBool() || v.isString() ||
                        (v.object() && !v.array() && v.object()->classInfo() && v.object()->classInfo() != cls &&
                         isValue(v, depth + 1));
            } catch (const std::exception&) {
                value = false;
            }
        }
        values[cls] = value;
        return value;
    }

    /// The fields and properties of a class a script reads.
    static std::vector<const Member*> plainFields(const core::ClassInfo& cls) {
        std::vector<const Member*> out;
        for (const Member* m : membersOf(cls))
            if (m->type != Member::Type::Method && m->get) out.push_back(m);
        return out;
    }
    /// The plain values (numbers, booleans, texts) of an object's fields, as a text.
    static std::string plainOf(const Value& object, const std::vector<const Member*>& fields) {
        std::string out;
        for (const Member* m : fields) {
            try {
                const Value v = Registry::get(*object.object(), m->name, accessOf(*m));
                if (v.isNumber() || v.isBool() || v.isString()) out += v.toText();
            } catch (const std::exception&) {
                out += '!';
            }
            out += ';';
        }
        return out;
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
    /// arguments that answer; then calls each of its other methods with ordinary arguments of the
    /// kinds they declare. The calls that change the answer are made only where `changing` (after
    /// the holder's last change), after the others: one that empties the answer or puts it right
    /// would hide what a change left from the calls after it and from the holder's next changes.
    /// A call changes its object where it takes nothing and answers nothing (it is there for what
    /// it does), or where it was seen to change what a script reads of it (see `watch`).
    void readAll(const std::vector<Answer>& answers, const std::string& label, bool changing = false) {
        for (const Answer& a : answers) {
            const core::Object* o = a.value.object().get();
            if (a.value.array() || !o) continue;  // (a list's items are answers of their own)
            const core::ClassInfo& cls = *o->classInfo();
            const auto found = answering.find(&cls);
            std::vector<const Member*> calls;
            for (const Member* m : membersOf(cls)) {
                const bool call = m->type == Member::Type::Method;
                const bool read = call ? m->arity == 0 && found != answering.end() && found->second.count(m->name) : bool(m->get);
                if (call && !read) calls.push_back(m);
                if (!read) continue;
                const std::string what = label + ", then reading " + a.how + "." + m->name + (call ? "()" : "");
                at(what);
                ++reads;
                tried(label, what, [&] {
                    if (call) Registry::call(*a.value.object(), m->name, {});
                    else Registry::get(*a.value.object(), m->name, accessOf(*m));
                });
            }
            // The running engine, answered by its parts, is only read: its calls are the changes
            // of the engine as a holder, and made after every change of every part they would run
            // the whole engine's surface again hundreds of times over.
            if (o == engine.get()) continue;
            // A value (its fields plain values or values) is only read: its calls reach nothing
            // but what the reads reach.
            if (isValue(a.value)) continue;
            const std::set<std::string>& seenChanging = changers[&cls];
            const auto changes = [&](const Member* m) { return m->arity == 0 || seenChanging.count(m->name); };
            std::stable_partition(calls.begin(), calls.end(), [&](const Member* m) { return !changes(m); });
            const std::vector<const Member*> fields = plainFields(cls);
            std::string plain;  // what a script reads of the answer, where known
            bool plainKnown = false;
            for (const Member* m : calls) {
                if (!changing && changes(m)) continue;
                // A call is watched up to kWatched times, until it is seen to change the answer.
                int& times = watched[{&cls, m->name}];
                const bool watching = !changes(m) && times < kWatched;
                if (watching && !plainKnown) plain = plainOf(a.value, fields);
                const std::string what = label + ", then calling " + a.how + "." + m->name + "(...)";
                at(what);
                ++reads;
                tried(label, what, [&] { Registry::call(*a.value.object(), m->name, ordinaryArguments(m->params, cls)); });
                plainKnown = watching;
                if (!watching) continue;
                ++times;
                std::string now = plainOf(a.value, fields);
                if (now != plain) changers[&cls].insert(m->name);
                plain = std::move(now);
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
                                   const std::vector<Value> args = ordinaryArguments(m->params, cls);
                                   if (byname::trace())
                                       for (const Value& v : args) std::fprintf(stderr, "   given %s\n", byname::describe(v).c_str());
                                   Registry::call(*holder.object(), m->name, args);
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

    /// Whether the running engine's world holds more bodies than a few rounds of making things
    /// give it (calls of answers that make bodies or actors, the worlds grown): its frames would
    /// slow every round after, so the sweep goes on on a fresh engine.
    bool crowded() {
        if (!engine->scene || !engine->physicsBridge.world) return false;
        const Value world = Registry::get(*engine, "world");
        return world.object() && byname::call(world, "getBodyCount").toInt() > kCrowded;
    }

    /// Steps a world once: the running engine's by a frame of the engine, another by name.
    void stepWorld(const Value& world) {
        if (engine->scene && engine->physicsBridge.world && Registry::get(*engine, "world").object() == world.object()) step();
        else byname::call(world, "step", {1.0 / 60, 3, 3});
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
            for (int i = 0; i < 2; ++i) stepWorld(world);
        }
    }

    /// The members that may keep an object on a second holder: of each class, its constructor's
    /// and its own methods' parameters that take objects of a class, and its own object fields
    /// (of the class their object holds now, on an object of the class a script makes or reaches).
    void findKeepers(const byname::Surface& surface) {
        for (const core::ClassInfo* cls : surface.classes) {
            const std::string name = byname::shortName(cls);
            auto add = [&](const Member* m, size_t param, const core::ClassInfo* takes, std::string what) {
                if (takes) keepers.push_back({cls, m, param, takes, std::move(what)});
            };
            const auto params = [&](std::span<const core::ParamInfo> ps, const Member* m, const std::string& what) {
                for (size_t i = 0; i < ps.size(); ++i)
                    if (ps[i].kind == core::ParamInfo::Kind::Object && ps[i].cls)
                        add(m, i, ps[i].cls(), what + "(argument " + std::to_string(i + 1) + ")");
            };
            if (cls->factory) params(cls->ctorParams, nullptr, "new " + name);
            Value probe;
            bool probed = false;
            std::set<std::string> fields;
            for (const Member& m : cls->members) {
                if (m.type == Member::Type::Method) {
                    params(m.params, &m, name + "." + m.name);
                    continue;
                }
                if (!m.set || !m.get || !fields.insert(m.name).second) continue;
                if (!probed) {
                    if (!runtimeIntact()) restartRuntime();
                    probe = secondHolderOf(*cls);
                    probed = true;
                }
                if (probe.isNull()) continue;
                tried(name, name + ": probing " + m.name, [&] {
                    const Value now = Registry::get(*probe.object(), m.name, accessOf(m));
                    if (!now.array() && now.object()) add(&m, 0, now.object()->classInfo(), name + "." + m.name + " =");
                });
            }
        }
        for (const core::ClassInfo* c : Registry::classes())
            for (Keeper& k : keepers)
                if (c->isA(k.takes)) keepersOfClass[c].push_back(&k);
    }

    /// A second holder of the class: one made by name, else the running engine's (of the class or
    /// of one deriving from it).
    Value secondHolderOf(const core::ClassInfo& cls) {
        if (Value made = fresh(&cls); !made.isNull()) return made;
        for (const core::ClassInfo* c : Registry::classes())
            if (c->isA(&cls) && paths.count(c))
                if (const std::vector<Value>& objects = liveOf(c); !objects.empty()) return objects.front();
        return Value();
    }

    /// The answers that live in storage with a life, and the parts of them that do (their
    /// fields), to be handed to second holders.
    std::vector<Answer> withLives(const std::vector<Answer>& answers, const std::string& label) {
        std::vector<Answer> out;
        for (const Answer& a : answers) {
            if (a.value.array() || !withLife(a.value)) continue;
            out.push_back(a);
            for (const Member* m : membersOf(*a.value.object()->classInfo())) {
                if (m->type == Member::Type::Method || !m->get) continue;
                const std::string how = a.how + "." + m->name;
                at(label + ": taking " + how);
                tried(label, label + ": taking " + how, [&] {
                    const Value part = Registry::get(*a.value.object(), m->name, accessOf(*m));
                    if (!part.array() && withLife(part)) out.push_back({part, how});
                });
            }
        }
        return out;
    }

    /// Hands each answer that lives in storage with a life to a member that keeps objects of its
    /// class on a second holder (of those not yet worked enough, the one worked and handed
    /// least).
    std::vector<Handed> handOn(const std::vector<Answer>& answers, const std::string& label) {
        std::vector<Handed> out;
        for (const Answer& a : withLives(answers, label)) {
            const auto found = keepersOfClass.find(a.value.object()->classInfo());
            if (found == keepersOfClass.end()) continue;
            Keeper* k = nullptr;
            for (Keeper* c : found->second)
                if (c->worked < kWorkedEnough && !passedBy(c->name) &&
                    (!k || std::pair(c->worked, c->handed) < std::pair(k->worked, k->handed)))
                    k = c;
            if (!k) continue;
            ++k->handed;
            const std::string what = label + ": handing " + a.how + " to " + k->name;
            at(what);
            Value second;
            tried(label, what, [&] {
                if (!k->member) {
                    std::vector<Value> args = ordinaryArguments(k->holder->ctorParams, *k->holder);
                    args[k->param] = a.value;
                    second = Value(Registry::create(k->holder->name, args));
                    return;
                }
                second = secondHolderOf(*k->holder);
                if (second.isNull()) return;
                if (k->member->type == Member::Type::Method) {
                    std::vector<Value> args = ordinaryArguments(k->member->params, *k->holder);
                    args[k->param] = a.value;
                    Registry::call(*second.object(), k->member->name, args);
                } else {
                    Registry::set(*second.object(), k->member->name, a.value, accessOf(*k->member));
                }
            });
            if (second.object() && second.object()->classInfo()) out.push_back({second, k, a});
        }
        return out;
    }

    /// The world a second holder belongs to: itself, or the one a field of it or a call with no
    /// arguments answers.
    Value worldOf(const Value& holder, const std::string& label) {
        const core::ClassInfo* worldClass = Registry::find("physics.dynamics.P2World");
        const core::ClassInfo& cls = *holder.object()->classInfo();
        if (cls.isA(worldClass)) return holder;
        Value world;
        for (const Member* m : membersOf(cls)) {
            const bool call = m->type == Member::Type::Method;
            if (call ? m->arity != 0 || !m->name.starts_with("get") : !m->get) continue;
            tried(label, label + ": " + m->name, [&] {
                const Value v = call ? Registry::call(*holder.object(), m->name, {}) : Registry::get(*holder.object(), m->name, accessOf(*m));
                if (v.object() && v.object()->classInfo() && v.object()->classInfo()->isA(worldClass)) world = v;
            });
            if (!world.isNull()) break;
        }
        return world;
    }

    /// Lets a second holder work after its answer's storage ended: its calls with no arguments, a
    /// step of its world (given two touching bodies, where it is not the running engine's), and
    /// its other calls with ordinary arguments.
    void work(const Handed& h, const std::string& label) {
        const std::string what = label + ", then " + h.keeper->name + " given " + h.answer.how;
        const core::ClassInfo& cls = *h.holder.object()->classInfo();
        std::vector<const Member*> calls;
        for (const Member* m : membersOf(cls)) {
            if (m->type != Member::Type::Method) continue;
            if (m->arity != 0) {
                calls.push_back(m);
                continue;
            }
            at(what + ": " + m->name + "()");
            ++reads;
            tried(label, what + ": " + m->name + "()", [&] { Registry::call(*h.holder.object(), m->name, {}); });
        }
        at(what + ": finding its world");
        if (const Value world = worldOf(h.holder, what); !world.isNull()) {
            at(what + ": a step of its world");
            tried(label, what + ": a step of its world", [&] {
                const bool engines = engine->scene && engine->physicsBridge.world &&
                                     Registry::get(*engine, "world").object() == world.object();
                if (!engines)
                    for (double x : {0.0, 0.4}) bodyByName(world, x, 0, boxShape(0.5));
                stepWorld(world);
            });
        }
        for (const Member* m : calls) {
            at(what + ": " + m->name + "(...)");
            ++reads;
            tried(label, what + ": " + m->name + "(...)",
                  [&] { Registry::call(*h.holder.object(), m->name, ordinaryArguments(m->params, cls)); });
        }
    }

    /// Sweeps the changes of one holder: before each, what it answers is taken anew, and each
    /// answer in storage with a life is handed to a second holder that keeps it; after it, every
    /// answer is read, and each second holder whose answer's storage ended works (a change
    /// refused changed nothing: its answers are not read again). A holder of the running engine
    /// that ended is found again on a fresh engine; one made by name is made again, and at the end
    /// let go of, its answers read after it.
    void sweep(const core::ClassInfo& cls, bool madeByName) {
        const std::string label = cls.name + (madeByName ? " made by name" : "");
        const auto holderNow = [&] { return madeByName ? fresh(&cls) : holderOf(&cls); };
        Value holder = holderNow();  // (made anew, where made by name)
        std::vector<Answer> answers;
        bool taken = false;  // whether `answers` are the holder's as it is
        const std::vector<Change> changes = changesOf(cls);
        for (const Change& change : changes) {
            if (!runtimeIntact() || crowded() || (!madeByName && ended(holder))) {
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
            const std::vector<Handed> handed = handOn(answers, what);
            at(what);
            bool changed = false;
            taken = !tried(label, what, [&] { changed = change.apply(holder, answers); }) || !changed;
            if (taken) continue;
            readAll(answers, what, &change == &changes.back());
            for (const Handed& h : handed)
                if (lifeEnded(h.answer.value)) {
                    ++h.keeper->worked;
                    work(h, what);
                }
        }
        if (!madeByName || ended(holder)) return;
        answers = take(holder, label);
        holder = Value();
        readAll(answers, label + ", let go of", true);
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
    // (Every class's members that keep, however the classes swept are narrowed.)
    findKeepers(byname::Surface::of([](const core::ClassInfo& c) { return byname::startsWithOneOf(c.name, "com.plindex.,physics."); }));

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

    // What the second holders do not reach: the members that keep objects of a class no answer
    // of which lives in storage with a life, and those whose answers' storage no change ended.
    // Named in the output; the sweep must reach some.
    std::map<std::string, std::string> unworked[2];
    int worked = 0;
    for (const Keeper& k : keepers) {
        worked += k.worked > 0;
        if (k.worked) continue;
        std::string& names = unworked[k.handed > 0][byname::shortName(k.holder)];
        names += (names.empty() ? "" : ", ") + k.name.substr(k.name.find_first_of(". ") + 1);
    }
    std::printf("Members that keep an object on a second holder: %zu, worked after their answer's storage ended: %d\n",
                keepers.size(), worked);
    const char* why[2] = {"no answer of the class they keep lives in storage with a life",
                          "handed answers whose storage no change ended"};
    for (int i : {0, 1}) {
        std::printf("Not reached (%s):\n", why[i]);
        for (const auto& [holder, names] : unworked[i]) std::printf("  %s: %s\n", holder.c_str(), names.c_str());
    }
    if (!std::getenv("BYNAME_WALK_ONLY") && !std::getenv("BYNAME_WALK_SKIP")) {
        EXPECT_GT(worked, 100) << "members that keep an object on a second holder, worked";
    }
    RecordProperty("second holders worked", worked);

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
