#include "engine/models/scene/ShapedRegion.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "physics/collision/P2AABB.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/math/P2Transform.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2World.h"

namespace plindex::shaped {

void makeBody(Actor& owner, double x, double y) {
    if (Engine::NO_PHYSICS || !Engine::engine || !Engine::engine->physicsBridge.world) return owner.letGoOfBody();
    Actor::requireWorldOpen(Engine::engine->physicsBridge.world.get(), owner.isRegion ? "Region" : "Terrain");
    owner.letGoOfBody();
    physics::P2BodyDef def;
    def.type = physics::P2Body::p2_staticBody;
    def.position = physics::P2Vec2(x, y);
    // Fixtures of the owner's group inherit it from the body: the contact filter reads it there.
    def.groupID = owner.groupID;
    def.allowSleep = true;
    def.awake = false;
    def.ignoreGravity = true;
    def.userData = &owner;
    owner.body = Engine::engine->physicsBridge.world->createBody(def);
    owner.bodyWorld = Engine::engine->physicsBridge.world;
    if (!owner.body) return;
    owner.body->setSleepingAllowed(true);
    owner.body->setAwake(false);
    owner.body->setIgnoreGravity(true);
}

void addFixture(Actor& owner, const physics::P2Shape& shape, const FixtureSettings& settings) {
    if (!owner.body) return;
    physics::P2FixtureDef def;
    def.shape = &shape;
    def.userData = &owner;
    def.isSensor = settings.sensor;
    def.friction = settings.friction;
    def.restitution = settings.restitution;
    def.density = settings.density;
    def.groupID = settings.groupID;
    owner.body->createFixture(def);
}

bool polygonSize(const ShapeList& shapes, double& width, double& height) {
    if (shapes.empty() || !std::dynamic_pointer_cast<physics::P2PolygonShape>(shapes[0])) return false;
    // Behind a polygon every shape is taken as a polygon: another kind is the cast error, raised
    // before anything is made of the list.
    for (const auto& s : shapes)
        if (!std::dynamic_pointer_cast<physics::P2PolygonShape>(s))
            throw core::CastError("Cannot cast " + std::string(s ? "a shape of another kind" : "null") +
                                  " to physics.collision.shapes.P2PolygonShape");
    physics::P2Transform identity;
    identity.position = physics::P2Vec2(0, 0);
    identity.R.setIdentity();
    physics::P2AABB all, box;
    shapes[0]->computeAABB(all, identity);
    for (const auto& s : shapes) {
        s->computeAABB(box, identity);
        all.lowerBound = physics::P2Vec2(std::min(all.lowerBound.x, box.lowerBound.x), std::min(all.lowerBound.y, box.lowerBound.y));
        all.upperBound = physics::P2Vec2(std::max(all.upperBound.x, box.upperBound.x), std::max(all.upperBound.y, box.upperBound.y));
    }
    width = std::floor(Engine::toPixelUnits(all.upperBound.x - all.lowerBound.x) + 0.5);
    height = std::floor(Engine::toPixelUnits(all.upperBound.y - all.lowerBound.y) + 0.5);
    return true;
}

void placeCentre(Actor& owner, double x, double y, double width, double height) {
    // A world that is stepping moves no body: refused before the owner's place changes.
    if (owner.body)
        Actor::requireWorldOpen(owner.body->getWorld(),
                                owner.isRegion ? "Region.setLocation" : "Terrain.setLocation");
    owner.realX = owner.drawX = x;
    owner.realY = owner.drawY = y;
    owner.colX = x - width / 2;
    owner.colY = y - height / 2;
    owner.x = x;
    owner.y = y;
    if (owner.body)
        owner.body->setPositionAndAngle(
            physics::P2Vec2(Engine::toPhysicalUnits(x), Engine::toPhysicalUnits(y)), owner.body->getAngle());
}

bool replaceFixtures(Actor& owner, const physics::P2Shape& shape, const FixtureSettings& settings,
                     std::exception_ptr& failure) {
    if (!owner.body || !owner.body->getFixtureList()) return false;
    // A world that is stepping destroys no fixture: the list would never empty.
    Actor::requireWorldOpen(owner.body->getWorld(),
                            owner.isRegion ? "Region.setRegionSize" : "Terrain.setRegionSize");
    // A contact listener that fails as a contact ends (on a fixture whose user data a script
    // replaced) stops nothing: the fixture is gone all the same, the new one comes in, and the
    // first failure is kept for the caller to pass on once its size follows.
    while (physics::P2Fixture* f = owner.body->getFixtureList()) {
        try {
            owner.body->DestroyFixture(f);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    addFixture(owner, shape, settings);
    return true;
}

}  // namespace plindex::shaped
