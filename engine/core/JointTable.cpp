#include "engine/core/JointTable.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/Log.h"
#include "core/Native.h"
#include "core/Registry.h"
#include "engine/core/ActorTables.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/PhysicsBridge.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/models/actor/Actor.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/joints/P2DistanceJoint.h"
#include "physics/dynamics/joints/P2LineJoint.h"
#include "physics/dynamics/joints/P2PrismaticJoint.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"

namespace plindex {

using physics::P2Body;
using physics::P2Joint;
using physics::P2Vec2;

namespace {
// The middle of a static body's actor box, in the body's frame; a body without an actor keeps
// its centre of mass. Worked out on a copy: the body's own vectors stay as they are.
P2Vec2 anchorOf(const P2Body& body) {
    const auto* actor = dynamic_cast<const Actor*>(body.getUserData());
    if (body.getType() != P2Body::p2_staticBody || actor == nullptr) return body.getLocalCenter();
    return P2Vec2(actor->cacheWidth / Engine::physicsScale * 0.5, actor->cacheHeight / Engine::physicsScale * 0.5);
}
}  // namespace

JointTable::JointTable(PhysicsBridge& physics) : physics_(physics) {}

bool JointTable::hasWorld() const {
    return physics_.world != nullptr;
}

physics::P2World& JointTable::world() const {
    return *physics_.world;
}

namespace {
/// The joint an entry of the table names: null for anything else and for a joint that has ended
/// (one the world destroyed by name without the table).
P2Joint* jointOf(const core::Value& v) {
    if (const auto* box = dynamic_cast<const core::NativeBox*>(v.object().get()); box && !box->live()) return nullptr;
    return core::Conv<P2Joint*>::from(v);
}

/// A joint is filed under an ID of at most the highest an actor may hold, so that the next ID
/// counted on from the highest keeps to an int.
void requireJointID(int ID) {
    if (ID > ActorTables::kHighestID)
        throw std::out_of_range("a joint of the scene has an ID of at most " + std::to_string(ActorTables::kHighestID) +
                                ", not " + std::to_string(ID));
}
}  // namespace

int JointTable::nextJointID() const {
    int largest = -1;
    for (const core::Value& v : joints->table.values())
        if (const P2Joint* j = jointOf(v); j != nullptr && j->ID > largest) largest = j->ID;
    // A script may file a joint of any ID in the table itself: none is left above the last int.
    if (largest == INT32_MAX)
        throw std::out_of_range("no joint ID is left above " + std::to_string(largest) + ", the highest filed");
    return largest + 1;
}

void JointTable::addJoint(P2Joint* joint) {
    if (!joint) throw std::invalid_argument("an object is required where null was passed");
    const int ID = nextJointID();
    // A joint the table already files moves to its new ID.
    const core::Value self = core::box(joint);
    dropEntriesOf(joints->table, joint->ID, self);
    joint->ID = ID;
    joints->table.set(ID, self);
}

P2Joint* JointTable::getJoint(int ID) const {
    return jointOf(joints->table.get(ID));
}

void JointTable::destroyJoint(P2Joint* joint) {
    if (joint == nullptr) return;
    // The world refuses a joint that is not its own before the table lets go of the joint's own
    // entries (another joint filed under the same ID keeps its own).
    const core::Value self = core::box(joint);
    const int id = joint->ID;
    if (physics_.world) world().destroyJoint(joint);
    dropEntriesOf(joints->table, id, self);
}

void JointTable::renumber(P2Joint& joint, int ID) {
    if (ID == joint.ID) return;
    const core::Value self = core::box(&joint);
    if (!holdsEntry(joints->table, joint.ID, self)) {
        joint.ID = ID;
        return;
    }
    requireJointID(ID);
    if (joints->table.exists(ID))
        throw std::invalid_argument("another joint of the scene has the ID " + std::to_string(ID));
    refileEntriesOf(joints->table, joint.ID, ID, self);
    joint.ID = ID;
}

int JointTable::idFor(int jointID) const {
    if (jointID == -1) return nextJointID();
    requireJointID(jointID);
    return jointID;
}

void JointTable::file(P2Joint* joint, int jointID) {
    while (joints->table.remove(jointID)) {
    }
    joints->table.set(jointID, core::box(joint));
    joint->ID = jointID;
}

namespace {
// A joint needs the scene's physics world and the bodies it joins (a script can pass null).
void requireBodies(const JointTable& t, const P2Body* one, const P2Body* two, bool groundForTwo) {
    if (!t.hasWorld()) throw std::logic_error("the scene has no physics world");
    if (!one || (!two && !groundForTwo)) throw std::invalid_argument("a joint needs its bodies, not null");
}
}  // namespace

physics::P2DistanceJoint* JointTable::createStickJoint(P2Body* one, P2Body* two, int jointID, bool collide,
                                                       double damping, double frequency) {
    requireBodies(*this, one, two, false);
    const int ID = idFor(jointID);
    physics::P2DistanceJointDef def;
    def.initialize(one, two, one->getWorldPoint(anchorOf(*one)), two->getWorldPoint(anchorOf(*two)));
    def.collideConnected = collide;
    def.dampingRatio = damping;
    def.frequencyHz = frequency;
    auto* joint = static_cast<physics::P2DistanceJoint*>(world().createJoint(def));
    file(joint, ID);
    return joint;
}

physics::P2DistanceJoint* JointTable::createCustomStickJoint(P2Body* one, double x1, double y1, P2Body* two,
                                                             double x2, double y2) {
    requireBodies(*this, one, two, false);
    const int ID = idFor(-1);
    const double ps = Engine::physicsScale;
    physics::P2DistanceJointDef def;
    def.initialize(one, two, one->getWorldPoint(P2Vec2(x1 / ps, y1 / ps)), two->getWorldPoint(P2Vec2(x2 / ps, y2 / ps)));
    auto* joint = static_cast<physics::P2DistanceJoint*>(world().createJoint(def));
    file(joint, ID);
    return joint;
}

physics::P2RevoluteJoint* JointTable::createHingeJoint(P2Body* one, P2Body* two, const P2Vec2* point, int jointID,
                                                       bool collide, bool limit, bool motor, double lower,
                                                       double upper, double torque, double speed) {
    requireBodies(*this, one, two, true);
    const int ID = idFor(jointID);
    if (two == nullptr) two = world().getGroundBody();
    // A given point is in pixels; the default, the centre of mass, is in physics units already.
    const P2Vec2 anchor = point ? P2Vec2(point->x / Engine::physicsScale, point->y / Engine::physicsScale)
                                : one->getLocalCenter();
    physics::P2RevoluteJointDef def;
    def.bodyA = one;
    def.bodyB = two;
    def.localAnchorA = anchor;
    def.localAnchorB = physics::P2Math::mulXTValue(two->getTransform(), one->getWorldPoint(anchor));
    def.collideConnected = collide;
    def.enableLimit = limit;
    def.lowerAngle = lower;
    def.upperAngle = upper;
    def.enableMotor = motor;
    def.maxMotorTorque = torque;
    def.motorSpeed = speed;
    auto* joint = static_cast<physics::P2RevoluteJoint*>(world().createJoint(def));
    file(joint, ID);
    return joint;
}

physics::P2LineJoint* JointTable::createSlidingJoint(P2Body* one, P2Body* two, P2Vec2* axis, int jointID,
                                                     bool collide, bool limit, bool motor, double lower,
                                                     double upper, double force, double speed) {
    requireBodies(*this, one, two, true);
    const int ID = idFor(jointID);
    if (two == nullptr) two = world().getGroundBody();
    // The caller's axis is normalised in place once the joint is made: a refused joint leaves it.
    P2Vec2 direction = axis ? *axis : P2Vec2(1.0, 0.0);
    direction.normalize();
    const bool staticActor =
        one->getType() == P2Body::p2_staticBody && dynamic_cast<const Actor*>(one->getUserData()) != nullptr;
    const P2Vec2 anchor = staticActor ? one->getWorldPoint(anchorOf(*one)) : one->getWorldCenter();
    const double ps = Engine::physicsScale;
    physics::P2LineJointDef def;
    def.initialize(one, two, anchor, direction);
    def.collideConnected = collide;
    def.enableLimit = limit;
    def.enableMotor = motor;
    def.lowerTranslation = lower / ps;
    def.upperTranslation = upper / ps;
    def.maxMotorForce = force;
    def.motorSpeed = speed / ps;
    auto* joint = static_cast<physics::P2LineJoint*>(world().createJoint(def));
    if (axis) *axis = direction;
    file(joint, ID);
    return joint;
}

void JointTable::loadJoints(const std::vector<std::shared_ptr<physics::P2JointDef>>& defs,
                            const std::function<P2Body*(int actorID)>& bodyOf) {
    for (const std::shared_ptr<physics::P2JointDef>& def : defs) {
        if (!def) continue;
        const physics::P2JointDef& j = *def;
        const auto* hinge = j.type == P2Joint::e_revoluteJoint ? dynamic_cast<const physics::P2RevoluteJointDef*>(&j) : nullptr;
        // A slide normalises its definition's axis in place.
        auto* line = j.type == P2Joint::e_lineJoint ? dynamic_cast<physics::P2LineJointDef*>(def.get()) : nullptr;
        auto* prismatic =
            j.type == P2Joint::e_prismaticJoint ? dynamic_cast<physics::P2PrismaticJointDef*>(def.get()) : nullptr;
        const bool stick = j.type == P2Joint::e_distanceJoint;
        if (!stick && !hinge && !line && !prismatic) continue;
        P2Body* one = bodyOf(j.actor1);
        // Hinges and slides without a second actor (-1) are fixed to the world.
        const bool toWorld = !stick && j.actor2 == -1;
        P2Body* two = toWorld ? world().getGroundBody() : bodyOf(j.actor2);
        if (one == nullptr || two == nullptr) {
            core::log("Engine", 0,
                      "Joint " + std::to_string(j.ID) + ": actor " + std::to_string(one == nullptr ? j.actor1 : j.actor2) +
                          " has no physics body; the joint is not made");
            continue;
        }
        if (stick) {
            createStickJoint(one, two, j.ID, j.collideConnected);
        } else if (hinge) {
            const P2Vec2 centre = one->getLocalCenter();
            const P2Vec2 anchor(centre.x * Engine::physicsScale, centre.y * Engine::physicsScale);
            createHingeJoint(one, two, &anchor, j.ID, j.collideConnected, hinge->enableLimit, hinge->enableMotor,
                             hinge->lowerAngle, hinge->upperAngle, hinge->maxMotorTorque, -hinge->motorSpeed);
        } else {
            auto slide = [&](auto& d) {
                createSlidingJoint(one, two, &d.localAxisA, j.ID, j.collideConnected, d.enableLimit, d.enableMotor,
                                   d.lowerTranslation, d.upperTranslation, d.maxMotorForce, d.motorSpeed);
            };
            if (line) slide(*line);
            else slide(*prismatic);
        }
    }
}

}  // namespace plindex
