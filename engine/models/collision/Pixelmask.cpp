/*
 * Sizes a mask from its bitmap, gives it a dispatch table extended from the plain mask's, and lets
 * its tests write the positions of both sides into scratch objects shared through `Utils`. It also
 * keeps a pool of `CollisionInfo` records: `getCollisionInfo` takes one out or makes a new one,
 * and `recycle` puts it back.
 */
#include "engine/models/collision/Pixelmask.h"

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/Shared.h"
#include "engine/models/collision/SharedScratch.h"
#include "engine/utils/Utils.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

Pixelmask::Pixelmask(std::shared_ptr<platform::BitmapData> source, int x, int y) : _data(std::move(source)) {
    // Must come first, as the size is read from the bitmap right below.
    if (!_data) throw core::ScriptError("Invalid Pixelmask source image.");
    _class = "com.plindex.models.collision.Pixelmask";
    _width = _data->width();
    _height = _data->height();
    _x = x;
    _y = y;
    // Built once, at the first construction, and shared by later pixel masks. It starts as a copy
    // of the plain table, so the mask list entry stays in force.
    static const CheckTable table = [] {
        CheckTable t = maskChecks();
        t["com.plindex.models.collision.Mask"] = [](Mask& self, Mask& other) {
            return static_cast<Pixelmask&>(self).collideMask(other);
        };
        // The static casts rely on the class checks made before a built-in test runs:
        // `requireOwnClass` in `collide`, or the one inside the script closure.
        t["com.plindex.models.collision.Hitbox"] = [](Mask& self, Mask& other) {
            return static_cast<Pixelmask&>(self).collideHitbox(static_cast<Hitbox&>(other));
        };
        t["com.plindex.models.collision.Pixelmask"] = [](Mask& self, Mask& other) {
            return static_cast<Pixelmask&>(self).collidePixelmask(other);
        };
        return t;
    }();
    checks_ = &table;
}

std::shared_ptr<platform::BitmapData> Pixelmask::set_data(std::shared_ptr<platform::BitmapData> data) {
    _data = std::move(data);
    // Unlike the constructor, this accepts null; the mask then keeps its former size.
    if (_data) {
        _width = _data->width();
        _height = _data->height();
    }
    update();
    return _data;
}

// Offset plus the parent's corner: `_x` 3 under a parent at 100 gives 103. The point is shared, so
// the next call from any pixel mask overwrites it.
void Pixelmask::pointAtSelf() const {
    const Box b = parentBox();
    Utils::point->x = _x + b.left;
    Utils::point->y = _y + b.top;
}

bool Pixelmask::collideMask(Mask& other) {
    pointAtSelf();
    const Box q = other.parentBox();
    Utils::rect->setTo(q.left, q.top, q.width, q.height);
    return false;
}

bool Pixelmask::collideHitbox(Hitbox& other) {
    pointAtSelf();
    const Box q = other.hitBox();
    Utils::rect->setTo(q.left, q.top, q.width, q.height);
    return false;
}

bool Pixelmask::collidePixelmask(Mask& other) {
    pointAtSelf();
    const Box q = other.parentBox();
    // The parameter is any mask, and one that is no hit box has no offset of its own, so 0 is
    // used.
    const auto* h = dynamic_cast<const Hitbox*>(&other);
    Utils::point2->x = q.left + (h ? h->_x : 0);
    Utils::point2->y = q.top + (h ? h->_y : 0);
    return false;
}

// The pool does not call this: a record taken from it still carries its last values until its user
// resets it.
void CollisionInfo::reset() {
    max = min = 0;
    maskA = maskB = nullptr;
    solidCollision = true;
}

core::Ref<CollisionInfo> CollisionInfo::getCollisionInfo() {
    // The pool is a script's array too: what it put there that is no record gives a new one.
    core::Ref<CollisionInfo> c = infoArray.pop_back();
    return c ? c : std::make_shared<CollisionInfo>();
}

// Null is ignored. Duplicates are not looked for, so hand a record back once, when done with it;
// the pool gives out the latest one first.
void CollisionInfo::recycle(const core::Ref<CollisionInfo>& info) {
    if (info) infoArray.push_back(info);
}

// Writing `data` goes through `set_data` and so resizes the mask; writing `_data` replaces only
// the bitmap.
VOSTRIK_REGISTER(Pixelmask, "com.plindex.models.collision.Pixelmask", "com.plindex.models.collision.Hitbox") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         // A missing or null offset counts as 0. A missing bitmap becomes null, which the
         // constructor refuses.
         auto arg = [&](size_t i) { return i < a.size() && !a[i].isNull() ? a[i].toInt() : 0; };
         return std::make_shared<Pixelmask>(a.empty() ? nullptr : a[0].as<platform::BitmapData>(), arg(1), arg(2));
     }, 3)
        .field("threshold", &Pixelmask::threshold)
        .custom(
            "data", [](Pixelmask& m) { return core::Value(m.get_data()); },
            [](Pixelmask& m, const core::Value& v) { m.set_data(v.as<platform::BitmapData>()); })
        .field("_data", &Pixelmask::_data)
        .method<&Pixelmask::get_data>("get_data")
        .method<&Pixelmask::set_data>("set_data")
        .method<&Pixelmask::collidePixelmask>("collidePixelmask");
    describeSharedScratch(c);
}

VOSTRIK_REGISTER(CollisionInfo, "com.plindex.models.collision.CollisionInfo", "") {
    c.constructor<>()
        .field("max", &CollisionInfo::max)
        .field("min", &CollisionInfo::min)
        .field("maskA", &CollisionInfo::maskA)
        .field("maskB", &CollisionInfo::maskB)
        .field("solidCollision", &CollisionInfo::solidCollision)
        .method<&CollisionInfo::reset>("reset")
        .staticMethod<&CollisionInfo::getCollisionInfo>("getCollisionInfo")
        .staticField("infoArray", &CollisionInfo::infoArray, false)
        .staticMethod<&CollisionInfo::recycle>("recycle");
}

}  // namespace plindex
