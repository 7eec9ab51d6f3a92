// Position, motion and physical properties: in mode 0 through the body, in modes 1 and 2
// through the actor's own fields and the simple movement.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorAngles.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "physics/collision/shapes/P2MassData.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"

namespace plindex {

namespace {

// Converts between three views of an actor's place: the frame's edge in pixels, the real position
// in pixels, which is the edge plus half the size plus the origin offset, and the body's position
// in physical units. Getters and setters use the body or the actor's own fields depending on the
// mode. Operations that move a body first check that its world is not stepping, so a refused call
// leaves the actor unchanged. Angles in the actor's own fields are in degrees, those of the body
// in radians, and each access converts as needed.
double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}
// Whole pixels only: 33 gives 16. Edge reading and placing both use it, so the odd pixel cancels
// out between them.
int half(double size) {
    return core::truncToInt(std::floor(size / 2));
}
/// A world that is stepping moves no body: a move of a mode-0 actor's body is refused then, before
/// the actor changes.
void requireMovable(const Actor& a, const char* operation) {
    if (a.physicsMode == 0 && a.body) Actor::requireWorldOpen(a.body->getWorld(), operation);
}
}  // namespace

// ---- identity ----

int Actor::getGroupID() {
    // In mode 0 the body's group wins over the actor's field, and getGroup follows it.
    return physicsMode == 0 && body ? body->groupID : groupID;
}

core::Ref<ActorType> Actor::getType() {
    // A typeID of -1 means the actor has no type.
    if (typeID == -1 || !Data::instance) return nullptr;
    return Data::instance->resource<ActorType>(typeID);
}

core::Ref<Group> Actor::getGroup() {
    if (!Engine::engine || !Engine::engine->actorTables.groups) return nullptr;
    return Engine::engine->actorTables.groups->table.get(getGroupID()).as<Group>();
}

bool Actor::isPausable() {
    // Uses the type already held and looks it up only when there is none. An actor without any
    // type can be paused.
    core::Ref<ActorType> t = type ? type : getType();
    return t ? t->pausable : true;
}

// Size in physical units: a cacheWidth of 100 at a physicsScale of 10 gives 10.
double Actor::getPhysicsWidth() {
    return cacheWidth / Engine::physicsScale;
}

double Actor::getPhysicsHeight() {
    return cacheHeight / Engine::physicsScale;
}

// ---- position ----

namespace {
/// The frame's left (or top) edge.
double edgeOf(Actor& a, bool vertical, bool round) {
    // Works back from the centre to the edge. With a width of 33, an offset of 4 and a real
    // position of 120, the result is 120 - 16 - 4 = 100. With NO_PHYSICS set, the real position is
    // used even in mode 0.
    const double size = vertical ? a.cacheHeight : a.cacheWidth;
    const double offset = vertical ? a.currOffset->y : a.currOffset->x;
    double v;
    if (a.physicsMode == 0 && a.body && !Engine::NO_PHYSICS) {
        const double p = vertical ? a.body->getPosition().y : a.body->getPosition().x;
        if (a.isRegion || a.isTerrainRegion)
            v = Engine::toPixelUnits(p) - size * 0.5;
        else
            v = p * Engine::physicsScale - half(size) - offset;
    } else {
        v = (vertical ? a.realY : a.realX) - half(size) - offset;
    }
    return round ? roundHalfUp(v) : v;
}

/// Places the frame's left (or top) edge at `edge`.
void placeEdge(Actor& a, bool vertical, double edge, bool resetSpeed, bool noCollision) {
    // Checked before anything is written, so a refusal changes neither position nor speed.
    requireMovable(a, vertical ? "Actor.setY" : "Actor.setX");
    // The position that puts the edge where it is wanted: edge 100, width 33 and offset 4 give 16
    // + 100 + 4 = 120, which edgeOf reads back as 100.
    const double target =
        half(vertical ? a.cacheHeight : a.cacheWidth) + edge + (vertical ? a.currOffset->y : a.currOffset->x);
    // Only mode 1 uses this. Null means that no groups block the move, which is the case for
    // noCollision and for actors without continuous collision.
    const core::ArrayOf<int>* solid = !noCollision && a.continuousCollision ? &a.groupsToCollideWith : nullptr;
    if (a.physicsMode == 1) {
        if (vertical)
            a.moveActorBy(0, target - a.realY, solid, false);
        else
            a.moveActorBy(target - a.realX, 0, solid, false);
    } else if (a.physicsMode == 2) {
        // The other axis is passed in unchanged, so only one coordinate moves, while resetReal
        // also brings colX and colY up to date.
        a.resetReal(vertical ? a.realX : target, vertical ? target : a.realY);
    } else if (a.body) {
        const double p = Engine::toPhysicalUnits(a.isRegion || a.isTerrainRegion ? edge : target);
        // Starts from the body's present position so that the other axis is kept. dummy is scratch
        // space shared by several methods, and its value must not be relied on between calls.
        a.dummy = a.body->getPosition();
        (vertical ? a.dummy.y : a.dummy.x) = p;
        a.body->setPosition(a.dummy);
        // Clears the speed on both axes, even though only one coordinate was set.
        if (resetSpeed) a.body->setLinearVelocity(a.zero);
    }
    a.updateMatrix = true;
    if (a.snapOnSet) {
        a.drawX = a.realX;
        a.drawY = a.realY;
    }
}
}  // namespace

