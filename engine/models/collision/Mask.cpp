#include "engine/models/collision/Mask.h"

#include <algorithm>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/collision/Pixelmask.h"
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
      _check(&maskChecks()) {}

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

void Mask::recordHit(double x, double y, double w, double h) {
    lastBounds->x = x;
    lastBounds->y = y;
    lastBounds->width = w;
    lastBounds->height = h;
    lastCheckedMask = std::static_pointer_cast<Mask>(shared_from_this());
}

bool Mask::collide(Mask& other) {
    if (parent.expired()) throw core::ScriptError("Mask must be attached to a parent Entity");
    auto f = _check->find(other._class);
    if (f != _check->end()) return f->second(*this, other);
    auto g = other._check->find(_class);
    if (g != other._check->end()) return g->second(other, *this);
    return false;
}

bool Mask::collideMask(Mask& other) {
    Box p = parentBox(), q = other.parentBox();
    if (!overlaps(p, q)) return false;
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
        .readOnly("_class", &Mask::_class)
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
