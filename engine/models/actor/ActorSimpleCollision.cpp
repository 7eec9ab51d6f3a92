// The engine's own collision for actors without a body: searches by mask, movement that stops at
// solid masks and tiles, and the records filed for what was touched.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/Group.h"
#include "engine/models/collision/Masklist.h"
#include "engine/utils/Utils.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

namespace {

/// The box pre-check of the searches: boxes that only touch pass; the masks decide strictly.
bool boxesTouch(const Actor& a, const Actor& b) {
    // With left edges at 0 and 32 and a first box 32 wide, 0 + 32 >= 32 holds, so boxes that
    // merely share an edge still go on to the masks.
    return a.colX + a.cacheWidth >= b.colX && a.colY + a.cacheHeight >= b.colY && a.colX <= b.colX + b.cacheWidth &&
           a.colY <= b.colY + b.cacheHeight;
}

/// The actors of group `type` in the running scene, or null.
core::Array* groupList(int type) {
    // The returned pointer owns nothing: g is released on return, so the list lasts only as long
    // as something else holds the group. Use it within the search at hand and do not store it.
    Engine* e = Engine::engine.get();
    if (!e) return nullptr;
    auto g = e->actorTables.getGroup(type, nullptr).as<Group>();
    return g ? g->list.get() : nullptr;
}

bool isTileActor(const Actor& a) {
    // fillCollisionInfo relies on this mark: for such an actor the sides of a contact come from
    // the direction of the move and not from comparing positions.
    return a.ID == Utils::INTEGER_MAX;
}

}  // namespace

// Takes no position, so the searches move this actor with resetReal before calling it. On a hit,
// colMask holds the other side's mask; on a miss it keeps its former value. With a mask of our
// own, the other actor answers with its mask or, failing that, its HITBOX.
bool Actor::overlapsActor(Actor& a) {
    if (a.recycled || !boxesTouch(*this, a) || !a.collidable || &a == this) return false;
    if (_mask) {
        const core::Ref<Mask>& m = a._mask ? a._mask : a.HITBOX;
        if (!m || !_mask->collide(*m)) return false;
        colMask = m;
        return true;
    }
    // Without a mask here, our HITBOX stands in against the other's mask. If neither actor has a
    // mask, the touching boxes are enough, and colMask becomes null.
    if (a._mask && !(HITBOX && a._mask->collide(*HITBOX))) return false;
    colMask = a._mask;
    return true;
}

// Places the actor at (x, y) for the length of the search and returns the first hit in list order,
// or null. The position is saved in the members _x and _y, so a second search started before the
// final resetReal would overwrite it.
core::Ref<Actor> Actor::collide(int type, double x, double y) {
    core::Array* list = groupList(type);
    if (!list) return nullptr;
    _x = realX;
    _y = realY;
    resetReal(x, y);
    core::Ref<Actor> result;
    for (const core::Value& v : list->items) {
        auto* a = dynamic_cast<Actor*>(v.object().get());
        if (a && overlapsActor(*a)) {
            result = std::static_pointer_cast<Actor>(a->shared_from_this());
            break;
        }
    }
    // Reached after a hit as well, which is why the loop breaks instead of returning: the actor
    // must not stay at the tested place.
    resetReal(_x, _y);
    return result;
}

// Like collide, but gathers the hits instead of stopping at the first, and adds them to what the
// list already holds.
void Actor::collideInto(int type, double x, double y, core::Ref<core::Array> list) {
    core::Array* members = groupList(type);
    if (!members || !list) return;
    _x = realX;
    _y = realY;
    resetReal(x, y);
    for (size_t i = 0; i < members->items.size(); ++i) {
        const core::Value& v = members->items[i];
        auto* a = dynamic_cast<Actor*>(v.object().get());
        // An actor found through two groups is listed once. The same test keeps an actor met at an
        // earlier pixel of the move from being listed again.
        if (a && overlapsActor(*a) && !list->contains(v)) list->push(v);
    }
    resetReal(_x, _y);
}

// A string is read as the number of one group; other values, the empty one included, search the
// groups named by HITBOX. The result is the last actor newly added to collidedList, so a hit that
// was already listed does not count: a list of 2 that still holds 2 afterwards gives null.
core::Ref<Actor> Actor::collideTypes(const core::Value& types, double x, double y) {
    const int before = collidedList->length();
    if (types.isString()) {
        collideInto(types.toInt(), x, y, collidedList);
    } else {
        if (!HITBOX) return nullptr;
        // Regions are left out because moveAlong looks for them itself and must not be stopped by
        // one.
        for (int g : HITBOX->collideTypes)
            if (g != GameModel::REGION_ID) collideInto(g, x, y, collidedList);
    }
    if (collidedList->length() == before) return nullptr;
    return collidedList->items.back().as<Actor>();
}