double Actor::getX(bool round) {
    return edgeOf(*this, false, round);
}

double Actor::getY(bool round) {
    return edgeOf(*this, true, round);
}

// In mode 0 this is the body's centre of mass, rounded to whole pixels; otherwise it is the real
// position less the offset, not rounded.
double Actor::getXCenter() {
    if (physicsMode == 0 && body) return roundHalfUp(Engine::toPixelUnits(body->getWorldCenter().x) - currOffset->x);
    return realX - currOffset->x;
}

double Actor::getYCenter() {
    if (physicsMode == 0 && body) return roundHalfUp(Engine::toPixelUnits(body->getWorldCenter().y) - currOffset->y);
    return realY - currOffset->y;
}

// The camera offset is added because it is negative when the view has moved right: with SCALE 2
// and cameraX -200, an actor at 150 appears at 50. HUD actors are already in screen coordinates.
double Actor::getScreenX() {
    return isHUD ? getX(true) : getX(true) + Engine::cameraX / Engine::SCALE;
}

double Actor::getScreenY() {
    return isHUD ? getY(true) : getY(true) + Engine::cameraY / Engine::SCALE;
}

void Actor::setX(double x, bool resetSpeed, bool noCollision) {
    placeEdge(*this, false, x, resetSpeed, noCollision);
}

void Actor::setY(double y, bool resetSpeed, bool noCollision) {
    placeEdge(*this, true, y, resetSpeed, noCollision);
}

// Keeps the current speed and lets no group block the move. The check comes first because realX
// and realY are written before setX would make its own.
void Actor::setLocation(double x, double y) {
    requireMovable(*this, "Actor.setLocation");
    realX = x;
    realY = y;
    setX(x, false, true);
    setY(y, false, true);
}

// Moves onto the other actor's centre in one step, with no blocking groups in modes 1 and 2. In
// mode 0 both actors need a body, otherwise nothing happens.
void Actor::follow(core::Ref<Actor> a) {
    if (!a) return;
    if (physicsMode == 0) {
        if (!a->body) return;
        requireMovable(*this, "Actor.follow");
        if (body) body->setPosition(a->body->getWorldCenter());
        return;
    }
    moveActorBy(a->getXCenter() - realX, a->getYCenter() - realY, nullptr, false);
}

// The offsets are in pixels, so they are converted for the body in mode 0 and added as they are in
// the other modes.
void Actor::followWithOffset(core::Ref<Actor> a, int ox, int oy) {
    if (!a) return;
    if (physicsMode == 0) {
        if (!body || !a->body) return;
        requireMovable(*this, "Actor.followWithOffset");
        const physics::P2Vec2& c = a->body->getWorldCenter();
        body->setPosition(physics::P2Vec2(c.x + Engine::toPhysicalUnits(ox), c.y + Engine::toPhysicalUnits(oy)));
        return;
    }
    moveActorBy(a->getXCenter() + ox - realX, a->getYCenter() + oy - realY, nullptr, false);
}

