#include "core/Registry.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/LiveHandles.h"

namespace core {

namespace {
struct Pending {
    std::string name;
    std::string base;
    ClassInfo* info;
    void (*describe)(ClassInfo&);
};

struct PendingGate {
    std::string cls;
    std::vector<std::string> members;
    MemberGate gate;
};

struct State {
    std::vector<Pending> pending;
    std::vector<PendingGate> gates;
    std::unordered_map<std::string, ClassInfo*, NameHash, std::equal_to<>> byName;
    bool booted = false;
    bool booting = false;
};

State& state() {
    static State s;
    return s;
}
std::vector<bool (*)(const std::exception&)>& ownTexts() {
    static std::vector<bool (*)(const std::exception&)> tests;
    return tests;
}
/// Runs a member reached by name: what the C++ code behind it refuses as a fault of its caller
/// (a `std::logic_error`: a failed precondition, an index out of range, a size past a limit)
/// reaches the script as a script error naming the class and the member.
template <class F>
decltype(auto) asScriptError(const ClassInfo* c, std::string_view member, F&& f) {
    try {
        return f();
    } catch (const std::logic_error& e) {
        for (auto isOwnText : ownTexts())
            if (isOwnText(e)) throw ScriptError(e.what());
        throw ScriptError(c->name.substr(c->name.rfind('.') + 1) + "." + std::string(member) + ": " + e.what());
    }
}
}  // namespace

std::string objectNotNull(const Value& v) {
    return v.isNull() ? "takes an object, not null" : "takes an object of its class, not " + v.toText();
}

std::string outOfRange(const Value& v, double lo, double hi) {
    return "takes a number from " + Value(lo).toText() + " to " + Value(hi).toText() + ", not " + v.toText();
}

void registeredTwice(const ClassInfo& cls, const std::string& name) {
    throw std::logic_error("Member registered twice: " + cls.name + "." + name);
}

const Member* ClassInfo::findMember(std::string_view n, Access a) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        if (a == Access::Property) {
            auto it = c->propertyIndex.find(n);
            if (it != c->propertyIndex.end()) return &c->members[it->second];
        }
        auto it = c->memberIndex.find(n);
        if (it != c->memberIndex.end()) return &c->members[it->second];
    }
    return nullptr;
}

const Member* ClassInfo::findStatic(std::string_view n) const {
    auto it = staticIndex.find(n);
    return it == staticIndex.end() ? nullptr : &statics[it->second];
}

bool ClassInfo::isA(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        if (c == other) return true;
        for (const ClassInfo* i : c->interfaces)
            if (i->isA(other)) return true;
    }
    return false;
}

namespace {
/// Puts each pending gate before its members (see `Registry::gate`).
void applyGates(State& s) {
    std::vector<PendingGate> todo = std::move(s.gates);
    s.gates.clear();
    for (const PendingGate& g : todo) {
        auto it = s.byName.find(g.cls);
        if (it == s.byName.end()) throw std::logic_error("Gated members of an unregistered class " + g.cls);
        ClassInfo& c = *it->second;
        for (const std::string& name : g.members) {
            bool gated = false;
            for (std::vector<Member>* list : {&c.members, &c.statics})
                for (Member& m : *list) {
                    if (m.name != name || (m.type != Member::Type::Method && !m.set)) continue;
                    m.gate = g.gate;
                    if (m.set)
                        m.set = [gate = g.gate, name, set = std::move(m.set)](Object* o, const Value& v) {
                            gate(o, name);
                            set(o, v);
                        };
                    gated = true;
                }
            if (!gated)
                throw std::logic_error("Gated member neither called nor written by name: " + g.cls + "." + name);
        }
    }
}
}  // namespace

void Registry::gate(std::string className, std::vector<std::string> members, MemberGate gate) {
    State& s = state();
    s.gates.push_back(PendingGate{std::move(className), std::move(members), gate});
    if (s.booted) applyGates(s);
}

void Registry::enqueue(std::string name, std::string base, ClassInfo* info, void (*describe)(ClassInfo&)) {
    State& s = state();
    s.pending.push_back(Pending{std::move(name), std::move(base), info, describe});
    if (s.booted) {
        // A class registered after boot (a test's own class): describe it at once.
        s.booted = false;
        boot();
    }
}

