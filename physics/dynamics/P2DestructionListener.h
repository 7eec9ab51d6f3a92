#pragma once

namespace physics {

class P2Fixture;
class P2Joint;

/// Told about joints and fixtures that go together with a destroyed body.
class P2DestructionListener {
public:
    virtual ~P2DestructionListener() = default;
    virtual void sayGoodbyeJoint(P2Joint* joint) {}
    virtual void sayGoodbyeFixture(P2Fixture* fixture) {}
};

}  // namespace physics
