/*
 * Tests a rectangular hit box, placed relative to its parent's box, against other masks and
 * records its own rectangle on a hit. The constructor installs a table that picks the test by the
 * other mask's class name. Changes to a field are passed on to the mask list holding the box, if
 * there is one.
 */
#include "engine/models/collision/Hitbox.h"

#include "core/Registry.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

Hitbox::Hitbox(int width, int height, int x, int y, bool solid, int groupID)
    : _width(width), _height(height), _x(x), _y(y) {
    // A subclass must set its own name and table after this constructor has run, as Grid does.
    _class = "com.plindex.models.collision.Hitbox";
    lastBounds->width = width;
    lastBounds->height = height;
    this->solid = solid;
    this->groupID = groupID;
    // Built once and shared by all hit boxes. It starts from the general mask checks and adds the
    // entry for another hit box; the casts rely on the key matching the mask's real class.
    static const CheckTable table = [] {
        CheckTable t = maskChecks();
        t["com.plindex.models.collision.Hitbox"] = [](Mask& self, Mask& other) {
            return static_cast<Hitbox&>(self).collideHitbox(static_cast<Hitbox&>(other));
        };
        return t;
    }();
    checks_ = &table;
}

// The copy has the same size, offset, solidity and group, but belongs to no parent or list yet.
core::Ref<Hitbox> Hitbox::clone() const {
    return std::make_shared<Hitbox>(_width, _height, _x, _y, solid, groupID);
}

// The offset is added to the parent's corner, while the size is the box's own: `_x` 4 under a
// parent at 100 gives left 104.
Mask::Box Hitbox::hitBox() const {
    Box p = parentBox();
    return {_x + p.left, _y + p.top, double(_width), double(_height)};
}

// The other mask is taken as its whole parent box, whereas `collideHitbox` uses the other's own
// hit box.
bool Hitbox::collideMask(Mask& other) {
    const Box p = hitBox();
    if (!overlaps(p, other.parentBox())) return false;
    // The hit box's own rectangle, as its sister tests record: the mask list copies it and the
    // movement code places the mover against it.
    recordHit(p.left, p.top, p.width, p.height);
    return true;
}

bool Hitbox::collideHitbox(Hitbox& other) {
    Box p = hitBox();
    if (!overlaps(p, other.hitBox())) return false;
    recordHit(p.left, p.top, p.width, p.height);
    return true;
}

void Hitbox::update() {
    // Both links are weak, so a box whose parent or list has gone is simply skipped.
    if (parent.expired()) return;
    if (core::Ref<Mask> l = list.lock()) l->update();
}

int Hitbox::setField(int& field, int v) {
    // An unchanged value triggers no list update. A new one is stored first, so that the update
    // sees it.
    if (v == field) return field;
    field = v;
    if (core::Ref<Mask> l = list.lock())
        l->update();
    else if (!parent.expired())
        update();
    return field;
}

VOSTRIK_REGISTER(Hitbox, "com.plindex.models.collision.Hitbox", "com.plindex.models.collision.Mask") {
    // The function reads six arguments by index, so the count and the six defaults must change
    // together with it. The underscored names reach the fields directly, while x, y, width and
    // height go through the setters.
    c.factory(
         [](std::span<const core::Value> a) -> core::Ref<core::Object> {
             return std::make_shared<Hitbox>(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt(), a[4].toBool(),
                                             a[5].toInt());
         },
         6, {1, 1, 0, 0, true, 0})
        .field("_width", &Hitbox::_width)
        .field("_height", &Hitbox::_height)
        .field("_x", &Hitbox::_x)
        .field("_y", &Hitbox::_y)
        .custom(
            "x", [](Hitbox& h) { return core::Value(h.get_x()); },
            [](Hitbox& h, const core::Value& v) { h.set_x(v.toInt()); })
        .custom(
            "y", [](Hitbox& h) { return core::Value(h.get_y()); },
            [](Hitbox& h, const core::Value& v) { h.set_y(v.toInt()); })
        .custom(
            "width", [](Hitbox& h) { return core::Value(h.get_width()); },
            [](Hitbox& h, const core::Value& v) { h.set_width(v.toInt()); })
        .custom(
            "height", [](Hitbox& h) { return core::Value(h.get_height()); },
            [](Hitbox& h, const core::Value& v) { h.set_height(v.toInt()); })
        .method<&Hitbox::get_x>("get_x")
        .method<&Hitbox::set_x>("set_x")
        .method<&Hitbox::get_y>("get_y")
        .method<&Hitbox::set_y>("set_y")
        .method<&Hitbox::get_width>("get_width")
        .method<&Hitbox::set_width>("set_width")
        .method<&Hitbox::get_height>("get_height")
        .method<&Hitbox::set_height>("set_height")
        .method<&Hitbox::collideHitbox>("collideHitbox")
        .method<&Hitbox::clone>("clone");
}

}  // namespace plindex
