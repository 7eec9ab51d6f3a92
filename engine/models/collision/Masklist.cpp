#include "engine/models/collision/Masklist.h"

#include <algorithm>
#include <climits>
#include <typeinfo>
#include <unordered_set>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Actor.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

Masklist::Masklist(const core::Ref<core::Object>& owner) {
    _class = "com.plindex.models.collision.Masklist";
    solid = false;
    parent = owner;
}

namespace {
/// Whether `target` is `start` or a member of it, at any depth of lists in lists.
bool holds(const Mask* start, const Mask* target, std::unordered_set<const Mask*>& seen) {
    if (start == target) return true;
    if (!seen.insert(start).second) return false;
    const auto* list = dynamic_cast<const Masklist*>(start);
    if (!list) return false;
    for (size_t i = 0; i < list->_masks.size(); ++i)
        if (const Mask* m = list->_masks.find(i); m && holds(m, target, seen)) return true;
    return false;
}
bool holds(const Mask* start, const Mask* target) {
    std::unordered_set<const Mask*> seen;
    return holds(start, target, seen);
}
/// Whether `target` is `start` or one of the lists `start` sits in, following `list` upwards.
bool within(const Mask* start, const Mask* target) {
    std::unordered_set<const Mask*> seen;
    core::Ref<Mask> keep;
    for (const Mask* m = start; m && seen.insert(m).second; m = keep.get()) {
        if (m == target) return true;
        keep = m->list.lock();
    }
    return false;
}
int clampToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

/// The mask a value of the member array holds, null when it holds none. The usual member classes
/// are told by their type's identity, sparing the general cast in the tests that run every step.
inline Mask* maskIn(const core::Value& v) {
    core::Object* o = v.object().get();
    if (!o) return nullptr;
    const std::type_info& t = typeid(*o);
    if (&t == &typeid(Hitbox)) return static_cast<Hitbox*>(o);
    if (&t == &typeid(Masklist)) return static_cast<Masklist*>(o);
    return dynamic_cast<Mask*>(o);
}
/// The member `v` holds while it tests, null when it holds none. Once scripts reach the dispatch
/// tables an entry may change the members meanwhile, so `held` then keeps it.
inline Mask* testedMember(const core::Value& v, core::Ref<Mask>& held) {
    Mask* m = maskIn(v);
    if (m && Mask::tablesByName) [[unlikely]]
        held = core::Ref<Mask>(v.object(), m);
    return m;
}
/// The mask that hit, as recorded: `held`, or (no script having run) the one `v` still holds.
inline core::Ref<Mask> hitMember(const core::Value& v, Mask* m, const core::Ref<Mask>& held) {
    return held ? held : core::Ref<Mask>(v.object(), m);
}

/// How deep lists may nest while they test: a list a script placed inside itself through its
/// member array would test itself without end.
constexpr int kMostNestedLists = 100;
int nestedLists = 0;
struct NestedList {
    NestedList() {
        if (nestedLists >= kMostNestedLists)
            throw core::ScriptError("Masklist: a mask list cannot hold itself or a list that holds it");
        ++nestedLists;
    }
    ~NestedList() { --nestedLists; }
    NestedList(const NestedList&) = delete;
    NestedList& operator=(const NestedList&) = delete;
};
}  // namespace

Mask* Masklist::member(int i) const {
    const std::vector<core::Value>& items = _masks.shared()->items;
    return i >= 0 && i < _count && size_t(i) < items.size() ? maskIn(items[size_t(i)]) : nullptr;
}

void Masklist::checkMember(const Mask& m) const {
    // A list inside itself would test and size itself without end.
    if (holds(&m, this)) throw core::ScriptError("Masklist: a mask list cannot hold itself or a list that holds it");
}

void Mask::checkListLink(const Mask* l) const {
    // The sizes of a member go up the lists it sits in: a loop there never ends.
    if (l && within(l, this)) throw core::ScriptError("Mask.list: a mask cannot sit in itself or in a list it holds");
}

