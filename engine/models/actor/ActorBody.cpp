// Making the physics body of a mode-0 actor (the contacts and shapes scripts add belong to the
// engine's collision code).
#include "engine/core/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"
#include "physics/collision/shapes/P2Shape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"

namespace plindex {

namespace {
physics::P2World* sceneWorld() {
    return Engine::engine ? Engine::engine->physicsBridge.world.get() : nullptr;
}
}  // namespace

void Actor::initFromBody(const physics::P2BodyDef& def) {
    bodyDef = std::make_shared<physics::P2BodyDef>(def);
    bodyDef->allowSleep = false;
    bodyDef->userData = this;
    if (physics::P2World* world = sceneWorld()) body = world->createBody(*bodyDef);
}

void Actor::initBody(int group, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                     const physics::P2Shape* shape) {
    auto def = std::make_shared<physics::P2BodyDef>();
    def->groupID = group;
    def->position = physics::P2Vec2(Engine::toPhysicalUnits(x), Engine::toPhysicalUnits(y));
    def->angle = 0;
    def->allowSleep = false;
    def->fixedRotation = !canRotate;
    def->type = isStationary ? 0 : isKinematic ? 1 : 2;
    def->userData = this;
    bodyDef = def;
    physics::P2World* world = sceneWorld();
    if (!world) return;
    body = world->createBody(*def);
    if (!shape) return;
    physics::P2FixtureDef fd;
    fd.shape = shape;
    fd.friction = 1.0;
    fd.restitution = 0;
    fd.density = 0.1;
    fd.isSensor = isSensor;
    fd.groupID = GameModel::INHERIT_ID;
    fd.userData = this;
    body->createFixture(fd);
}

namespace {
/// Drops the record filed under the key, if any, back into the pool.
bool dropRecord(core::IntMap* records, int32_t key) {
    if (!records) return false;
    core::Value* held = records->table.find(key);
    if (!held) return false;
    core::Ref<Collision> c = held->as<Collision>();
    records->table.remove(key);
    if (c) Collision::recycle(c);
    return true;
}
}  // namespace

void Actor::addContact(physics::P2Contact* contact) {
    if (destroyed) return;
    contacts.set(contact->key, contact);
    ++contactCount;
    // A record left from an earlier contact under the same key is stale.
    if (dropRecord(collisions.get(), contact->key)) --collisionsCount;
}

void Actor::removeContact(physics::P2Contact* contact) {
    if (dropRecord(collisions.get(), contact->key)) --collisionsCount;
    if (contacts.remove(contact->key)) --contactCount;
}

void Actor::addRegionContact(physics::P2Contact* contact) {
    if (destroyed) return;
    regionContacts.set(contact->key, contact);
}

void Actor::removeRegionContact(physics::P2Contact* contact) {
    regionContacts.remove(contact->key);
}

void Actor::forEachRegionContact(physics::P2FunctionRef<bool(physics::P2Contact*)> visit) const {
    for (physics::P2Contact* c : regionContacts.values())
        if (!visit(c)) return;
}

}  // namespace plindex
