// Turning a body's contacts into collision records and delivering them to the actor's listeners
// and the engine's dispatch (mode 0); delivering the simple-collision records (mode 1).
#include "engine/core/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"
#include "physics/collision/P2Manifold.h"
#include "physics/collision/P2WorldManifold.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/contacts/P2Contact.h"

namespace plindex {

namespace {


Actor* ownerOf(const physics::P2Fixture* f) {
    return f ? dynamic_cast<Actor*>(f->getUserData()) : nullptr;
}

/// Side flags of `body` for a normal that points from fixture A's body to fixture B's body.
void setSides(const physics::P2Vec2& n, const physics::P2Body* body, const physics::P2Body* bodyA,
              const physics::P2Body* bodyB, bool& top, bool& left, bool& bottom, bool& right) {
    double s;
    if (body == bodyA)
        s = 1;
    else if (body == bodyB)
        s = -1;
    else
        return;
    const double nx = s * n.x, ny = s * n.y;
    if (ny < 0) top = true;
    if (ny > 0) bottom = true;
    if (nx < 0) left = true;
    if (nx > 0) right = true;
}

void setKinds(Collision& c, const Actor& self, const Actor& other) {
    auto actorLike = [](const Actor& a) {
        return a.groupID != GameModel::TERRAIN_ID && a.groupID != GameModel::REGION_ID && !a.isTerrainRegion;
    };
    c.thisCollidedWithActor = c.thisCollidedWithActor || actorLike(other);
    c.thisCollidedWithTerrain = c.thisCollidedWithTerrain || other.isTerrainRegion;
    c.thisCollidedWithTile = c.thisCollidedWithTile || other.groupID == GameModel::TERRAIN_ID;
    c.otherCollidedWithActor = c.otherCollidedWithActor || actorLike(self);
    c.otherCollidedWithTerrain = c.otherCollidedWithTerrain || self.isTerrainRegion;
    c.otherCollidedWithTile = c.otherCollidedWithTile || self.groupID == GameModel::TERRAIN_ID;
    c.thisCollidedWithSensor = c.thisCollidedWithSensor || (c.otherShape && c.otherShape->isSensor());
    c.otherCollidedWithSensor = c.otherCollidedWithSensor || (c.thisShape && c.thisShape->isSensor());
}

/// Writes point i of this step's list, reusing the point already there when nobody else holds
/// it: nobody can tell it from a new one.
void putPoint(core::Array& list, size_t i, const physics::P2Vec2& p, const physics::P2Vec2& n) {
    if (i < list.items.size()) {
        const core::Ref<core::Object>& held = list.items[i].object();
        if (held.use_count() == 1) {
            if (auto* point = dynamic_cast<CollisionPoint*>(held.get())) {
                point->x = p.x;
                point->y = p.y;
                point->normalX = n.x;
                point->normalY = n.y;
                return;
            }
        }
        list.items[i] = core::Value(std::make_shared<CollisionPoint>(p.x, p.y, n.x, n.y));
        return;
    }
    list.push(core::Value(std::make_shared<CollisionPoint>(p.x, p.y, n.x, n.y)));
}

/// Gives the record this step's points list, and for a new record sets the sides from them.
/// The list is new to whoever kept last step's one; a list only the record holds is refilled in
/// place, so a steady contact allocates nothing. Only the manifold's own points count (a point
/// may lie on a world axis); a sensor contact has none, so its record has no points and no sides.
void addPoints(Collision& c, physics::P2Contact& contact, bool fresh) {
    if (!c.points || c.points.use_count() > 1) c.points = core::Array::make();
    core::Array& list = *c.points;
    const physics::P2Manifold* m = contact.getManifold();
    const int count = contact.isSensor() || !m ? 0 : m->m_pointCount;
    // One world manifold serves every contact: points are copied out right after each fill.
    physics::P2WorldManifold& manifold = *Actor::manifold();
    if (count > 0) contact.getWorldManifold(manifold);
    const physics::P2Vec2& n = manifold.m_normal;
    for (int i = 0; i < count; ++i) putPoint(list, size_t(i), manifold.m_points[i], n);
    list.items.erase(list.items.begin() + count, list.items.end());
    if (!fresh || count == 0) return;
    const physics::P2Body* bodyA = contact.getFixtureA()->getBody();
    const physics::P2Body* bodyB = contact.getFixtureB()->getBody();
    const Actor* self = c.thisActor.get();
    const Actor* otherActor = c.otherActor.get();
    const physics::P2Body* own = self ? self->body : nullptr;
    const physics::P2Body* other = otherActor ? otherActor->body : nullptr;
    setSides(n, own, bodyA, bodyB, c.thisFromTop, c.thisFromLeft, c.thisFromBottom, c.thisFromRight);
    setSides(n, other, bodyA, bodyB, c.otherFromTop, c.otherFromLeft, c.otherFromBottom, c.otherFromRight);
}

/// Whether both actors of a record still take part in collision reports.
bool deliverable(const Collision* d) {
    return d && d->thisActor && d->otherActor && d->thisActor->handlesCollisions &&
           d->otherActor->handlesCollisions;
}

}  // namespace

const std::shared_ptr<physics::P2WorldManifold>& Actor::manifold() {
    static const auto shared = std::make_shared<physics::P2WorldManifold>();
    return shared;
}

void Actor::handleCollisions() {
    if (contactCount > 0 && collisions) {
        contacts.forEach([this](int32_t key, physics::P2Contact* p) {
            if (!ownsContact(p)) return;
            if (core::Value* held = collisions->table.find(key)) {
                if (auto* c = dynamic_cast<Collision*>(held->object().get())) {
                    addPoints(*c, *p, false);
                    return;
                }
            }
            physics::P2Fixture* fa = p->getFixtureA();
            physics::P2Fixture* fb = p->getFixtureB();
            Actor* a1 = ownerOf(fa);
            Actor* a2 = ownerOf(fb);
            const bool first = a1 == this;
            Actor* other = first ? a2 : a1;
            // A contact gets a record of its own, never one from the pool: nothing of an earlier
            // collision (its groups, its masks) shows through.
            auto c = std::make_shared<Collision>();
            c->thisActor = std::static_pointer_cast<Actor>(shared_from_this());
            c->otherActor = other ? std::static_pointer_cast<Actor>(other->shared_from_this()) : nullptr;
            c->thisShape = first ? fa : fb;
            c->otherShape = first ? fb : fa;
            c->actorA = a1 ? std::static_pointer_cast<Actor>(a1->shared_from_this()) : nullptr;
            c->actorB = a2 ? std::static_pointer_cast<Actor>(a2->shared_from_this()) : nullptr;
            collisions->table.set(key, core::Value(c));
            ++collisionsCount;
            addPoints(*c, *p, true);
            if (other) setKinds(*c, *this, *other);
        });
    }

    if (collisionsCount <= 0 || !collisions) return;
    const core::Ref<Actor> self = std::static_pointer_cast<Actor>(shared_from_this());
    const core::Ref<core::IntMap> table = collisions;
    table->table.forEach([&](int32_t, const core::Value& v) {
        auto d = v.as<Collision>();
        if (!deliverable(d.get())) return;
        lastCollided = d->otherActor.lock();
        Engine::invokeListeners2(core::Value(collisionListeners), v);
        if (Engine::engine) Engine::engine->handleCollision(self, d);
    });
}

void Actor::handleCollisionsSimple() {
    if (collisionsCount <= 0 || !simpleCollisions) return;
    const core::Ref<Actor> self = std::static_pointer_cast<Actor>(shared_from_this());
    const core::Ref<core::IntMap> table = simpleCollisions;
    table->table.forEach([&](int32_t, const core::Value& v) {
        auto d = v.as<Collision>();
        if (!d || d->remove) return;
        lastCollided = d->otherActor.lock();
        Engine::invokeListeners2(core::Value(collisionListeners), v);
        if (Engine::engine) Engine::engine->handleCollision(self, d);
    });
}

}  // namespace plindex
