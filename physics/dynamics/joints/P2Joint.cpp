/*
 * Turns a joint definition into the matching joint object and supplies the behaviour shared by all
 * joints. Both create overloads end in one switch on a type number, which hands the definition to
 * make; that checks its real class and its bodies before constructing the joint. The base
 * constructor then copies the common fields and asserts that the two bodies differ. The caller
 * owns the returned joint.
 */
#include "physics/dynamics/joints/P2Joint.h"

#include <stdexcept>
#include <string>
#include <type_traits>

#include "physics/common/P2Settings.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/joints/P2DistanceJoint.h"
#include "physics/dynamics/joints/P2FrictionJoint.h"
#include "physics/dynamics/joints/P2GearJoint.h"
#include "physics/dynamics/joints/P2JointDef.h"
#include "physics/dynamics/joints/P2LineJoint.h"
#include "physics/dynamics/joints/P2MouseJoint.h"
#include "physics/dynamics/joints/P2PrismaticJoint.h"
#include "physics/dynamics/joints/P2PulleyJoint.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"
#include "physics/dynamics/joints/P2WeldJoint.h"

namespace physics {

namespace {
// Def is the definition class that Joint's constructor takes, and defName is used only in error
// messages.
template <typename Joint, typename Def>
std::unique_ptr<P2Joint> make(const P2JointDef& def, const char* defName) {
    // Tests the object's real class rather than its type number, because the number can be changed
    // independently of the class.
    const Def* typed = dynamic_cast<const Def*>(&def);
    if (typed == nullptr) {
        throw std::invalid_argument("Invalid Cast: a definition of joint type " + std::to_string(def.type) +
                                    " is not a " + defName);
    }
    // A gear joint takes its bodies from the joints it couples; every other joint needs both.
    if (!std::is_same_v<Joint, P2GearJoint> && (def.bodyA == nullptr) != (def.bodyB == nullptr)) {
        // Reached when exactly one body is set. Two null bodies pass this test and fail the base
        // constructor's assertion instead.
        throw std::invalid_argument(std::string(defName) + ": bodyA and bodyB must both be set");
    }
    return std::make_unique<Joint>(*typed);
}
}  // namespace

P2Joint::P2Joint(const P2JointDef& def)
    : m_type(def.type),
      m_bodyA(def.bodyA),
      m_bodyB(def.bodyB),
      m_collideConnected(def.collideConnected),
      m_userData(def.userData) {
    // Two null pointers compare equal, so a definition without bodies fails too. For a gear joint
    // this tests the definition's own bodies, before its constructor replaces them.
    P2Settings::p2Assert(def.bodyA != def.bodyB);
}

std::unique_ptr<P2Joint> P2Joint::create(const P2JointDef& def) {
    return create(def, def.type);
}

// The type argument selects only the class to build; the joint's m_type is still copied from
// def.type, so the two differ if the caller passes another number.
std::unique_ptr<P2Joint> P2Joint::create(const P2JointDef& def, int type) {
    switch (type) {
        case e_distanceJoint:
            return make<P2DistanceJoint, P2DistanceJointDef>(def, "P2DistanceJointDef");
        case e_mouseJoint:
            return make<P2MouseJoint, P2MouseJointDef>(def, "P2MouseJointDef");
        case e_prismaticJoint:
            return make<P2PrismaticJoint, P2PrismaticJointDef>(def, "P2PrismaticJointDef");
        case e_revoluteJoint:
            return make<P2RevoluteJoint, P2RevoluteJointDef>(def, "P2RevoluteJointDef");
        case e_pulleyJoint:
            return make<P2PulleyJoint, P2PulleyJointDef>(def, "P2PulleyJointDef");
        case e_gearJoint:
            return make<P2GearJoint, P2GearJointDef>(def, "P2GearJointDef");
        case e_lineJoint:
            return make<P2LineJoint, P2LineJointDef>(def, "P2LineJointDef");
        case e_weldJoint:
            return make<P2WeldJoint, P2WeldJointDef>(def, "P2WeldJointDef");
        case e_frictionJoint:
            return make<P2FrictionJoint, P2FrictionJointDef>(def, "P2FrictionJointDef");
        // An unknown type is answered with null rather than an exception, so callers have to test
        // the result.
        default:
            return nullptr;
    }
}

// A missing body gives a default vector here, whereas the overrides in the distance, friction and
// gear joints use their bodies without a test.
P2Vec2 P2Joint::getAnchorA() const {
    return m_bodyA ? m_bodyA->getPosition() : P2Vec2();
}
P2Vec2 P2Joint::getAnchorB() const {
    return m_bodyB ? m_bodyB->getPosition() : P2Vec2();
}

// The null tests come first, so a joint lacking a body counts as inactive and is never
// dereferenced.
bool P2Joint::isActive() const {
    return m_bodyA != nullptr && m_bodyB != nullptr && m_bodyA->isActive() && m_bodyB->isActive();
}

}  // namespace physics