void Actor::setOriginPoint(int x, int y) {
    requireMovable(*this, "Actor.setOriginPoint");
    const bool onBody = physicsMode == 0 && body;
    // The work is done in physical units in all modes, and the result is turned back into pixels
    // at the end when there is no body.
    physics::P2Vec2 p = onBody ? body->getPosition()
                               : physics::P2Vec2(Engine::toPhysicalUnits(realX), Engine::toPhysicalUnits(realY));
    const double oldX = currOffset->x, oldY = currOffset->y;
    const double a = getAngle();
    // The angle is cut to whole degrees, so a turn of less than one degree counts as none and
    // skips the correction below.
    const bool turned = core::truncToInt(a * kDegreesPerRadian) != 0;
    // The offset runs from the frame's middle to the origin point: x 70 in a width of 100 gives
    // 20. The fraction is cut toward zero, so x 0 in a width of 33 gives -16.
    const double nx = std::trunc(x - cacheWidth * 0.5);
    const double ny = std::trunc(y - cacheHeight * 0.5);
    const bool offsetChanged = std::trunc(currOffset->x) != nx || std::trunc(currOffset->y) != ny;
    if (currOrigin && offsetChanged && turned) {
        // Keeps a turned image in place: the old and the new offset turn with the actor.
        const double a1 = std::atan2(-currOffset->y, -currOffset->x) + a;
        const double a2 = std::atan2(-ny, -nx) + a;
        const double r1 = std::sqrt(currOffset->x * currOffset->x + currOffset->y * currOffset->y);
        const double r2 = std::sqrt(nx * nx + ny * ny);
        // Where the frame's middle ends up once it is turned about the old origin; bx and by give
        // the same for the new one.
        const double ax = std::floor(std::cos(a1) * r1 + currOrigin->x + 0.5);
        const double ay = std::floor(std::sin(a1) * r1 + currOrigin->y + 0.5);
        const double bx = std::floor(std::cos(a2) * r2 + x + 0.5);
        const double by = std::floor(std::sin(a2) * r2 + y + 0.5);
        // Example: a 100 by 100 frame turned by 90 degrees has its origin moved from (50, 50) to
        // (100, 50). The middles are (50, 50) and (100, 0), so this adds (-50, 50). The offset
        // change below adds (50, 0), which leaves (0, 50), exactly where the turned right edge's
        // midpoint lies.
        p.x += Engine::toPhysicalUnits(ax - bx);
        p.y += Engine::toPhysicalUnits(ay - by);
    }
    currOrigin->x = x;
    currOrigin->y = y;
    currOffset->x = nx;
    currOffset->y = ny;
    originX = nx;
    originY = ny;
    // Shifts the position by as much as the offset changed, so the frame's edge stays put: an
    // offset going from 0 to 20 moves the position by 20, and edgeOf subtracts those 20 again.
    p.x += Engine::toPhysicalUnits(nx - oldX);
    p.y += Engine::toPhysicalUnits(ny - oldY);
    if (onBody) {
        body->setPosition(p);
    } else {
        realX = Engine::toPixelUnits(p.x);
        realY = Engine::toPixelUnits(p.y);
    }
    resetOrigin = true;
}

// ---- velocity and rotation ----

double Actor::getXVelocity() {
    // The body's velocity and xSpeed are returned as they are, with no conversion between their
    // units.
    return physicsMode == 0 && body ? body->getLinearVelocity().x : xSpeed;
}

double Actor::getYVelocity() {
    return physicsMode == 0 && body ? body->getLinearVelocity().y : ySpeed;
}

// The body takes both components at once, so the other one is read back and passed along. In mode
// 0 without a body the value is dropped and xSpeed is not touched.
void Actor::setXVelocity(double v) {
    if (physicsMode == 0) {
        if (!body) return;
        body->setLinearVelocity(physics::P2Vec2(v, body->getLinearVelocity().y));
        // A sleeping body is not moved by the world, so it has to be woken for the new speed to
        // take effect.
        body->setAwake(true);
    } else {
        xSpeed = v;
    }
}

void Actor::setYVelocity(double v) {
    if (physicsMode == 0) {
        if (!body) return;
        body->setLinearVelocity(physics::P2Vec2(body->getLinearVelocity().x, v));
        body->setAwake(true);
    } else {
        ySpeed = v;
    }
}

// The angle is in degrees: 90 with speed 5 gives about 0 on x and 5 on y. Each of the two calls
// keeps the component the other one sets.
void Actor::setVelocity(double angle, double speed) {
    setXVelocity(std::cos(angle * kRadiansPerDegree) * speed);
    setYVelocity(std::sin(angle * kRadiansPerDegree) * speed);
}

void Actor::accelerateX(double dv) {
    setXVelocity(getXVelocity() + dv);
}

void Actor::accelerateY(double dv) {
    setYVelocity(getYVelocity() + dv);
}

