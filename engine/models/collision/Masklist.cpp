#include "engine/models/collision/Masklist.h"

#include <algorithm>
#include <climits>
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
    for (const core::Ref<Mask>& m : list->_masks)
        if (m && holds(m.get(), target, seen)) return true;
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
}  // namespace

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
    _masks.resize(size_t(_count));
    _masks.push_back(m);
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
    auto it = std::find(_masks.begin(), _masks.begin() + _count, m);
    if (!m || it == _masks.begin() + _count) return m;
    _masks.erase(it);
    m->list.reset();
    m->parent.reset();
    --_count;
    update();
    return m;
}

void Masklist::removeAt(int index) {
    if (_count <= 0) return;
    _temp.clear();
    index %= _count;
    if (index < 0) index += _count;
    for (int i = _count - 1; i >= 0; --i) {
        if (i == index) {
            _masks[size_t(i)]->list.reset();
            continue;
        }
        _temp.push_back(_masks[size_t(i)]);
    }
    --_count;
    std::swap(_masks, _temp);
    update();
}

void Masklist::removeAll() {
    for (int i = 0; i < _count; ++i) _masks[size_t(i)]->list.reset();
    _count = 0;
    _masks.clear();
    _temp.clear();
    update();
}

core::Ref<Mask> Masklist::getMask(int index) {
    if (_count <= 0) return nullptr;
    index %= _count;
    if (index < 0) index += _count;
    return _masks[size_t(index)];
}

bool Masklist::collide(Mask& other) {
    const bool filtered = other._class != _class && other.groupID != GameModel::REGION_ID;
    for (int i = 0; i < _count; ++i) {
        Mask& q = *_masks[size_t(i)];
        resolveGroup(q);
        // A group outside the collision table collides with nothing.
        if (filtered && !GameModel::collides(q.groupID, other.groupID)) continue;
        if (!q.collide(other)) continue;
        *lastBounds = *q.lastBounds;
        lastCheckedMask = _masks[size_t(i)];
        lastColID = other.groupID;
        return true;
    }
    return false;
}

bool Masklist::collideMasklist(Mask& otherMask) {
    auto* other = dynamic_cast<Masklist*>(&otherMask);
    if (!other) return otherMask.collide(*this);
    for (int i = 0; i < _count; ++i) {
        Mask& a = *_masks[size_t(i)];
        resolveGroup(a);
        for (int j = 0; j < other->_count; ++j) {
            Mask& b = *other->_masks[size_t(j)];
            other->resolveGroup(b);
            if (!a.collide(b)) continue;
            *other->lastBounds = *b.lastBounds;
            other->lastCheckedMask = other->_masks[size_t(j)];
            other->lastColID = a.groupID;
            return true;
        }
    }
    return false;
}

void Masklist::assignTo(core::Ref<core::Object> owner) {
    for (int i = 0; i < _count; ++i) _masks[size_t(i)]->parent = owner;
    Mask::assignTo(std::move(owner));
}

void Masklist::update() {
    // Members' sizes are script-written: the union is summed wide and kept to the int range.
    long long left = 100000, top = 100000, right = 0, bottom = 0;
    for (int i = _count - 1; i >= 0; --i) {
        // Every member is a hit box, with a rectangle of its own; a plain mask is refused.
        const Mask* m = _masks[size_t(i)].get();
        if (!m) continue;
        const auto* h = dynamic_cast<const Hitbox*>(m);
        if (!h) throw core::CastError("Cannot cast " + m->toString() + " to com.plindex.models.collision.Hitbox");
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
    c.custom(
         "_masks", [](Masklist& l) { return core::ConvOf<std::vector<core::Ref<Mask>>>::to(l._masks); },
         [](Masklist& l, const core::Value& v) {
             auto masks = core::ConvOf<std::vector<core::Ref<Mask>>>::from(v);
             if (masks.size() < size_t(l._count))
                 throw core::ScriptError("Masklist._masks: the list counts " + std::to_string(l._count) +
                                         " members, more than the " + std::to_string(masks.size()) + " written");
             for (const core::Ref<Mask>& m : masks) {
                 if (!m) throw core::ScriptError("Masklist._masks: a mask list holds no null member");
                 l.checkMember(*m);
             }
             l._masks = std::move(masks);
         })
        .custom(
            "_temp", [](Masklist& l) { return core::ConvOf<std::vector<core::Ref<Mask>>>::to(l._temp); },
            [](Masklist& l, const core::Value& v) {
                // Scratch of `removeAt`, emptied before use; it keeps what it holds until then.
                auto masks = core::ConvOf<std::vector<core::Ref<Mask>>>::from(v);
                for (const core::Ref<Mask>& m : masks)
                    if (m) l.checkMember(*m);
                l._temp = std::move(masks);
            })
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
