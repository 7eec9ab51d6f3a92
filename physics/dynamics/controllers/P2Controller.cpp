#include "physics/dynamics/controllers/P2Controller.h"

#include <vector>

#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/controllers/P2ControllerEdge.h"

namespace physics {

std::vector<P2Controller*>& P2Controller::alive() {
    static std::vector<P2Controller*> controllers;
    return controllers;
}

P2Controller::P2Controller() {
    alive().push_back(this);
}

P2Controller::~P2Controller() {
    // A controller that ends while a world lists it leaves that world and its bodies first; any
    // other leaves its bodies (their worlds take them out of it when they go first) and stops
    // naming its world (a world that ended named it no more).
    if (m_world) m_world->destroyController(this);
    clear();
    leaveWorld();
    std::erase(alive(), this);
    forgetLinksTo(this, [](const P2ControllerEdge& edge, const P2Controller* ended) { return edge.controller == ended; });
}

void P2Controller::forgetLinksTo(const P2Controller* ended,
                                 bool (*edgeEnded)(const P2ControllerEdge& edge, const P2Controller* ended)) {
    auto forget = [&](P2ControllerEdge*& link) {
        if (link && edgeEnded(*link, ended)) link = nullptr;
    };
    for (P2Controller* c : alive()) {
        if (c->m_next == ended) c->m_next = nullptr;
        if (c->m_prev == ended) c->m_prev = nullptr;
        for (const std::unique_ptr<P2ControllerEdge>& edge : c->m_edges) {
            forget(edge->prevBody);
            forget(edge->nextBody);
            forget(edge->prevController);
            forget(edge->nextController);
        }
    }
}

void P2Controller::leaveWorld() {
    if (m_world) std::erase(m_world->m_controllersNamingThis, this);
    m_world = nullptr;
}

void P2Controller::letGoEdgesOf(const P2World& world) {
    for (P2Controller* c : alive())
        for (const std::unique_ptr<P2ControllerEdge>& edge : c->m_edges)
            if (edge->serial % 2 == 0 && edge->body && edge->body->m_world == &world) {
                ++edge->serial;
                c->m_spareEdges.push_back(edge.get());
            }
    // A later body may take a spare edge: a link kept to it would name that body's edge.
    forgetLinksTo(nullptr, [](const P2ControllerEdge& edge, const P2Controller*) { return edge.serial % 2 == 1; });
}

void P2Controller::addBody(P2Body* body) {
    P2ControllerEdge* edge;
    if (!m_spareEdges.empty()) {
        edge = m_spareEdges.back();
        m_spareEdges.pop_back();
        ++edge->serial;
    } else {
        m_edges.push_back(std::make_unique<P2ControllerEdge>());
        edge = m_edges.back().get();
    }
    edge->controller = this;
    edge->body = body;
    edge->nextBody = m_bodyList;
    edge->prevBody = nullptr;
    m_bodyList = edge;
    if (edge->nextBody) edge->nextBody->prevBody = edge;
    ++m_bodyCount;
    edge->nextController = body->m_controllerList;
    edge->prevController = nullptr;
    body->m_controllerList = edge;
    if (edge->nextController) edge->nextController->prevController = edge;
    ++body->m_controllerCount;
}

void P2Controller::removeBody(P2Body* body) {
    P2ControllerEdge* edge = body->m_controllerList;
    while (edge && edge->controller != this) edge = edge->nextController;
    if (edge == nullptr) return;
    if (edge->prevBody) edge->prevBody->nextBody = edge->nextBody;
    if (edge->nextBody) edge->nextBody->prevBody = edge->prevBody;
    if (edge->nextController) edge->nextController->prevController = edge->prevController;
    if (edge->prevController) edge->prevController->nextController = edge->nextController;
    if (m_bodyList == edge) m_bodyList = edge->nextBody;
    if (body->m_controllerList == edge) body->m_controllerList = edge->nextController;
    --body->m_controllerCount;
    --m_bodyCount;
    // The edge keeps its links: nothing reads them, but a holder may while the body's world lives.
}

void P2Controller::clear() {
    while (m_bodyList) removeBody(m_bodyList->body);
}

}  // namespace physics