void Actor::accelerate(double angle, double magnitude) {
    setXVelocity(getXVelocity() + std::cos(angle * kRadiansPerDegree) * magnitude);
    setYVelocity(getYVelocity() + std::sin(angle * kRadiansPerDegree) * magnitude);
}

// Returns radians in every mode; realAngle is kept in degrees, so 180 there is returned as about
// 3.14.
double Actor::getAngle() {
    return physicsMode == 0 && body ? body->getAngle() : realAngle * kRadiansPerDegree;
}

double Actor::getAngleInDegrees() {
    return physicsMode == 0 && body ? body->getAngle() * kDegreesPerRadian : realAngle;
}

// inRadians describes the argument, not the storage: 90 with false becomes about 1.57 on a body
// and stays 90 in realAngle.
void Actor::setAngle(double angle, bool inRadians) {
    requireMovable(*this, "Actor.setAngle");
    if (physicsMode == 0) {
        if (body) body->setAngle(inRadians ? angle : angle * kRadiansPerDegree);
    } else {
        realAngle = inRadians ? angle * kDegreesPerRadian : angle;
    }
    updateMatrix = true;
}

void Actor::rotate(double angle, bool inRadians) {
    requireMovable(*this, "Actor.rotate");
    if (physicsMode == 0) {
        if (body) body->setAngle(body->getAngle() + (inRadians ? angle : angle * kRadiansPerDegree));
    } else {
        realAngle += inRadians ? angle * kDegreesPerRadian : angle;
    }
}

double Actor::getAngularVelocity() {
    return physicsMode == 0 && body ? body->getAngularVelocity() : rSpeed * kRadiansPerDegree;
}

// Takes radians in every mode, while rSpeed holds degrees: 1 is stored there as about 57.3.
void Actor::setAngularVelocity(double omega) {
    if (physicsMode == 0) {
        if (!body) return;
        body->setAngularVelocity(omega);
        body->setAwake(true);
    } else {
        rSpeed = omega * kDegreesPerRadian;
    }
}

void Actor::changeAngularVelocity(double omega) {
    if (physicsMode == 0) {
        if (!body) return;
        body->setAngularVelocity(body->getAngularVelocity() + omega);
        body->setAwake(true);
    } else {
        rSpeed += omega * kDegreesPerRadian;
    }
}

// Modes 1 and 2 keep a flag instead, which applyTorque consults.
void Actor::enableRotation() {
    if (physicsMode == 0) {
        if (body) body->setFixedRotation(false);
    } else {
        fixedRotation = false;
    }
}

void Actor::disableRotation() {
    if (physicsMode == 0) {
        if (body) body->setFixedRotation(true);
    } else {
        fixedRotation = true;
    }
}

void Actor::setIgnoreGravity(bool state) {
    // The field is set in mode 0 as well, so it holds the wish even while there is no body;
    // ignoresGravity prefers the body's answer when there is one.
    ignoreGravity = state;
    if (physicsMode == 0 && body) body->setIgnoreGravity(state);
}

bool Actor::ignoresGravity() {
    return physicsMode == 0 && body ? body->isIgnoringGravity() : ignoreGravity;
}

// ---- forces ----

void Actor::push(double dirX, double dirY, double magnitude) {
    if (physicsMode == 0) {
        // A zero vector has no direction to normalize, so it is turned away first.
        if (!body || (dirX == 0 && dirY == 0)) return;
        dummy = physics::P2Vec2(dirX, dirY);
        dummy.normalize();
        dummy = physics::P2Vec2(dummy.x * magnitude, dummy.y * magnitude);
        // Applied at the centre of mass, so the push by itself does not make the body spin.
        body->applyForce(dummy, body->getWorldCenter());
        return;
    }
    dummy = physics::P2Vec2(dirX, dirY);
    dummy.normalize();
    // Without a body the force becomes a direct change of speed, scaled down by 100: direction (3,
    // 4) with magnitude 100 normalizes to (0.6, 0.8) and adds 0.6 and 0.8. accelerateX leaves
    // dummy alone, so the next line can still read it.
    accelerateX(dummy.x * magnitude * 0.01);
    accelerateY(dummy.y * magnitude * 0.01);
}

void Actor::pushInDirection(double angle, double speed) {
    push(std::cos(angle * kRadiansPerDegree), std::sin(angle * kRadiansPerDegree), speed);
}

