#pragma once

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
};

}  // namespace physics
