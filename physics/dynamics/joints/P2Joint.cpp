#include "physics/dynamics/joints/P2Joint.h"

#include <array>

#include "physics/common/P2Settings.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/joints/P2JointDef.h"

namespace physics {

namespace {
std::array<P2Joint::Factory, 32>& factories() {
    static std::array<P2Joint::Factory, 32> table{};
    return table;
}
}  // namespace

P2Joint::P2Joint(const P2JointDef& def)
    : m_type(def.type),
      m_bodyA(def.bodyA),
      m_bodyB(def.bodyB),
      m_collideConnected(def.collideConnected),
      m_userData(def.userData) {
    P2Settings::p2Assert(def.bodyA != def.bodyB);
}

std::unique_ptr<P2Joint> P2Joint::create(const P2JointDef& def) {
    P2Settings::p2Assert(def.bodyA != def.bodyB);
    if (def.type < 0 || def.type >= static_cast<int>(factories().size())) return nullptr;
    Factory f = factories()[static_cast<std::size_t>(def.type)];
    return f ? f(def) : nullptr;
}

void P2Joint::registerType(int type, Factory factory) {
    if (type >= 0 && type < static_cast<int>(factories().size()))
        factories()[static_cast<std::size_t>(type)] = factory;
}

P2Vec2 P2Joint::getAnchorA() const {
    return m_bodyA ? m_bodyA->getPosition() : P2Vec2();
}
P2Vec2 P2Joint::getAnchorB() const {
    return m_bodyB ? m_bodyB->getPosition() : P2Vec2();
}

}  // namespace physics