core::Ref<Masklist> Masklist::make(const std::vector<core::Ref<Mask>>& masks, const core::Ref<core::Object>& owner) {
    auto list = std::make_shared<Masklist>(owner);
    for (const core::Ref<Mask>& m : masks) list->add(m);
    return list;
}

void Masklist::resolveGroup(Mask& m) const {
    if (m.groupID != GameModel::INHERIT_ID) return;
    if (const Actor* a = parentActor()) m.groupID = a->groupID;
}

core::Ref<Mask> Masklist::add(core::Ref<Mask> m) {
    if (!m) return m;
    checkMember(*m);
    m->checkListLink(this);
    _masks.set(size_t(_count), m);
    ++_count;
    m->list = std::static_pointer_cast<Mask>(shared_from_this());
    m->parent = parent;
    solid = solid || m->solid;
    update();
    resolveGroup(*m);
    if (GameModel::instance)
        if (const core::Ref<core::Array> with = GameModel::instance->groupsCollidesWith.get(m->groupID))
            for (const core::Value& g : with->items) {
                bool known = false;
                for (int t : collideTypes) known = known || t == g.toInt();
                if (!known) collideTypes.push_back(g.toInt());
            }
    return m;
}

core::Ref<Mask> Masklist::remove(core::Ref<Mask> m) {
    if (!m) return m;
    std::vector<core::Value>& items = _masks.shared()->items;
    const size_t n = std::min(items.size(), size_t(std::max(_count, 0)));
    for (size_t i = 0; i < n; ++i) {
        if (items[i].object().get() != m.get()) continue;
        items.erase(items.begin() + std::ptrdiff_t(i));
        m->list.reset();
        m->parent.reset();
        --_count;
        update();
        break;
    }
    return m;
}

void Masklist::removeAt(int index) {
    if (_count <= 0) return;
    _temp.clear();
    index %= _count;
    if (index < 0) index += _count;
    const core::Ref<core::Array> members = _masks.shared();
    for (int i = _count - 1; i >= 0; --i) {
        if (i == index) {
            if (Mask* m = member(i)) m->list.reset();
            continue;
        }
        _temp.shared()->push(members->get(i));
    }
    --_count;
    std::swap(_masks, _temp);
    update();
}

void Masklist::removeAll() {
    for (int i = 0; i < _count; ++i)
        if (Mask* m = member(i)) m->list.reset();
    _count = 0;
    _masks.clear();
    _temp.clear();
    update();
}

core::Ref<Mask> Masklist::getMask(int index) {
    if (_count <= 0) return nullptr;
    index %= _count;
    if (index < 0) index += _count;
    return _masks.at(index);
}

bool Masklist::collide(Mask& other) {
    const NestedList nested;
    const bool filtered = other._class != _class && other.groupID != GameModel::REGION_ID;
    for (int i = 0; i < _count; ++i) {
        // Read afresh for each member: a script's dispatch entry may have changed the array.
        const std::vector<core::Value>& items = _masks.shared()->items;
        if (size_t(i) >= items.size()) break;
        const core::Value& v = items[size_t(i)];
        core::Ref<Mask> held;
        Mask* q = testedMember(v, held);
        if (!q) continue;
        resolveGroup(*q);
        // A group outside the collision table collides with nothing.
        if (filtered && !GameModel::collides(q->groupID, other.groupID)) continue;
        if (!q->collide(other)) continue;
        *lastBounds = *q->lastBounds;
        lastCheckedMask = hitMember(v, q, held);
        lastColID = other.groupID;
        return true;
    }
    return false;
}

bool Masklist::collideMasklist(Mask& otherMask) {
    auto* other = dynamic_cast<Masklist*>(&otherMask);
    if (!other) return otherMask.collide(*this);
    const NestedList nested;
    const core::Ref<Mask> keepOther = std::static_pointer_cast<Mask>(other->shared_from_this());
    for (int i = 0; i < _count; ++i) {
        const std::vector<core::Value>& mine = _masks.shared()->items;
        if (size_t(i) >= mine.size()) break;
        core::Ref<Mask> heldA;
        Mask* a = testedMember(mine[size_t(i)], heldA);
        if (!a) continue;
        resolveGroup(*a);
        for (int j = 0; j < other->_count; ++j) {
            const std::vector<core::Value>& theirs = other->_masks.shared()->items;
            if (size_t(j) >= theirs.size()) break;
            const core::Value& v = theirs[size_t(j)];
            core::Ref<Mask> heldB;
            Mask* b = testedMember(v, heldB);
            if (!b) continue;
            other->resolveGroup(*b);
            if (!a->collide(*b)) continue;
            *other->lastBounds = *b->lastBounds;
            other->lastCheckedMask = hitMember(v, b, heldB);
            other->lastColID = a->groupID;
            return true;
        }
    }
    return false;
}

