/*
 * Drives a world per seed through 400 random steps and compares its linked lists with its own
 * counters after each one. The generator picks both the operation and its operands, and the live
 * vector holds the bodies that later operations may still touch. Continuous collision is a static
 * setting that outlives the world, so the test turns it off again at the end.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "physics/WorldFixture.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/dynamics/contacts/P2Contact.h"

using namespace physics;
using physics_test::WorldFixture;

namespace {
// Walks the links instead of asking the world, so the result can be held against getBodyCount; a
// lost or doubled link makes the two differ.
int countBodies(const P2World& w) {
    int n = 0;
    for (P2Body* b = w.getBodyList(); b; b = b->getNext()) ++n;
    return n;
}
int countContacts(const P2World& w) {
    int n = 0;
    for (P2Contact* c = w.getContactList(); c; c = c->getNext()) ++n;
    return n;
}
}  // namespace

// Random creation, destruction, reshaping and (de)activation between steps, with every shape
// kind and continuous collision on: the lists and counts stay consistent and nothing breaks.
const unsigned kSeeds[] = {4242, 1, 2, 3, 5, 8, 13, 21};

// Fixed seeds: every run is the same.
TEST(P2WorldStress, RandomSceneChangesKeepListsConsistent) {
    for (unsigned seed : kSeeds) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> pos(-15.0, 15.0);
        std::uniform_real_distribution<double> size(0.2, 1.0);
        std::uniform_int_distribution<int> op(0, 9);
        WorldFixture f(10.0);
        f.world->setContinuousPhysics(true);
        P2Body* ground = f.world->createBody(P2BodyDef());
        for (int i = 0; i < 30; ++i) {
            // Heights cycle through 5.0, 5.3 and 5.6, and each edge ends where the next begins:
            // edge 0 runs to (-28, 5.3), where edge 1 starts. The chain spans -30 to 30, wider
            // than the spawn range of -15 to 15.
            P2EdgeShape e(P2Vec2(-30 + i * 2.0, 5.0 + (i % 3) * 0.3),
                          P2Vec2(-28 + i * 2.0, 5.0 + ((i + 1) % 3) * 0.3));
            ground->createFixture2(e);
        }
        std::vector<P2Body*> live;
        for (int step = 0; step < 400; ++step) {
            const int o = op(rng);
            // Creation is forced below five bodies, so the branches that take rng() modulo
            // live.size() are not reached with an empty vector.
            if (o < 4 || live.size() < 5) {
                P2Body* b = nullptr;
                switch (rng() % 3) {
                    case 0:
                        // The height falls between -25 and -5, above the ground because y grows
                        // downwards.
                        b = f.createBox(pos(rng), pos(rng) - 10.0, size(rng));
                        break;
                    case 1:
                        b = f.createBall(pos(rng), pos(rng) - 10.0, size(rng));
                        break;
                    default: {
                        P2BodyDef bd;
                        bd.type = P2Body::p2_dynamicBody;
                        bd.position.set(pos(rng), pos(rng) - 10.0);
                        bd.bullet = (rng() % 4) == 0;
                        b = f.world->createBody(bd);
                        std::vector<P2Vec2> tri{P2Vec2(0, 0), P2Vec2(size(rng), 0), P2Vec2(0, size(rng))};
                        P2PolygonShape p;
                        p.setAsVector(tri);
                        b->createFixture2(p, 1.0);
                    }
                }
                live.push_back(b);
            } else if (o < 6) {
                const std::size_t k = rng() % live.size();
                f.world->destroyBody(live[k]);
                // The pointer has to leave the vector together with the body, or a later step
                // would pick a destroyed one.
                live.erase(live.begin() + static_cast<long>(k));
            } else if (o == 6) {
                P2Body* b = live[rng() % live.size()];
                // Swapping the fixture on a body that may be touching others makes the world drop
                // the old shape's contacts.
                if (b->getFixtureList()) b->DestroyFixture(b->getFixtureList());
                P2CircleShape c(size(rng));
                b->createFixture2(c, 1.0);
            } else if (o == 7) {
                P2Body* b = live[rng() % live.size()];
                b->setActive(!b->isActive());
            } else if (o == 8) {
                // Up to 300 along each axis, or 3 units in one step, to exercise continuous
                // collision.
                live[rng() % live.size()]->setLinearVelocity(P2Vec2(pos(rng) * 20.0, pos(rng) * 20.0));
            }
            f.world->step(WorldFixture::kDt, 3, 3);
            f.world->clearForces();
            // ASSERT ends the test at the first mismatch, before more steps run on inconsistent
            // lists.
            ASSERT_EQ(countBodies(*f.world), f.world->getBodyCount());
            ASSERT_EQ(countContacts(*f.world), f.world->getContactCount());
        }
        for (P2Body* b = f.world->getBodyList(); b; b = b->getNext()) {
            EXPECT_TRUE(b->getPosition().isValid());
        }
    }
    P2World::m_continuousPhysics = false;
}
