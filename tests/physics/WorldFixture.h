#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "physics/collision/P2AABB.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"

namespace physics_test {

/// A world with the engine's step settings and small builders for floors, boxes and balls.
class WorldFixture {
public:
    static constexpr double kDt = 0.01;

    explicit WorldFixture(double gravityY = 10.0, bool allowSleep = false)
        : world(std::make_unique<physics::P2World>(physics::P2Vec2(0.0, gravityY), allowSleep)) {}

    /// A static box whose top surface lies at y = top (y grows downwards, as on screen).
    physics::P2Body* createFloor(double top = 0.0, double halfWidth = 50.0, double friction = 0.5) {
        physics::P2BodyDef bd;
        bd.position.set(0.0, top + 0.5);
        physics::P2Body* body = world->createBody(bd);
        physics::P2PolygonShape box;
        box.setAsBox(halfWidth, 0.5);
        physics::P2FixtureDef fd;
        fd.shape = &box;
        fd.friction = friction;
        body->createFixture(fd);
        return body;
    }

    /// A dynamic box of half size h centred at (x, y).
    physics::P2Body* createBox(double x, double y, double h = 0.5, double density = 1.0,
                               double friction = 0.5, double restitution = 0.0) {
        physics::P2BodyDef bd;
        bd.type = physics::P2Body::p2_dynamicBody;
        bd.position.set(x, y);
        physics::P2Body* body = world->createBody(bd);
        physics::P2PolygonShape box;
        box.setAsBox(h, h);
        physics::P2FixtureDef fd;
        fd.shape = &box;
        fd.density = density;
        fd.friction = friction;
        fd.restitution = restitution;
        body->createFixture(fd);
        return body;
    }

    physics::P2Body* createBall(double x, double y, double r, double restitution = 0.0) {
        physics::P2BodyDef bd;
        bd.type = physics::P2Body::p2_dynamicBody;
        bd.position.set(x, y);
        physics::P2Body* body = world->createBody(bd);
        physics::P2CircleShape c(r);
        physics::P2FixtureDef fd;
        fd.shape = &c;
        fd.density = 1.0;
        fd.restitution = restitution;
        body->createFixture(fd);
        return body;
    }

    /// Steps the world for ms milliseconds in 10 ms steps with 3 and 3 iterations.
    void stepFor(int ms) {
        for (int t = 0; t < ms; t += 10) world->step(kDt, 3, 3);
    }

    /// Hash of every body's position, angle and velocities (bit patterns).
    std::uint64_t stateHash() const {
        std::uint64_t h = 1469598103934665603ULL;
        auto mix = [&h](double v) {
            std::uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ULL;
        };
        for (physics::P2Body* b = world->getBodyList(); b; b = b->getNext()) {
            mix(b->getPosition().x);
            mix(b->getPosition().y);
            mix(b->getAngle());
            mix(b->getLinearVelocity().x);
            mix(b->getLinearVelocity().y);
            mix(b->getAngularVelocity());
        }
        return h;
    }

    /// What is wrong with the world's contact lists, empty when they are whole: every body's
    /// edges name contacts of the world's list that have a fixture of that body on the edge's
    /// side and the other body as `other`, with consistent links and no loop.
    std::string contactListsFault() const {
        std::vector<const physics::P2Contact*> contacts;
        const int most = world->getContactCount() + 1;
        for (const physics::P2Contact* c = world->getContactList(); c; c = c->m_next) {
            if (static_cast<int>(contacts.size()) >= most) return "the world's contact list loops";
            contacts.push_back(c);
        }
        if (static_cast<int>(contacts.size()) != world->getContactCount()) return "the world's contact count is off";
        for (physics::P2Body* b = world->getBodyList(); b; b = b->getNext()) {
            int seen = 0;
            const physics::P2ContactEdge* prev = nullptr;
            for (const physics::P2ContactEdge* e = b->m_contactList; e; prev = e, e = e->next) {
                if (++seen > most) return "a body's contact list loops";
                if (e->prev != prev) return "a body's contact edge has a stale back link";
                const physics::P2Contact* c = e->contact;
                if (std::find(contacts.begin(), contacts.end(), c) == contacts.end())
                    return "a body's contact list holds a contact the world no longer has";
                const bool sideA = e == &c->m_nodeA;
                if (!sideA && e != &c->m_nodeB) return "a body's contact edge is not its contact's";
                const physics::P2Fixture* own = sideA ? c->m_fixtureA : c->m_fixtureB;
                const physics::P2Fixture* far = sideA ? c->m_fixtureB : c->m_fixtureA;
                if (own->m_body != b) return "a body's contact list holds a contact of another body's fixture";
                if (e->other != far->m_body) return "a contact edge names another body than its contact's";
            }
        }
        return "";
    }

    std::unique_ptr<physics::P2World> world;
};

}  // namespace physics_test
