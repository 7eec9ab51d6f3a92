#pragma once

namespace physics {

class P2Body;
class P2Joint;

/// Node of a body's joint list.
class P2JointEdge {
public:
    P2Body* other = nullptr;
    P2Joint* joint = nullptr;
    P2JointEdge* prev = nullptr;
    P2JointEdge* next = nullptr;
};

}  // namespace physics