void Registry::boot() {
    State& s = state();
    if (s.booted || s.booting) return;
    s.booting = true;
    std::vector<Pending> todo = std::move(s.pending);
    s.pending.clear();
    std::sort(todo.begin(), todo.end(), [](const Pending& a, const Pending& b) { return a.name < b.name; });
    // Phase 1: every class registers its name and members.
    for (auto& p : todo) {
        if (s.byName.count(p.name))
            throw std::logic_error("Class registered twice: " + p.name);
        p.info->name = p.name;
        p.info->baseName = p.base;
        p.describe(*p.info);
        s.byName[p.name] = p.info;
    }
    for (auto& p : todo) {
        if (p.base.empty()) continue;
        auto it = s.byName.find(p.base);
        if (it == s.byName.end())
            throw std::logic_error("Class " + p.name + " names an unregistered base " + p.base);
        p.info->base = it->second;
    }
    for (auto& p : todo)
        for (const std::string& name : p.info->interfaceNames) {
            auto it = s.byName.find(name);
            if (it == s.byName.end())
                throw std::logic_error("Class " + p.name + " names an unregistered interface " + name);
            p.info->interfaces.push_back(it->second);
        }
    applyGates(s);
    // Phase 2: every class runs its static initialisation.
    for (auto& p : todo)
        if (p.info->staticInit) p.info->staticInit();
    s.booting = false;
    s.booted = true;
}

std::vector<const ClassInfo*> Registry::classes() {
    boot();
    std::vector<const ClassInfo*> out;
    for (const auto& [name, info] : state().byName) out.push_back(info);
    std::sort(out.begin(), out.end(), [](const ClassInfo* a, const ClassInfo* b) { return a->name < b->name; });
    return out;
}

void Registry::resetStatics() {
    const std::vector<const ClassInfo*> all = classes();
    for (const ClassInfo* c : all)
        for (const Member& m : c->statics)
            if (m.restore) m.restore();
    for (const ClassInfo* c : all)
        if (c->staticInit) c->staticInit();
}

