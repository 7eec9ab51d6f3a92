/*
 * Decides whether two masks hit by looking up a test under the other mask's class name, first in
 * the calling mask's table and then, with the roles swapped, in the other's. Built-in tests are
 * function pointers shared through `checks_`; the first access by name wraps them in closures in a
 * map of the mask's own, which `collide` reads from then on. Boxes and origins are fetched from
 * the parent at each call, so nothing here goes stale when the parent moves.
 */
#include "engine/models/collision/Mask.h"

#include <algorithm>

#include "core/Closure.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/collision/Pixelmask.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

namespace {

// The callers fix the order: 0 to 3 are the box for `parentBox`, 4 and 5 the origin for
// `parentOrigin`. The index is not checked.
core::MemberRef& ref(int i) {
    static core::MemberRef refs[] = {core::MemberRef("colX"),       core::MemberRef("colY"),
                                     core::MemberRef("cacheWidth"), core::MemberRef("cacheHeight"),
                                     core::MemberRef("originX"),    core::MemberRef("originY")};
    return refs[i];
}

}  // namespace

// Both entries call virtual methods, so an override runs even through this table. A subclass can
// copy the table and replace entries, as `Pixelmask` does.
const Mask::CheckTable& Mask::maskChecks() {
    static const CheckTable table = {{"com.plindex.models.collision.Mask",
                                      [](Mask& self, Mask& other) { return self.collideMask(other); }},
                                     {"com.plindex.models.collision.Masklist",
                                      [](Mask& self, Mask& other) { return self.collideMasklist(other); }}};
    return table;
}

Mask::Mask()
    : lastBounds(std::make_shared<platform::Rectangle>(0, 0, 0, 0)),
      _class("com.plindex.models.collision.Mask"),
      checks_(&maskChecks()) {}

namespace {
/// A closure of a mask's dispatch table for one of its class's built-in tests, bound weakly to
/// the mask (its table holds it). Its argument must be a mask of the class it is filed under.
core::Ref<core::Closure> builtInCheck(const core::Ref<Mask>& self, const std::string& name, Mask::Check check) {
    Mask* mask = self.get();
    // Looked up once, when the closure is made. For an unregistered name `cls` is null and the
    // closure takes a mask of any class.
    const core::ClassInfo* cls = core::Registry::find(name);
    return core::Closure::make(
        self, core::fnId(check),
        [mask, check, cls, name](std::span<const core::Value> args) {
            core::Ref<Mask> other = args.empty() ? nullptr : args[0].as<Mask>();
            // Checked before the call because a built-in test may cast its argument statically, as
            // the hit-box entry of `Pixelmask` does.
            if (!other || (cls && !other->classInfo()->isA(cls)))
                throw core::CastError("Cannot cast " + (args.empty() ? std::string("null") : args[0].toText()) +
                                      " to " + name);
            return core::Value(check(*mask, *other));
        },
        core::Bind::Weak);
}

/// How deep entries of the scripts' tables may call `collide` again: an entry that does so for
/// the same pair would never end.
constexpr int kMostNestedEntries = 100;
int nestedEntries = 0;

/// Runs the entry of `table` for the class `name` with `other`; false when there is none.
bool runEntry(const core::StrMap& table, const std::string& name, Mask& other, bool& found) {
    const core::Value* entry = table.map.find(name);
    found = entry && !entry->isNull();
    if (!found) return false;
    auto* f = dynamic_cast<const core::Closure*>(entry->object().get());
    if (!f) throw core::ScriptError("Mask._check: the entry of " + name + " is no function");
    // The counter is shared by all masks and read before this run is added: 100 runs may be open
    // at once, and the 101st throws.
    if (nestedEntries >= kMostNestedEntries)
        throw core::ScriptError("Mask.collide: the dispatch table's entries call collide again without end");
    // The destructor lowers the count even when the entry throws, so a failed script does not use
    // up depth for good.
    struct Nested {
        Nested() { ++nestedEntries; }
        ~Nested() { --nestedEntries; }
    } nested;
    // The entry may remove or replace itself in the table while it runs; this reference keeps the
    // closure alive until the call returns.
    const core::Ref<core::Closure> held = std::static_pointer_cast<core::Closure>(entry->object());
    const core::Value arg(other.shared_from_this());
    return held->call(std::span<const core::Value>(&arg, 1)).toBool();
}
}  // namespace

