#include "engine/models/collision/Masklist.h"

#include <algorithm>

#include "core/Registry.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Actor.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

Masklist::Masklist(const core::Ref<core::Object>& owner) {
    _class = "com.plindex.models.collision.Masklist";
    solid = false;
    parent = owner;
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
    int left = 100000, top = 100000, right = 0, bottom = 0;
    for (int i = _count - 1; i >= 0; --i) {
        // Only hit boxes have a rectangle of their own.
        const auto* h = dynamic_cast<const Hitbox*>(_masks[size_t(i)].get());
        if (!h) continue;
        left = std::min(left, h->_x);
        top = std::min(top, h->_y);
        right = std::max(right, h->_x + h->_width);
        bottom = std::max(bottom, h->_y + h->_height);
    }
    _x = left;
    _y = top;
    _width = right - left;
    _height = bottom - top;
    Hitbox::update();
}

VOSTRIK_REGISTER(Masklist, "com.plindex.models.collision.Masklist", "com.plindex.models.collision.Hitbox") {
    c.field("_masks", &Masklist::_masks)
        .field("_temp", &Masklist::_temp)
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
        .field("_count", &Masklist::_count)
        .method<&Masklist::add>("add")
        .method<&Masklist::remove>("remove")
        .method<&Masklist::removeAt>("removeAt", {0})
        .method<&Masklist::removeAll>("removeAll")
        .method<&Masklist::getMask>("getMask", {0});
}

}  // namespace plindex
