#pragma once

#include <memory>
#include <vector>

namespace physics {

class P2Body;
class P2ControllerEdge;
class P2DebugDraw;
class P2TimeStep;
class P2World;

/// Object the world steps once per step, holding a list of bodies. The base does nothing. One
/// that ends while in a world leaves it; a world that ends lets its controllers go.
class P2Controller {
public:
    P2Controller* m_next = nullptr;
    P2Controller* m_prev = nullptr;
    P2ControllerEdge* m_bodyList = nullptr;
    int m_bodyCount = 0;
    P2World* m_world = nullptr;

    P2Controller();
    virtual ~P2Controller();
    P2Controller(const P2Controller&) = delete;
    P2Controller& operator=(const P2Controller&) = delete;

    virtual void step(const P2TimeStep& step) {}
    virtual void draw(P2DebugDraw& debugDraw) {}
    void addBody(P2Body* body);
    /// Takes body from this controller; nothing when it is not under it.
    void removeBody(P2Body* body);
    void clear();
    P2Controller* getNext() const { return m_next; }
    P2World* getWorld() const { return m_world; }
    P2ControllerEdge* getBodyList() const { return m_bodyList; }

    /// The world's end: every edge of any controller whose body is one of the world's is let go
    /// (a later body may take it), so that no edge names a body that is gone.
    static void letGoEdgesOf(const P2World& world);

private:
    /// Stops naming `m_world` (whose list no longer holds this controller), telling it so.
    void leaveWorld();
    /// Every link a live controller or edge keeps to `ended`, or to an edge that `edgeEnded`
    /// tells has ended, names nothing from here on: a removed controller or edge keeps its
    /// links, which must not outlive what they name.
    static void forgetLinksTo(const P2Controller* ended, bool (*edgeEnded)(const P2ControllerEdge& edge,
                                                                          const P2Controller* ended));
    /// Every edge the controller made. An edge `removeBody` takes out keeps its links while its
    /// body's world lives; once that world ends, it waits in `m_spareEdges` for a later body, so
    /// that a holder of one reads valid memory while the controller lives.
    std::vector<std::unique_ptr<P2ControllerEdge>> m_edges;
    std::vector<P2ControllerEdge*> m_spareEdges;
    /// Every controller alive, for the worlds' ends.
    static std::vector<P2Controller*>& alive();
    friend class P2World;
};

}  // namespace physics