const core::Ref<core::StrMap>& Mask::checkMap() {
    if (_check) return _check;
    _check = core::StrMap::make();
    // `Masklist` reads this flag: once it is set, a list holds a reference to each member while
    // testing it.
    tablesByName = true;
    const auto self = std::static_pointer_cast<Mask>(shared_from_this());
    std::vector<std::string> names;
    for (const auto& [name, check] : *checks_) names.push_back(name);
    // `checks_` is unordered; sorting makes the order of insertion the same on every run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) _check->set(name, core::Value(builtInCheck(self, name, checks_->at(name))));
    return _check;
}

// Null when the parent is gone or is no actor. The strong reference ends on return, so the pointer
// is good only while something else holds the actor.
Actor* Mask::parentActor() const {
    const core::Ref<core::Object> owner = parent.lock();
    return dynamic_cast<Actor*>(owner.get());
}

Mask::Box Mask::parentBox() const {
    const core::Ref<core::Object> owner = parent.lock();
    if (!owner) return {0, 0, 0, 0};
    if (const auto* a = dynamic_cast<const Actor*>(owner.get())) return {a->colX, a->colY, a->cacheWidth, a->cacheHeight};
    auto& o = *owner;
    return {ref(0).get(o).toFloat(), ref(1).get(o).toFloat(), ref(2).get(o).toFloat(),
            ref(3).get(o).toFloat()};
}

void Mask::parentOrigin(double& ox, double& oy) const {
    const core::Ref<core::Object> owner = parent.lock();
    ox = owner ? ref(4).get(*owner).toFloat() : 0.0;
    oy = owner ? ref(5).get(*owner).toFloat() : 0.0;
}

bool Mask::overlaps(const Box& p, const Box& q) {
    return p.left + p.width > q.left && p.top + p.height > q.top && p.left < q.left + q.width &&
           p.top < q.top + q.height;
}

// Changes the existing rectangle in place, so code that kept `lastBounds` from an earlier hit sees
// the new values.
void Mask::recordHit(double x, double y, double w, double h) {
    lastBounds->x = x;
    lastBounds->y = y;
    lastBounds->width = w;
    lastBounds->height = h;
    lastCheckedMask = std::static_pointer_cast<Mask>(shared_from_this());
}

// A plain mask meeting a `Pixelmask` has no entry for that name, so the pixel mask's own "Mask"
// entry runs, with the pixel mask as `self`. A pair that neither table knows is a miss.
bool Mask::collide(Mask& other) {
    if (parent.expired()) throw core::ScriptError("Mask must be attached to a parent Entity");
    // The tables scripts have not reached are the built-in ones of the two classes.
    bool found;
    if (_check) {
        // Held because an entry may write `_check` and so release the table in use.
        const core::Ref<core::StrMap> table = _check;
        const bool hit = runEntry(*table, other._class, other, found);
        // An entry that was found has the last word, even when it answers false; only a missing or
        // null one leads on to the other mask's table.
        if (found) return hit;
    } else if (auto f = checks_->find(other._class); f != checks_->end()) {
        requireOwnClass(other);
        return f->second(*this, other);
    }
    if (other._check) {
        const core::Ref<core::StrMap> table = other._check;
        // Once the other mask has a table of its own, its built-in tests are not consulted: no
        // entry there means no hit.
        return runEntry(*table, _class, *this, found);
    }
    auto g = other.checks_->find(_class);
    if (g == other.checks_->end()) return false;
    requireOwnClass(*this);
    return g->second(other, *this);
}