// Like push, but modes 1 and 2 add the full magnitude to the speed: direction (3, 4) with
// magnitude 10 adds 6 and 8.
void Actor::applyImpulse(double dirX, double dirY, double magnitude) {
    if (physicsMode == 0) {
        if (!body || (dirX == 0 && dirY == 0)) return;
        dummy = physics::P2Vec2(dirX, dirY);
        dummy.normalize();
        dummy = physics::P2Vec2(dummy.x * magnitude, dummy.y * magnitude);
        body->applyImpulse(dummy, body->getWorldCenter());
        return;
    }
    dummy = physics::P2Vec2(dirX, dirY);
    dummy.normalize();
    accelerateX(dummy.x * magnitude);
    accelerateY(dummy.y * magnitude);
}

void Actor::applyImpulseInDirection(double angle, double speed) {
    applyImpulse(std::cos(angle * kRadiansPerDegree), std::sin(angle * kRadiansPerDegree), speed);
}

// In modes 1 and 2 a fixed rotation blocks torque here, whereas setAngularVelocity writes rSpeed
// regardless of the flag.
void Actor::applyTorque(double torque) {
    if (physicsMode == 0) {
        if (!body) return;
        body->applyTorque(torque);
        body->setAwake(true);
    } else if (!fixedRotation) {
        rSpeed -= torque;
    }
}

// ---- material and mass (mode 0; modes 1 and 2 read 0 and ignore writes) ----

double Actor::getFriction() {
    // Reads the first fixture in the body's list only, while setFriction hands the value to the
    // body. A body without fixtures reads as 0.
    if (physicsMode != 0 || !body || !body->getFixtureList()) return 0;
    return body->getFixtureList()->getFriction();
}

double Actor::getBounciness() {
    if (physicsMode != 0 || !body || !body->getFixtureList()) return 0;
    return body->getFixtureList()->getRestitution();
}

// A body built from shapes keeps no mass data of its own: the mass operations then read the
// body's computed mass, and the first write keeps the body's mass data and changes it from there.
double Actor::getMass() {
    if (physicsMode != 0 || !body) return 0;
    return md ? md->mass : body->getMass();
}

double Actor::getAngularMass() {
    if (physicsMode != 0 || !body) return 0;
    return md ? md->I : body->getInertia();
}

namespace {
/// The actor's kept mass data, started from the body's own when there is none.
physics::P2MassData& keptMass(Actor& a) {
    // The caller must have checked for a body. Copying its full data first matters because
    // setMassData takes mass, centre and inertia together: without the copy, setting the mass
    // alone would overwrite the other two with defaults.
    if (!a.md) {
        a.md = std::make_shared<physics::P2MassData>();
        a.body->getMassData(*a.md);
    }
    return *a.md;
}
}  // namespace

void Actor::setMass(double value) {
    if (physicsMode != 0 || !body) return;
    // A world that is stepping takes no mass data: the kept mass stays what the body has.
    requireWorldOpen(body->getWorld(), "Actor.setMass");
    keptMass(*this).mass = value;
    body->setMassData(*md);
}

void Actor::setAngularMass(double value) {
    if (physicsMode != 0 || !body) return;
    requireWorldOpen(body->getWorld(), "Actor.setAngularMass");
    // Works on the same kept data as setMass, so a mass set earlier goes back to the body along
    // with the new inertia.
    keptMass(*this).I = value;
    body->setMassData(*md);
}

double Actor::getLinearDamping() {
    return physicsMode == 0 && body ? body->getLinearDamping() : 0;
}

double Actor::getAngularDamping() {
    return physicsMode == 0 && body ? body->getAngularDamping() : 0;
}

void Actor::setFriction(double value) {
    if (physicsMode == 0 && body) body->setFriction(value);
}

void Actor::setBounciness(double value) {
    if (physicsMode == 0 && body) body->setBounciness(value);
}

void Actor::setLinearDamping(double value) {
    if (physicsMode == 0 && body) body->setLinearDamping(value);
}

void Actor::setAngularDamping(double value) {
    if (physicsMode == 0 && body) body->setAngularDamping(value);
}

// ---- simple movement ----

void Actor::resetReal(double x, double y) {
    // Sets the real position and derives the frame's top left corner from it, the corner that
    // isMouseOver tests against: realX 120, width 33 and offset 4 give a colX of 100. Writing
    // realX without this leaves colX at the old place.
    realX = x;
    realY = y;
    colX = realX - half(cacheWidth) - currOffset->x;
    colY = realY - half(cacheHeight) - currOffset->y;
}

}  // namespace plindex