// Tests one given actor at (x, y), choosing masks as overlapsActor does but leaving colMask and
// collidedList untouched. Returns e on a hit, otherwise null.
core::Ref<Actor> Actor::collideWith(core::Ref<Actor> e, double x, double y) {
    if (!e) return nullptr;
    _x = realX;
    _y = realY;
    resetReal(x, y);
    bool hit = collidable && boxesTouch(*this, *e) && e->collidable;
    if (hit) {
        if (_mask) {
            const core::Ref<Mask>& m = e->_mask ? e->_mask : e->HITBOX;
            hit = m && _mask->collide(*m);
        } else {
            hit = !e->_mask || (HITBOX && e->_mask->collide(*HITBOX));
        }
    }
    resetReal(_x, _y);
    return hit ? e : nullptr;
}

// Marks the records, and their partners held by the other actors, without taking them out.
// addCollision clears the mark when the same two masks meet again, so a record still marked after
// the move belongs to a contact that was not found again.
void Actor::clearCollisionInfoList() {
    if (collisionsCount <= 0 || !simpleCollisions) return;
    simpleCollisions->table.forEach([](int32_t, const core::Value& v) {
        if (auto* c = dynamic_cast<Collision*>(v.object().get())) {
            c->remove = true;
            if (core::Ref<Collision> l = c->linked()) l->remove = true;
        }
    });
}

// The list and its read position go together: with an old listChecked, getAllCollisionInfo would
// skip the first hits of the next search.
void Actor::clearCollidedList() {
    collidedList->clear();
    listChecked = 0;
}

// Gives the key of the record for these two masks in either order, or -1. The walk cannot be
// broken off, so once a key is found the remaining entries are passed over.
int Actor::alreadyCollided(const core::Ref<Mask>& a, const core::Ref<Mask>& b) {
    int found = -1;
    if (!simpleCollisions) return found;
    simpleCollisions->table.forEach([&](int32_t key, const core::Value& v) {
        if (found >= 0) return;
        auto* c = dynamic_cast<Collision*>(v.object().get());
        if (c && ((c->maskA == a && c->maskB == b) || (c->maskA == b && c->maskB == a))) found = key;
    });
    return found;
}

// Files one record per pair of masks. A new pair goes under the key collisionsCount (with a count
// of 3 it gets key 3 and the count becomes 4); a known pair keeps its key and the count stays.
core::Ref<Collision> Actor::addCollision(core::Ref<Collision> info) {
    if (!info || !simpleCollisions) return info;
    core::IntTable<core::Value>& table = simpleCollisions->table;
    const int index = alreadyCollided(info->maskA, info->maskB);
    if (index == -1) {
        table.remove(collisionsCount);
        table.set(collisionsCount, core::Value(info));
        ++collisionsCount;
        return info;
    }
    core::Ref<Collision> old = table.get(index).as<Collision>();
    // The partner of the old record becomes the partner of the new one; a record without a
    // partner (its other side was dropped) is refiled alone.
    if (old) info->switchData(old->linked());
    if (core::Ref<Collision> partner = info->linked()) partner->remove = false;
    info->remove = false;
    // Recycled only after its partner has been handed over, and not when it is the very record
    // being filed, which would otherwise go back to the pool while in use.
    if (old && old != info) Collision::recycle(old);
    // Replaced in place: the key keeps its entry and nothing is allocated.
    if (core::Value* slot = table.find(index))
        *slot = core::Value(info);
    else
        table.set(index, core::Value(info));
    return info;
}

// Distance from the middle of the actor to the edge of the box that was last checked, used by
// moveAlong to set the actor flush. With cacheWidth 32 and a box at _x 4, 20 wide, the right side
// gives 16 - (32 - 24) = 8 and the left 16 - 4 = 12. Without a Hitbox it is half the width, 16.
double Actor::adjustByWidth(bool right) {
    core::Ref<Mask> checked = _mask ? _mask->lastCheckedMask.lock() : nullptr;
    const auto* h = dynamic_cast<const Hitbox*>(checked.get());
    if (!h) return cacheWidth * 0.5;
    return right ? cacheWidth * 0.5 - (cacheWidth - (h->_x + h->_width)) : cacheWidth * 0.5 - h->_x;
}

// The vertical counterpart: with cacheHeight 40 and a box at _y 10, 25 high, down gives 20 - (40 -
// 35) = 15 and up 20 - 10 = 10.
double Actor::adjustByHeight(bool down) {
    core::Ref<Mask> checked = _mask ? _mask->lastCheckedMask.lock() : nullptr;
    const auto* h = dynamic_cast<const Hitbox*>(checked.get());
    if (!h) return cacheHeight * 0.5;
    return down ? cacheHeight * 0.5 - (cacheHeight - (h->_y + h->_height)) : cacheHeight * 0.5 - h->_y;
}

