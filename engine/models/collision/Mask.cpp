#include "engine/models/collision/Mask.h"

#include <algorithm>

#include "core/ScriptError.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

namespace {

core::MemberRef& ref(int i) {
    static core::MemberRef refs[] = {core::MemberRef("colX"),       core::MemberRef("colY"),
                                     core::MemberRef("cacheWidth"), core::MemberRef("cacheHeight"),
                                     core::MemberRef("originX"),    core::MemberRef("originY")};
    return refs[i];
}

}  // namespace

Mask::Mask() : lastBounds(std::make_shared<platform::Rectangle>(0, 0, 0, 0)), _class("com.plindex.models.collision.Mask") {
    _check["com.plindex.models.collision.Mask"] = [](Mask& self, Mask& other) { return self.collideMask(other); };
    _check["com.plindex.models.collision.Masklist"] = [](Mask& self, Mask& other) {
        return self.collideMasklist(other);
    };
}

Mask::Box Mask::parentBox() const {
    if (!parent) return {0, 0, 0, 0};
    auto& o = *parent;
    return {ref(0).get(o).toFloat(), ref(1).get(o).toFloat(), ref(2).get(o).toFloat(), ref(3).get(o).toFloat()};
}

void Mask::parentOrigin(double& ox, double& oy) const {
    ox = parent ? ref(4).get(*parent).toFloat() : 0.0;
    oy = parent ? ref(5).get(*parent).toFloat() : 0.0;
}

bool Mask::overlaps(const Box& p, const Box& q) {
    return p.left + p.width > q.left && p.top + p.height > q.top && p.left < q.left + q.width &&
           p.top < q.top + q.height;
}

void Mask::recordHit(double x, double y, double w, double h) {
    lastBounds->x = x;
    lastBounds->y = y;
    lastBounds->width = w;
    lastBounds->height = h;
    lastCheckedMask = std::static_pointer_cast<Mask>(shared_from_this());
}

bool Mask::collide(Mask& other) {
    if (!parent) throw core::ScriptError("Mask must be attached to a parent Entity");
    auto f = _check.find(other._class);
    if (f != _check.end()) return f->second(*this, other);
    auto g = other._check.find(_class);
    if (g != other._check.end()) return g->second(other, *this);
    return false;
}

bool Mask::collideMask(Mask& other) {
    Box p = parentBox(), q = other.parentBox();
    if (!overlaps(p, q)) return false;
    recordHit(p.left, p.top, p.width, p.height);
    return true;
}

bool Mask::collideMasklist(Mask& list) { return list.collide(*this); }

void Mask::assignTo(core::Ref<core::Object> p) {
    parent = std::move(p);
    if (parent) update();
}

void Mask::projectMask(const platform::Point& axis, double& min, double& max) {
    double ox, oy;
    parentOrigin(ox, oy);
    Box b = parentBox();
    double c[4][2] = {{-ox, -oy}, {b.width - ox, -oy}, {-ox, b.height - oy}, {b.width - ox, b.height - oy}};
    min = 9999999999.0;
    max = -9999999999.0;
    for (auto& k : c) {
        double d = k[0] * axis.x + k[1] * axis.y;
        min = std::min(min, d);
        max = std::max(max, d);
    }
}

Hitbox::Hitbox(int width, int height, int x, int y, bool solid, int groupID)
    : _width(width), _height(height), _x(x), _y(y) {
    _class = "com.plindex.models.collision.Hitbox";
    lastBounds->width = width;
    lastBounds->height = height;
    this->solid = solid;
    this->groupID = groupID;
    _check["com.plindex.models.collision.Hitbox"] = [](Mask& self, Mask& other) {
        return static_cast<Hitbox&>(self).collideHitbox(static_cast<Hitbox&>(other));
    };
}

core::Ref<Hitbox> Hitbox::clone() const { return std::make_shared<Hitbox>(_width, _height, _x, _y, solid, groupID); }

Mask::Box Hitbox::hitBox() const {
    Box p = parentBox();
    return {_x + p.left, _y + p.top, double(_width), double(_height)};
}

bool Hitbox::collideMask(Mask& other) {
    Box q = other.parentBox();
    if (!overlaps(hitBox(), q)) return false;
    // Records the far corner of this mask's own parent box with that box's size; the mask list
    // and the movement code read it as the rectangle that was hit.
    Box own = parentBox();
    recordHit(own.left + own.width, own.top + own.height, own.width, own.height);
    return true;
}

bool Hitbox::collideHitbox(Hitbox& other) {
    Box p = hitBox();
    if (!overlaps(p, other.hitBox())) return false;
    recordHit(p.left, p.top, p.width, p.height);
    return true;
}

void Hitbox::update() {
    if (parent && list) list->update();
}

int Hitbox::setField(int& field, int v) {
    if (v == field) return field;
    field = v;
    if (list) list->update();
    else if (parent) update();
    return field;
}

VOSTRIK_REGISTER(Mask, "com.plindex.models.collision.Mask", "") {
    c.constructor<>()
        .field("parent", &Mask::parent)
        .field("groupID", &Mask::groupID)
        .field("lastBounds", &Mask::lastBounds)
        .field("lastCheckedMask", &Mask::lastCheckedMask)
        .field("lastColID", &Mask::lastColID)
        .field("solid", &Mask::solid)
        .readOnly("_class", &Mask::_class)
        .method<&Mask::assignTo>("assignTo")
        .method<&Mask::update>("update");
}

VOSTRIK_REGISTER(Hitbox, "com.plindex.models.collision.Hitbox", "com.plindex.models.collision.Mask") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         auto arg = [&](size_t i, int d) { return i < a.size() && !a[i].isNull() ? a[i].toInt() : d; };
         bool solid = a.size() > 4 && !a[4].isNull() ? a[4].toBool() : true;
         return std::make_shared<Hitbox>(arg(0, 1), arg(1, 1), arg(2, 0), arg(3, 0), solid, arg(5, 0));
     })
        .field("_width", &Hitbox::_width)
        .field("_height", &Hitbox::_height)
        .field("_x", &Hitbox::_x)
        .field("_y", &Hitbox::_y)
        .custom(
            "x", [](Hitbox& h) { return core::Value(h.get_x()); }, [](Hitbox& h, const core::Value& v) { h.set_x(v.toInt()); })
        .custom(
            "y", [](Hitbox& h) { return core::Value(h.get_y()); }, [](Hitbox& h, const core::Value& v) { h.set_y(v.toInt()); })
        .custom(
            "width", [](Hitbox& h) { return core::Value(h.get_width()); },
            [](Hitbox& h, const core::Value& v) { h.set_width(v.toInt()); })
        .custom(
            "height", [](Hitbox& h) { return core::Value(h.get_height()); },
            [](Hitbox& h, const core::Value& v) { h.set_height(v.toInt()); })
        .method<&Hitbox::clone>("clone");
}

}  // namespace plindex