void Masklist::assignTo(core::Ref<core::Object> owner) {
    for (int i = 0; i < _count; ++i)
        if (Mask* m = member(i)) m->parent = owner;
    Mask::assignTo(std::move(owner));
}

void Masklist::update() {
    // Members' sizes are script-written: the union is summed wide and kept to the int range.
    long long left = 100000, top = 100000, right = 0, bottom = 0;
    const core::Array& members = *_masks.shared();
    for (int i = _count - 1; i >= 0; --i) {
        // Every member is a hit box, with a rectangle of its own; a plain mask (or any other
        // value a script put there) is refused.
        if (size_t(i) >= members.items.size() || members.items[size_t(i)].isNull()) continue;
        const core::Value& m = members.items[size_t(i)];
        const auto* h = dynamic_cast<const Hitbox*>(m.object().get());
        if (!h) throw core::CastError("Cannot cast " + m.toText() + " to com.plindex.models.collision.Hitbox");
        left = std::min<long long>(left, h->_x);
        top = std::min<long long>(top, h->_y);
        right = std::max(right, (long long)h->_x + h->_width);
        bottom = std::max(bottom, (long long)h->_y + h->_height);
    }
    _x = clampToInt(left);
    _y = clampToInt(top);
    _width = clampToInt(right - left);
    _height = clampToInt(bottom - top);
    Hitbox::update();
}

VOSTRIK_REGISTER(Masklist, "com.plindex.models.collision.Masklist", "com.plindex.models.collision.Hitbox") {
    // Both arrays are the list's own: a change made through one is what the list uses. A list
    // written that holds this list is refused here; one placed inside itself through the array
    // fails when it tests.
    auto members = [](core::ArrayOf<Mask> Masklist::*array) {
        return [array](Masklist& l, const core::Value& v) {
            if (const core::Array* items = v.array())
                for (const core::Value& item : items->items)
                    if (auto m = item.as<Mask>()) l.checkMember(*m);
            (l.*array).assign(v);
        };
    };
    c.custom("_masks", [](Masklist& l) { return core::Value(l._masks.shared()); }, members(&Masklist::_masks))
        .custom("_temp", [](Masklist& l) { return core::Value(l._temp.shared()); }, members(&Masklist::_temp))
        .method<&Masklist::get_count>("get_count");
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         std::vector<core::Ref<Mask>> masks;
         if (!a.empty())
             if (const core::Array* list = a[0].array())
                 for (const core::Value& v : list->items)
                     if (auto m = v.as<Mask>()) masks.push_back(m);
         return Masklist::make(masks, a.size() > 1 ? a[1].object() : nullptr);
     }, 2)
        .custom("count", [](Masklist& m) { return core::Value(m.get_count()); }, nullptr)
        .custom(
            "_count", [](Masklist& l) { return core::Value(l._count); },
            [](Masklist& l, const core::Value& v) {
                const int n = v.toInt();
                if (n < 0 || size_t(n) > l._masks.size())
                    throw core::ScriptError("Masklist._count: " + std::to_string(n) + " is outside 0.." +
                                            std::to_string(l._masks.size()) + ", the members the list holds");
                l._count = n;
            })
        .method<&Masklist::add>("add")
        .method<&Masklist::remove>("remove")
        .method<&Masklist::removeAt>("removeAt", {0})
        .method<&Masklist::removeAll>("removeAll")
        .method<&Masklist::getMask>("getMask", {0});
}

}  // namespace plindex