// Works through the hits from listChecked on, so a second call in the same move handles just the
// newcomers. Returns the last solid record, or null if the new hits were regions or not solid, in
// which case moveAlong goes on.
core::Ref<Collision> Actor::getAllCollisionInfo(double xDir, double yDir) {
    core::Ref<Collision> result;
    while (listChecked < collidedList->length()) {
        core::Ref<Actor> a = collidedList->get(listChecked).as<Actor>();
        ++listChecked;
        if (!a) continue;
        // A region learns of the actor; it gets no record.
        if (a->isRegion) {
            a->addActor(this);
            continue;
        }
        core::Ref<Collision> c = Collision::get();
        // Must be set before fillCollisionInfo, which reads it: after a search colMask belongs to
        // the last actor hit, not to the one handled here.
        colMask = a->_mask ? a->_mask : a->HITBOX;
        fillCollisionInfo(*c, *a, xDir, yDir);
        addCollision(c);
        // If addCollision found an older record, c has taken over its partner and the other actor
        // already holds that one. Otherwise a partner is made and filed with the other actor, so
        // that both sides know of the contact.
        if (!c->linked()) {
            core::Ref<Collision> p = Collision::get();
            c->switchData(p);
            a->addCollision(p);
        }
        if (c->solidCollision) result = c;
    }
    return result;
}

void Actor::fillCollisionInfo(Collision& c, Actor& a, double xDir, double yDir) {
    if (a.isRegion) {
        a.addActor(this);
        return;
    }
    c.actorA = c.thisActor = std::static_pointer_cast<Actor>(shared_from_this());
    c.actorB = c.otherActor = std::static_pointer_cast<Actor>(a.shared_from_this());
    c.maskA = _mask;
    c.maskB = colMask;
    const bool ownSolid = _mask && _mask->solid;
    c.solidCollision = ownSolid && colMask && colMask->solid;
    // When the mask is made of members, the groups come from the member that was hit; otherwise
    // from the mask itself, and without a mask from the actors.
    const core::Ref<Mask> member = _mask ? _mask->lastCheckedMask.lock() : nullptr;
    const Mask* hitMember = member ? member.get() : _mask.get();
    c.groupA = hitMember ? hitMember->groupID : groupID;
    c.groupB = hitMember ? hitMember->lastColID : a.groupID;
    const int response = Collision::responseBetween(getGroupID(), a.getGroupID());
    // A response of 0 leaves the decision to the masks; another value overrides them. Two solid
    // masks with response 1 thus give solidCollision false and a sensor contact.
    if (response != 0) c.solidCollision = response == 2;
    if (colMask) {
        c.useBounds = true;
        // Copied into the record's own rectangle; moveAlong places the actor against these bounds.
        c.bounds->setTo(colMask->lastBounds->x, colMask->lastBounds->y, colMask->lastBounds->width,
                        colMask->lastBounds->height);
    }
    const bool tile = isTileActor(a);
    // Moving right (xDir 1) into a tile sets thisFromRight. Against other actors the positions
    // decide: colX 10 against 40 also gives thisFromRight. A horizontal move clears top and
    // bottom, a vertical one left and right; moveAlong passes one direction at a time.
    if (xDir != 0) {
        c.thisFromLeft = tile ? xDir < 0 : colX > a.colX;
        c.thisFromRight = tile ? xDir > 0 : a.colX > colX;
        c.otherFromLeft = !c.thisFromLeft;
        c.otherFromRight = !c.thisFromRight;
        c.thisFromTop = c.thisFromBottom = c.otherFromTop = c.otherFromBottom = false;
    }
    if (yDir != 0) {
        c.thisFromTop = tile ? yDir < 0 : colY > a.colY;
        c.thisFromBottom = tile ? yDir > 0 : a.colY > colY;
        c.otherFromTop = !c.thisFromTop;
        c.otherFromBottom = !c.thisFromBottom;
        c.thisFromLeft = c.thisFromRight = c.otherFromLeft = c.otherFromRight = false;
    }
    c.thisCollidedWithActor = true;
    c.thisCollidedWithTile = tile;
    c.thisCollidedWithSensor = response == 1 || (response == 0 && !(colMask && colMask->solid));
    c.thisCollidedWithTerrain = false;
    c.otherCollidedWithActor = true;
    c.otherCollidedWithTile = tile;
    c.otherCollidedWithSensor = !ownSolid;
    c.otherCollidedWithTerrain = false;
}

