// The physics body of a mode-0 actor: creation, the shapes scripts add, and the contact tables
// that the world's contact listener keeps.
#include <cmath>
#include <exception>
#include <string>

#include "core/Log.h"
#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/collision/shapes/P2Shape.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"

namespace plindex {

namespace {
physics::P2World* sceneWorld() {
    return Engine::engine ? Engine::engine->physicsBridge.world.get() : nullptr;
}
}  // namespace

void Actor::endTouchingContacts(physics::P2Body& body) {
    physics::P2World* world = body.getWorld();
    physics::P2ContactListener* listener = world ? world->m_contactManager.m_contactListener : nullptr;
    if (!listener || body.isDestroyed()) return;
    for (physics::P2ContactEdge* e = body.getContactList(); e;) {
        physics::P2ContactEdge* next = e->next;
        if (e->contact->isTouching()) {
            try {
                listener->endContact(e->contact);
            } catch (const std::exception& failure) {
                core::log("Actor", 0, std::string("A contact of the body could not end: ") + failure.what());
            }
        }
        e = next;
    }
}

void Actor::requireWorldOpen(const physics::P2World* world, const char* operation) {
    if (world && world->isLocked())
        throw core::ScriptError(std::string(operation) +
                                ": the physics world is stepping or walking and takes no change to its bodies now");
}

void Actor::letGoOfBody(bool endContacts) {
    if (!body) return;
    // The contacts end on both sides first: once the fixtures let go of the actor, the world's own
    // ending of them (also after a step that is still running) finds nobody to tell.
    if (endContacts) endTouchingContacts(*body);
    for (physics::P2Fixture* f = body->getFixtureList(); f; f = f->getNext()) f->SetUserData(nullptr);
    if (Engine::engine) {
        Engine::engine->physicsBridge.releaseBody(*this);
    } else {
        body->setUserData(nullptr);
        body = nullptr;
    }
    bodyWorld = nullptr;
}

bool Actor::ownsContact(const physics::P2Contact* contact) const {
    if (!contact || !body || body->m_world != sceneWorld()) return false;
    for (const physics::P2ContactEdge* e = body->m_contactList; e; e = e->next)
        if (e->contact == contact) return true;
    return false;
}

void Actor::initFromBody(const physics::P2BodyDef& def) {
    // A world that is stepping makes no body: refused before anything changes.
    requireWorldOpen(sceneWorld(), "Actor.initFromBody");
    // A body made again replaces the one before, which must not go on pointing at this actor.
    letGoOfBody();
    bodyDef = std::make_shared<physics::P2BodyDef>(def);
    bodyDef->allowSleep = false;
    bodyDef->userData = this;
    if (physics::P2World* world = sceneWorld()) {
        body = world->createBody(*bodyDef);
        bodyWorld = Engine::engine->physicsBridge.world;
    }
}

void Actor::initBody(int group, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                     const BodyShape& shape) {
    requireWorldOpen(sceneWorld(), "Actor.initBody");
    letGoOfBody();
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
    bodyWorld = Engine::engine->physicsBridge.world;
    physics::P2FixtureDef fd;
    fd.friction = 1.0;
    fd.restitution = 0;
    fd.density = 0.1;
    fd.userData = this;
    if (shape.isArray) {
        // A body of many shapes is terrain: no sensor, the terrain group.
        fd.isSensor = false;
        fd.groupID = GameModel::TERRAIN_ID;
        for (const physics::P2Shape* s : shape.many) {
            if (!s) continue;
            fd.shape = s;
            body->createFixture(fd);
        }
        return;
    }
    if (!shape.one) return;
    fd.shape = shape.one;
    fd.isSensor = isSensor;
    fd.groupID = GameModel::INHERIT_ID;
    body->createFixture(fd);
}

namespace {
/// A fixture of density 1 owned by the actor; a world that is stepping makes none, a script error.
void addFixture(Actor& a, const physics::P2Shape& shape, const char* operation) {
    Actor::requireWorldOpen(a.body->getWorld(), operation);
    physics::P2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1.0;
    fd.userData = &a;
    a.body->createFixture(fd);
}
}  // namespace

void Actor::addVertex(std::vector<physics::P2Vec2>& vertices, double vx, double vy) {
    vertices.emplace_back(Engine::toPhysicalUnits(vx - std::floor(cacheWidth * 0.5) - currOffset->x),
                          Engine::toPhysicalUnits(vy - std::floor(cacheHeight * 0.5) - currOffset->y));
}

void Actor::addRectangularShape(double rx, double ry, double w, double h) {
    if (physicsMode != 0 || !body) return;
    std::vector<physics::P2Vec2> corners;
    addVertex(corners, rx, ry);
    const double pw = Engine::toPhysicalUnits(w), ph = Engine::toPhysicalUnits(h);
    const physics::P2Vec2 lt = corners[0];
    corners.emplace_back(lt.x + pw, lt.y);
    corners.emplace_back(lt.x + pw, lt.y + ph);
    corners.emplace_back(lt.x, lt.y + ph);
    physics::P2PolygonShape box;
    box.setAsArray(corners);
    addFixture(*this, box, "Actor.addRectangularShape");
}

void Actor::addCircularShape(double cx, double cy, double radius) {
    if (physicsMode != 0 || !body) return;
    physics::P2CircleShape circle(Engine::toPhysicalUnits(radius));
    circle.m_p = physics::P2Vec2(Engine::toPhysicalUnits(cx), Engine::toPhysicalUnits(cy));
    addFixture(*this, circle, "Actor.addCircularShape");
}

void Actor::addPolygonalShape(const std::vector<physics::P2Vec2>& vertices) {
    if (physicsMode != 0 || !body) return;
    physics::P2PolygonShape polygon;
    polygon.setAsArray(vertices);
    addFixture(*this, polygon, "Actor.addPolygonalShape");
}

physics::P2Fixture* Actor::getLastCreatedFixture() {
    return physicsMode == 0 && body ? body->getFixtureList() : nullptr;
}

void Actor::scaleShape(physics::P2Shape* shape, const physics::P2Vec2& c, double factor) {
    if (auto* circle = dynamic_cast<physics::P2CircleShape*>(shape)) {
        circle->m_radius *= factor;
    } else if (auto* polygon = dynamic_cast<physics::P2PolygonShape*>(shape)) {
        std::vector<physics::P2Vec2> v;
        for (int i = 0; i < polygon->getVertexCount(); ++i) {
            const physics::P2Vec2& p = polygon->getVertices()[size_t(i)];
            v.emplace_back(c.x + (p.x - c.x) * factor, c.y + (p.y - c.y) * factor);
        }
        polygon->setAsArray(v);
    }
}

namespace {
/// Drops the record filed under the key, if any. It does not go back to the pool: a script may
/// still hold it, and it keeps what it said (its actors, sides, kinds, points and shapes). Its
/// shapes read as null once their fixtures end (`ShapeLink`), so whoever still holds it (a later
/// listener of the same step, after an earlier one recycled the other actor) reads the fixtures
/// while they live and nothing freed after.
bool dropRecord(core::IntMap* records, int32_t key) {
    if (!records) return false;
    if (!records->table.find(key)) return false;
    records->table.remove(key);
    return true;
}
}  // namespace

void Actor::addContact(physics::P2Contact* contact) {
    if (!contact) throw core::ScriptError("addContact: no contact");
    if (destroyed || !ownsContact(contact)) return;
    contacts.set(contact->key, contact);
    ++contactCount;
    // A record left from an earlier contact under the same key is stale.
    if (dropRecord(collisions.get(), contact->key)) --collisionsCount;
}

void Actor::removeContact(physics::P2Contact* contact) {
    if (!contact) throw core::ScriptError("removeContact: no contact");
    // Another contact filed under the key (a contact ending that never began carries the key of
    // one that did) keeps its entry and its record.
    if (physics::P2Contact* const* filed = contacts.find(contact->key); filed && *filed != contact) return;
    if (dropRecord(collisions.get(), contact->key)) --collisionsCount;
    if (contacts.remove(contact->key)) --contactCount;
}

void Actor::addRegionContact(physics::P2Contact* contact) {
    if (!contact) throw core::ScriptError("addRegionContact: no contact");
    if (destroyed || !ownsContact(contact)) return;
    regionContacts.set(contact->key, contact);
}

void Actor::removeRegionContact(physics::P2Contact* contact) {
    if (!contact) throw core::ScriptError("removeRegionContact: no contact");
    if (physics::P2Contact* const* filed = regionContacts.find(contact->key); filed && *filed == contact)
        regionContacts.remove(contact->key);
}

void Actor::forEachRegionContact(physics::P2FunctionRef<bool(physics::P2Contact*)> visit) const {
    bool going = true;
    regionContacts.forEach([&](int32_t, physics::P2Contact* c) { going = going && (!ownsContact(c) || visit(c)); });
}

}  // namespace plindex