void Mask::requireOwnClass(const Mask& m) {
    const core::ClassInfo* own = m.classInfo();
    // Settles the usual case with one string comparison. A rewritten `_class` passes only if it
    // names a registered class that the mask is an instance of.
    if (own && own->name == m._class) return;
    const core::ClassInfo* named = core::Registry::find(m._class);
    if (!own || !named || !own->isA(named)) throw core::CastError("Cannot cast " + m.toString() + " to " + m._class);
}

bool Mask::collideMask(Mask& other) {
    Box p = parentBox(), q = other.parentBox();
    if (!overlaps(p, q)) return false;
    // Records this mask's whole parent box, not the intersection: spans 0..10 and 5..15 leave x 0
    // and width 10.
    recordHit(p.left, p.top, p.width, p.height);
    return true;
}

bool Mask::collideMasklist(Mask& list) {
    return list.collide(*this);
}

void Mask::assignTo(core::Ref<core::Object> p) {
    parent = p;
    if (p) update();
}

void Mask::projectMask(const platform::Point& axis, double& min, double& max) {
    double ox, oy;
    parentOrigin(ox, oy);
    Box b = parentBox();
    // Corners are taken relative to the origin. A 10 by 4 box with origin 5,2 on axis 1,0 has
    // corners at -5 and 5, giving min -5 and max 5. The axis is not normalised: 2,0 gives -10 and
    // 10.
    double c[4][2] = {{-ox, -oy}, {b.width - ox, -oy}, {-ox, b.height - oy}, {b.width - ox, b.height - oy}};
    min = 9999999999.0;
    max = -9999999999.0;
    for (auto& k : c) {
        double d = k[0] * axis.x + k[1] * axis.y;
        min = std::min(min, d);
        max = std::max(max, d);
    }
}

namespace {
/// `projectMask` by name: the projection goes into the collision info's `min` and `max`.
void projectInto(Mask& m, const platform::Point& axis, CollisionInfo& info) {
    m.projectMask(axis, info.min, info.max);
}
}  // namespace

VOSTRIK_REGISTER(Mask, "com.plindex.models.collision.Mask", "") {
    // Writing `parent` from a script stores only the link; `assignTo` also runs `update`.
    c.constructor<>()
        .custom(
            "parent", [](Mask& m) { return core::Value(m.parent.lock()); },
            [](Mask& m, const core::Value& v) { m.parent = v.object(); })
        .field("groupID", &Mask::groupID)
        .field("lastBounds", &Mask::lastBounds)
        .custom(
            "lastCheckedMask", [](Mask& m) { return core::Value(m.lastCheckedMask.lock()); },
            [](Mask& m, const core::Value& v) { m.lastCheckedMask = v.as<Mask>(); })
        .field("lastColID", &Mask::lastColID)
        .field("solid", &Mask::solid)
        .field("_class", &Mask::_class)
        // The dispatch table: a script reads and extends it, or puts another map in its place.
        .custom(
            "_check", [](Mask& m) { return core::Value(m.checkMap()); },
            [](Mask& m, const core::Value& v) {
                core::Ref<core::StrMap> table = v.as<core::StrMap>();
                // Null is refused because `collide` takes a null `_check` to mean that the
                // built-in tests still apply.
                if (!table) throw std::invalid_argument(core::objectNotNull(v));
                m._check = std::move(table);
                Mask::tablesByName = true;
            })
        .custom(
            "list", [](Mask& m) { return core::Value(m.list.lock()); },
            [](Mask& m, const core::Value& v) {
                core::Ref<Mask> l = v.as<Mask>();
                m.checkListLink(l.get());
                m.list = l;
            })
        .field("collideTypes", &Mask::collideTypes)
        .method<&Mask::collide>("collide")
        .method<&Mask::collideMask>("collideMask")
        .method<&Mask::collideMasklist>("collideMasklist")
        .method<&Mask::assignTo>("assignTo")
        .method<&Mask::debugDraw>("debugDraw")
        .method<&Mask::update>("update")
        .methodOf<&projectInto>("projectMask");
}

}  // namespace plindex