const ClassInfo* Registry::find(std::string_view name) {
    boot();
    auto& m = state().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

void Registry::keepTextOf(bool (*isOwnText)(const std::exception&)) {
    ownTexts().push_back(isOwnText);
}

std::vector<const ClassInfo*> Registry::all() {
    return classes();
}

namespace {
/// True when `c` or a base has a field that holds an object.
bool holdsObjects(const ClassInfo* c) {
    for (; c; c = c->base)
        for (const Member& m : c->members)
            if (m.empty) return true;
    return false;
}
}  // namespace

Ref<Object> Registry::create(std::string_view name, std::span<const Value> args) {
    const ClassInfo* c = find(name);
    if (!c || !c->factory) return nullptr;
    Ref<Object> made = asScriptError(c, "constructor", [&] { return c->factory(args); });
    // What its constructor was handed can lead back to it.
    if (made && holdsObjects(made->classInfo())) noteHeldByName(*made);
    return made;
}

namespace {
/// A method read as a value: called later, it fails as the same call by name does. The object
/// it works on is found again at each call, through the handle it was read from, so a value kept
/// past its object's end fails as that object's handle does, and never serves another object
/// made since in the same memory.
Ref<Closure> methodClosure(Ref<Object> self, const ClassInfo* c, const Member& m) {
    // Reading the method of an object that has ended fails as reading a field of it does.
    if (self && m.adjust) m.adjust(self.get());
    Object* obj = self.get();  // kept alive by the closure, which holds `self`
    const Member* member = &m;
    return Closure::make(std::move(self), m.id, [c, member, obj](std::span<const Value> args) {
        return asScriptError(c, member->name, [&] { return member->invoke(obj, args); });
    });
}
Value boundMethod(Object& obj, const Member& m) {
    return Value(methodClosure(obj.shared_from_this(), obj.classInfo(), m));
}

// Kept small so that field reads, the hot case, inline into their callers.
inline Value readMember(Object& obj, const Member& m) {
    if (m.type == Member::Type::Method) return boundMethod(obj, m);
    return m.get ? m.get(&obj) : Value();  // a write-only member reads nothing
}
}  // namespace

Value Registry::get(Object& obj, std::string_view name, Access a) {
    const ClassInfo* c = obj.classInfo();
    const Member* m = c ? c->findMember(name, a) : nullptr;
    return m ? asScriptError(c, name, [&] { return readMember(obj, *m); }) : Value();
}

Value Registry::set(Object& obj, std::string_view name, const Value& v, Access a) {
    const ClassInfo* c = obj.classInfo();
    const Member* m = c ? c->findMember(name, a) : nullptr;
    if (!m || !m->set) throw ScriptError("Cannot write member " + std::string(name));
    asScriptError(c, name, [&] { m->set(&obj, v); });
    return v;
}

bool Registry::has(const Object& obj, std::string_view name, Access a) {
    const ClassInfo* c = obj.classInfo();
    return c && c->findMember(name, a);
}

Value Registry::call(Object& obj, std::string_view name, std::span<const Value> args) {
    const ClassInfo* c = obj.classInfo();
    const Member* m = c ? c->findMember(name, Access::Plain) : nullptr;
    if (m && m->type == Member::Type::Method) return asScriptError(c, name, [&] { return m->invoke(&obj, args); });
    if (m && m->get) {
        Value f = m->get(&obj);
        if (Closure* cl = f.closure()) return cl->call(args);
    }
    throw ScriptError("No method " + std::string(name));
}

Value Registry::getStatic(std::string_view cls, std::string_view name, bool* found) {
    const ClassInfo* c = find(cls);
    const Member* m = c ? c->findStatic(name) : nullptr;
    if (found) *found = m != nullptr;
    if (!m) return Value();
    if (m->type == Member::Type::Method) return Value(methodClosure(nullptr, c, *m));
    return m->get ? asScriptError(c, name, [&] { return m->get(nullptr); }) : Value();
}

Value Registry::setStatic(std::string_view cls, std::string_view name, const Value& v) {
    const ClassInfo* c = find(cls);
    const Member* m = c ? c->findStatic(name) : nullptr;
    if (!m || !m->set) throw ScriptError("Cannot write static " + std::string(name));
    asScriptError(c, name, [&] { m->set(nullptr, v); });
    return v;
}

Value Registry::callStatic(std::string_view cls, std::string_view name, std::span<const Value> args) {
    const ClassInfo* c = find(cls);
    const Member* m = c ? c->findStatic(name) : nullptr;
    if (!m || m->type != Member::Type::Method) throw ScriptError("No static function " + std::string(name));
    return asScriptError(c, name, [&] { return m->invoke(nullptr, args); });
}

const Member* MemberRef::resolve(const Object& obj) {
    const ClassInfo* c = obj.classInfo();
    if (c != cls_) {
        cls_ = c;
        member_ = c ? c->findMember(name_, access_) : nullptr;
    }
    return member_;
}

Value MemberRef::get(Object& obj) {
    // The hot case, a field of the class served last, passes its read straight through.
    if (obj.classInfo() == cls_ && member_ && member_->type != Member::Type::Method && member_->get)
        return member_->get(&obj);
    return getResolving(obj);
}

// Out of line, so that the hot case above needs no stack frame.
[[gnu::noinline]] Value MemberRef::getResolving(Object& obj) {
    const Member* m = resolve(obj);
    return m ? readMember(obj, *m) : Value();
}

bool MemberRef::exists(const Object& obj) {
    return resolve(obj) != nullptr;
}

void MemberRef::set(Object& obj, const Value& v) {
    if (obj.classInfo() == cls_ && member_ && member_->set) return member_->set(&obj, v);
    setResolving(obj, v);
}

[[gnu::noinline]] void MemberRef::setResolving(Object& obj, const Value& v) {
    const Member* m = resolve(obj);
    if (!m || !m->set) throw ScriptError("Cannot write member " + name_);
    m->set(&obj, v);
}

namespace {
struct NativeKey {
    const void* p;
    const ClassInfo* cls;
    bool operator==(const NativeKey&) const = default;
};
struct NativeKeyHash {
    size_t operator()(const NativeKey& k) const {
        return std::hash<const void*>()(k.p) * 31 + std::hash<const void*>()(k.cls);
    }
};
// The live handles, so that one object is handed out as one handle; each handle removes itself.
std::unordered_map<NativeKey, NativeBox*, NativeKeyHash>& liveBoxes() {
    static std::unordered_map<NativeKey, NativeBox*, NativeKeyHash> boxes;
    return boxes;
}
std::unordered_map<std::type_index, const ClassInfo*>& nativeTypes() {
    static std::unordered_map<std::type_index, const ClassInfo*> types;
    return types;
}
}  // namespace

NativeBox::NativeBox(std::shared_ptr<void> p, const ClassInfo* cls)
    : ptr_(std::move(p)), cls_(cls), life_(std::get_deleter<NativeLife>(ptr_)) {
    liveBoxes()[NativeKey{ptr_.get(), cls_}] = this;
}

const NativeLife* NativeLife::ended() const {
    // The outermost: a part of a holder that has ended (its storage with it) belongs to that holder.
    const NativeLife* dead = nullptr;
    for (const NativeLife* l = this; l; l = l->outer)
        if (!l->same(l->object, l->serial)) dead = l;
    return dead;
}

std::shared_ptr<void> keepWhileSame(std::shared_ptr<void> owner, const void* object,
                                    bool (*same)(const void*, std::uint64_t), std::uint64_t serial,
                                    const ClassInfo* cls) {
    const NativeLife* outer = std::get_deleter<NativeLife>(owner);
    return std::shared_ptr<void>(const_cast<void*>(object),
                                 NativeLife{std::move(owner), object, same, serial, cls, outer});
}

WeakKeep::WeakKeep(const std::shared_ptr<void>& keep) : keep_(keep), object_(keep.get()) {
    std::shared_ptr<void> owner = keep;
    while (const NativeLife* life = owner ? std::get_deleter<NativeLife>(owner) : nullptr) {
        // A life whose owner keeps nothing stands for its owner itself.
        if (!life->owner) break;
        lives_.push_back(Life{life->object, life->same, life->serial, life->cls});
        owner = life->owner;
    }
    owner_ = owner;
}

std::shared_ptr<void> WeakKeep::ownerWhileLive() const {
    // The owner is held first: the lives are read in the memory it keeps.
    std::shared_ptr<void> owner = owner_.lock();
    if (!owner) return nullptr;
    if (const NativeLife* life = std::get_deleter<NativeLife>(owner); life && life->ended()) return nullptr;
    for (auto l = lives_.rbegin(); l != lives_.rend(); ++l)
        if (!l->same(l->object, l->serial)) return nullptr;
    return owner;
}

std::shared_ptr<void> WeakKeep::lock() const {
    std::shared_ptr<void> keep = keep_.lock();
    std::shared_ptr<void> owner = ownerWhileLive();
    if (!owner) return nullptr;
    if (keep) return keep;
    keep = std::move(owner);
    for (auto l = lives_.rbegin(); l != lives_.rend(); ++l)
        keep = keepWhileSame(std::move(keep), l->object, l->same, l->serial, l->cls);
    return std::shared_ptr<void>(std::move(keep), const_cast<void*>(object_));
}

void NativeBox::checkLife() const {
    const NativeLife* dead = life_->ended();
    if (!dead) return;
    auto shortName = [](const ClassInfo* c) { return c->name.substr(c->name.rfind('.') + 1); };
    if (cls_->isA(dead->cls)) throw ScriptError(shortName(cls_) + " is destroyed");
    throw ScriptError(shortName(cls_) + " belongs to a destroyed " + shortName(dead->cls));
}

void NativeBox::rebind(std::shared_ptr<void> p) {
    auto& boxes = liveBoxes();
    if (auto it = boxes.find(NativeKey{ptr_.get(), cls_}); it != boxes.end() && it->second == this) boxes.erase(it);
    ptr_ = std::move(p);
    life_ = std::get_deleter<NativeLife>(ptr_);
    boxes[NativeKey{ptr_.get(), cls_}] = this;
}

std::vector<const ClassInfo*> liveNativeHandles() {
    std::vector<const ClassInfo*> out;
    out.reserve(liveBoxes().size());
    for (const auto& [key, box] : liveBoxes()) out.push_back(box->classInfo());
    return out;
}

NativeBox::~NativeBox() {
    auto& boxes = liveBoxes();
    auto it = boxes.find(NativeKey{ptr_.get(), cls_});
    if (it != boxes.end() && it->second == this) boxes.erase(it);
}

std::string NativeBox::toString() const {
    return "[object " + cls_->name.substr(cls_->name.rfind('.') + 1) + "]";
}

void registerNativeType(std::type_index t, const ClassInfo* cls) {
    nativeTypes()[t] = cls;
}

const ClassInfo* nativeClassOf(std::type_index t, const ClassInfo* fallback) {
    auto it = nativeTypes().find(t);
    return it != nativeTypes().end() ? it->second : fallback;
}

NativeBox* findNativeBox(const void* p, const ClassInfo* cls) {
    auto it = liveBoxes().find(NativeKey{p, cls});
    return it != liveBoxes().end() ? it->second : nullptr;
}

Value boxNative(std::shared_ptr<void> p, const ClassInfo* cls) {
    if (!p) return Value();
    // A handle made for an object since destroyed is not that of the one now at its address.
    if (NativeBox* b = findNativeBox(p.get(), cls); b && b->live())
        if (Ref<Object> live = b->weak_from_this().lock()) return Value(std::move(live));
    return Value(Ref<Object>(std::make_shared<NativeBox>(std::move(p), cls)));
}

void* unboxNative(const Value& v, const ClassInfo* cls) {
    Object* o = v.object().get();
    if (!o || o->objectKind() != ObjectKind::Object) return nullptr;
    auto* b = dynamic_cast<NativeBox*>(o);
    return b && b->classInfo()->isA(cls) ? b->get() : nullptr;
}

const ClassInfo* Conv<const ClassInfo*>::fromParam(const Value& v) {
    if (v.isNull()) return nullptr;
    const ClassInfo* cls = Registry::find(v.toText());
    if (!cls) throw CastError("Cannot cast " + v.toText());
    return cls;
}

}  // namespace core
