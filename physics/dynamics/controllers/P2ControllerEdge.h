#pragma once

#include <cstdint>

namespace physics {

class P2Body;
class P2Controller;

/// Links a controller and a body into the controller's body list and the body's controller list.
class P2ControllerEdge {
public:
    P2Controller* controller = nullptr;
    P2Body* body = nullptr;
    P2ControllerEdge* prevBody = nullptr;
    P2ControllerEdge* nextBody = nullptr;
    P2ControllerEdge* prevController = nullptr;
    P2ControllerEdge* nextController = nullptr;
    /// Counts the lives of this memory: the controller reuses the edge of a body it let go for a
    /// later one, and a holder tells the two apart by it. Odd while the edge waits for reuse.
    std::uint64_t serial = 0;
};

}  // namespace physics