// A move of zero leaves the records of the last move as they are. With no solidType the actor is
// simply shifted, without a search. Otherwise x is finished before y, so the vertical search
// starts from where the horizontal one ended.
void Actor::moveActorBy(double x, double y, const core::ArrayOf<int>* solidType, bool sweep) {
    if (x == 0 && y == 0) return;
    clearCollisionInfoList();
    clearCollidedList();
    if (!solidType) {
        realX += x;
        realY += y;
    } else {
        if (x != 0) moveAlong(false, x, solidType, sweep);
        if (y != 0) moveAlong(true, y, solidType, sweep);
    }
    resetReal(realX, realY);
}

void Actor::moveActorTo(double x, double y, const core::ArrayOf<int>* solidType, bool sweep) {
    moveActorBy(x - realX, y - realY, solidType, sweep);
}

// amount is the length of the step and is not capped by the distance left: from (0, 0) towards (3,
// 4) with amount 10 the step is (6, 8). Already at the target, the step is zero and nothing moves.
void Actor::moveActorTowards(double x, double y, double amount, const core::ArrayOf<int>* solidType, bool sweep) {
    double dx = x - realX, dy = y - realY;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length > 0) {
        dx = dx / length * amount;
        dy = dy / length * amount;
    }
    _point->x = dx;
    _point->y = dy;
    moveActorBy(dx, dy, solidType, sweep);
}

void Actor::moveCollideX(core::Ref<Actor>) {}

void Actor::moveCollideY(core::Ref<Actor>) {}

namespace {
/// The farthest one move goes along an axis, pixels: far past any scene, and a way searched
/// pixel by pixel that long still ends within a moment.
constexpr double kMaxMove = 1 << 20;

/// The pixel tested for a position reached moving in the direction of d.
double roundAway(double position, double d) {
    // From 10.25 this gives 11 going right and 10 going left, so the tested pixel is never behind
    // the position reached.
    return d > 0 ? std::ceil(position) : std::floor(position);
}
}  // namespace

// Leaves its hits in collidedList, so the caller has to clear it before searching step by step.
bool Actor::wayIsFree(bool vertical, double d) {
    // Only the destination is searched: a move without a sweep does not see what lies between.
    const double at = roundAway((vertical ? realY : realX) + d, d);
    const core::Value anyType;
    return vertical ? !collideTypes(anyType, realX, at) : !collideTypes(anyType, at, realY);
}

void Actor::moveAlong(bool vertical, double d, const core::ArrayOf<int>*, bool sweep) {
    // A distance that is no number moves nothing, and one move goes at most kMaxMove pixels: the
    // way is searched pixel by pixel, which must end.
    if (!std::isfinite(d)) return;
    d = std::clamp(d, -kMaxMove, kMaxMove);
    double& pos = vertical ? realY : realX;
    // Hits from the horizontal part must go first: an actor still listed would not count as new
    // and could not stop the vertical part.
    clearCollidedList();
    if (!collidable || (!sweep && wayIsFree(vertical, d))) {
        pos += d;
        return;
    }
    // Drops what wayIsFree listed; otherwise collideTypes would report nothing new and the actor
    // would pass through the obstacle just found.
    clearCollidedList();
    const core::Value anyType;
    while (d != 0) {
        // Whole pixels first, then the rest: 2.5 goes as 1, 1 and 0.5, and the last step equals d,
        // so d ends at exactly 0. The test uses a whole pixel while pos keeps its fraction.
        double step = std::abs(d) >= 1 ? 1 : std::abs(d);
        if (!(d > 0)) step = -step;
        const double target = roundAway(pos + step, step);
        const double tx = vertical ? realX : target, ty = vertical ? target : realY;
        if (core::Ref<Actor> r = collide(GameModel::REGION_ID, tx, ty)) r->addActor(this);
        core::Ref<Collision> c;
        // Both parts must hold: something new was hit, and one of the records is solid. A contact
        // that is not solid is filed once, stays listed and does not stop the move.
        if (collideTypes(anyType, tx, ty) && (c = getAllCollisionInfo(vertical ? 0 : step, vertical ? step : 0))) {
            (vertical ? ySpeed : xSpeed) = 0;
            // Sets the actor against the bounds hit instead of leaving it at the last free step.
            // Bounds from x 100, 20 wide, and an actor 31 wide without a Hitbox: moving right
            // gives 100 - 16 = 84, moving left 15 + 120 = 135. Without bounds pos stays as the
            // last free step left it.
            if (c->useBounds) {
                const platform::Rectangle& b = *c->bounds;
                if (vertical)
                    pos = step > 0 ? b.y - std::ceil(adjustByHeight(true)) : std::floor(adjustByHeight(false)) + (b.y + b.height);
                else
                    pos = step > 0 ? b.x - std::ceil(adjustByWidth(true)) : std::floor(adjustByWidth(false)) + (b.x + b.width);
            }
            break;
        }
        pos += step;
        d -= step;
    }
}

}  // namespace plindex
