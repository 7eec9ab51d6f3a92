#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "physics/collision/P2AABB.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2World.h"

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

    std::unique_ptr<physics::P2World> world;
};

}  // namespace physics_test
