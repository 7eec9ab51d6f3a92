/*
 * Runs the joint classes in small worlds and compares the motion with closed forms, limits and
 * stored values. A typical test fills a definition, builds the joint through the fixture, steps
 * the world, then reads the bodies and the joint. Initialize has to come before the other
 * settings, since it overwrites fields such as length and frequency. A step lasts 0.01 s and
 * stepFor counts milliseconds, so stepFor(10) is one step. The y axis points down, so gravity
 * turns a bar to the right of its hinge towards positive angles. A few tests call a joint's solver
 * phases directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "physics/WorldFixture.h"
#include "physics/common/P2Settings.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/joints/P2DistanceJoint.h"
#include "physics/dynamics/joints/P2FrictionJoint.h"
#include "physics/dynamics/joints/P2GearJoint.h"
#include "physics/dynamics/joints/P2LineJoint.h"
#include "physics/dynamics/joints/P2MouseJoint.h"
#include "physics/dynamics/joints/P2PrismaticJoint.h"
#include "physics/dynamics/joints/P2PulleyJoint.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"
#include "physics/dynamics/joints/P2WeldJoint.h"

using namespace physics;
using physics_test::WorldFixture;

namespace {
constexpr double kPi = 3.141592653589793;

/// A world without gravity unless asked, with a static anchor body at the origin.
class JointFixture : public WorldFixture {
public:
    // Gravity is off by default so that a test sees only what the joint does; tests that need a
    // load pass 10.0.
    explicit JointFixture(double gravityY = 0.0) : WorldFixture(gravityY) {
        ground = world->getGroundBody();
    }
    P2Body* ground;

    // The cast is unchecked: Joint must be the class that the definition's type builds. A null
    // from createJoint comes through as null.
    template <typename Joint>
    Joint* make(const P2JointDef& def) {
        return static_cast<Joint*>(world->createJoint(def));
    }
    /// Every body's position, angle and velocities are finite.
    bool allFinite() const {
        for (P2Body* b = world->getBodyList(); b; b = b->getNext()) {
            for (double v : {b->getPosition().x, b->getPosition().y, b->getAngle(), b->getLinearVelocity().x,
                             b->getLinearVelocity().y, b->getAngularVelocity()}) {
                if (!std::isfinite(v)) return false;
            }
        }
        return true;
    }
    /// A step record as the world fills it, for driving one joint's phases by hand.
    static P2TimeStep stepRecord(double dtRatio, bool warmStarting = true) {
        // dtRatio is the factor by which warm starting rescales impulses kept from the previous
        // step, so a test can pass 0.5 to make that scaling visible. With warmStarting false, old
        // impulses are not carried in.
        P2TimeStep s;
        s.dt = kDt;
        s.inv_dt = 1.0 / kDt;
        s.dtRatio = dtRatio;
        s.velocityIterations = 3;
        s.positionIterations = 3;
        s.warmStarting = warmStarting;
        return s;
    }
};

/// Times (s) at which x crosses zero going upwards, sampled once per step.
std::vector<double> upwardCrossings(const std::vector<double>& xs) {
    // Interpolates linearly between the two samples around a crossing. With xs[4] = -0.3 and xs[5]
    // = 0.1, frac is 0.3 / 0.4 = 0.75 and the time is (4 + 0.75) * 0.01 = 0.0475 s. The strict
    // test on the left sample keeps the divisor above zero and counts a sample of exactly 0 once.
    // Sample 0 is taken after the first step, a constant shift that cancels out in periods.
    std::vector<double> t;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        if (xs[i - 1] < 0.0 && xs[i] >= 0.0) {
            const double frac = -xs[i - 1] / (xs[i] - xs[i - 1]);
            t.push_back((static_cast<double>(i - 1) + frac) * WorldFixture::kDt);
        }
    }
    return t;
}
// n crossings enclose n - 1 periods, so at least two are needed: an empty vector has no back(),
// and a single crossing divides by zero. Callers assert the count first.
double meanPeriod(const std::vector<double>& crossings) {
    return (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
}
}  // namespace

// ---- framework ----

TEST(P2JointFramework, DefinitionDefaultsAndTypes) {
    P2JointDef base;
    EXPECT_EQ(base.type, P2Joint::e_unknownJoint);
    EXPECT_EQ(base.bodyA, nullptr);
    EXPECT_EQ(base.userData, nullptr);
    EXPECT_FALSE(base.collideConnected);
    EXPECT_EQ(base.ID, 0);
    EXPECT_EQ(base.actor1, 0);
    EXPECT_EQ(base.actor2, 0);
    EXPECT_STREQ(P2JointDef::CENTER, "center");

    // The numbers are written out on purpose: renumbering the enum fails here, even if the
    // definitions and the enum still agree with each other.
    EXPECT_EQ(P2RevoluteJointDef().type, 1);
    EXPECT_EQ(P2PrismaticJointDef().type, 2);
    EXPECT_EQ(P2DistanceJointDef().type, 3);
    EXPECT_EQ(P2PulleyJointDef().type, 4);
    EXPECT_EQ(P2MouseJointDef().type, 5);
    EXPECT_EQ(P2GearJointDef().type, 6);
    EXPECT_EQ(P2LineJointDef().type, 7);
    EXPECT_EQ(P2WeldJointDef().type, 8);
    EXPECT_EQ(P2FrictionJointDef().type, 9);

    const P2DistanceJointDef d;
    EXPECT_EQ(d.length, 1.0);
    EXPECT_EQ(d.frequencyHz, 0.0);
    const P2PulleyJointDef p;
    // Unlike the base definition, a pulley lets its two bodies collide by default.
    EXPECT_TRUE(p.collideConnected);
    EXPECT_EQ(p.groundAnchorA, P2Vec2(-1.0, 1.0));
    EXPECT_EQ(p.localAnchorB, P2Vec2(1.0, 0.0));
    EXPECT_EQ(p.ratio, 1.0);
    const P2MouseJointDef m;
    EXPECT_EQ(m.frequencyHz, 5.0);
    EXPECT_EQ(m.dampingRatio, 0.7);
    EXPECT_EQ(P2LineJointDef().localAxisA, P2Vec2(1.0, 0.0));
    EXPECT_EQ(P2PrismaticJointDef().localAxisA, P2Vec2(1.0, 0.0));
}

TEST(P2JointFramework, FactoryRefusesWhatItCannotBuild) {
    JointFixture f;
    P2Body* a = f.createBox(0.0, 0.0);
    P2Body* b = f.createBox(2.0, 0.0);

    // An unknown type gives null, both from the factory and through the world, while the malformed
    // definitions below throw. Code that creates joints has to expect both outcomes.
    P2JointDef unknown;
    unknown.bodyA = a;
    unknown.bodyB = b;
    EXPECT_EQ(P2Joint::create(unknown), nullptr);
    EXPECT_EQ(f.world->createJoint(unknown), nullptr);

    // The type says distance but the object is a plain P2JointDef, so the length and anchors of a
    // distance definition are not there to read. The factory must notice this before it uses them.
    P2JointDef wrongClass;
    wrongClass.type = P2Joint::e_distanceJoint;
    wrongClass.bodyA = a;
    wrongClass.bodyB = b;
    EXPECT_THROW(f.world->createJoint(wrongClass), std::invalid_argument);

    P2MouseJointDef oneBody;
    oneBody.bodyA = a;
    EXPECT_THROW(f.world->createJoint(oneBody), std::invalid_argument);

    P2DistanceJointDef self;
    self.bodyA = a;
    self.bodyB = a;
    try {
        f.world->createJoint(self);
        FAIL() << "a self-joint was made";
    } catch (const P2AssertionError& e) {
        EXPECT_STREQ(e.what(), "Assertion Failed");
    }
    // The failed attempts must leave no trace: neither the world's count nor the body's joint list
    // may hold a half-built joint.
    EXPECT_EQ(f.world->getJointCount(), 0);
    EXPECT_EQ(a->getJointList(), nullptr);
}

TEST(P2JointFramework, CreateLinksWithoutWakingAndDestroyUnlinksOnce) {
    JointFixture f;
    P2Body* a = f.createBox(0.0, 0.0);
    P2Body* b = f.createBox(2.0, 0.0);
    a->setAwake(false);
    b->setAwake(false);
    P2DistanceJointDef def;
    def.initialize(a, b, a->getWorldCenter(), b->getWorldCenter());
    // Two joints from one definition make the order visible: new joints go to the front of the
    // world's list and of each body's list. The list entries are the edges stored inside the joint
    // itself, A's edge naming b as the other body and B's naming a.
    P2Joint* first = f.world->createJoint(def);
    P2Joint* j = f.world->createJoint(def);
    EXPECT_EQ(f.world->getJointList(), j);
    EXPECT_EQ(j->getNext(), first);
    EXPECT_EQ(a->getJointList(), &j->m_edgeA);
    EXPECT_EQ(a->getJointList()->other, b);
    EXPECT_EQ(b->getJointList(), &j->m_edgeB);
    EXPECT_EQ(b->getJointList()->other, a);
    EXPECT_EQ(j->ID, 0);
    EXPECT_FALSE(a->isAwake());
    EXPECT_FALSE(b->isAwake());

    // Destroying wakes the bodies, although creating left them asleep. The joint is passed in
    // again and read after its destruction, so destroyJoint has to leave the object itself alive
    // and marked as destroyed.
    f.world->destroyJoint(j);
    f.world->destroyJoint(j);  // a second destroy changes nothing
    EXPECT_EQ(f.world->getJointCount(), 1);
    EXPECT_EQ(f.world->getJointList(), first);
    EXPECT_EQ(a->getJointList(), &first->m_edgeA);
    EXPECT_TRUE(a->isAwake());
    EXPECT_TRUE(j->isDestroyed());
}

TEST(P2JointFramework, JointToAnInactiveBodyIsNotSimulated) {
    JointFixture f(10.0);
    P2Body* a = f.createBox(0.0, 0.0);
    P2Body* b = f.createBox(0.0, 3.0);
    b->setActive(false);
    P2DistanceJointDef def;
    def.initialize(a, b, a->getWorldCenter(), b->getWorldCenter());
    P2Joint* j = f.world->createJoint(def);
    EXPECT_FALSE(j->isActive());
    // One second of free fall gives 0.5 * 10 * 1 = 5.0. Adding up 100 steps of 0.01 s lands about
    // 0.05 away from that, hence the tolerance of 0.06.
    f.stepFor(1000);
    // A falls freely: the joint to the inactive body does not hold it.
    EXPECT_NEAR(a->getPosition().y, 0.5 * 10.0 * 1.0 * 1.0, 0.06);
}

TEST(P2JointFramework, JacobianComputesTheRow) {
    P2Jacobian J;
    J.setZero();
    EXPECT_EQ(J.compute(P2Vec2(1.0, 1.0), 1.0, P2Vec2(1.0, 1.0), 1.0), 0.0);
    // The row is the sum of two dot products and two angular terms; with velocities of 1 that is 1
    // + 2 + 3 + 4 + 5 + 6 = 21.
    J.set(P2Vec2(1.0, 2.0), 3.0, P2Vec2(4.0, 5.0), 6.0);
    EXPECT_EQ(J.compute(P2Vec2(1.0, 1.0), 1.0, P2Vec2(1.0, 1.0), 1.0), 21.0);
}

// ---- distance ----

TEST(P2DistanceJoint, InitializeMeasuresTheLengthAndMakesItRigid) {
    JointFixture f;
    P2Body* b = f.createBox(3.0, 4.0);
    P2DistanceJointDef def;
    // Set before initialize to show that they do not survive it. A caller who wants a spring has
    // to set the frequency and damping afterwards, as the spring tests below do.
    def.frequencyHz = 4.0;
    def.dampingRatio = 0.5;
    def.initialize(f.ground, b, P2Vec2(0.0, 0.0), P2Vec2(3.0, 4.0));
    EXPECT_EQ(def.length, 5.0);
    EXPECT_EQ(def.frequencyHz, 0.0);
    EXPECT_EQ(def.dampingRatio, 0.0);
    EXPECT_EQ(def.localAnchorB, P2Vec2(0.0, 0.0));
}

TEST(P2DistanceJoint, RodKeepsItsLengthWhileSwinging) {
    JointFixture f(10.0);
    P2Body* bob = f.createBall(3.0, 0.0, 0.2);
    P2DistanceJointDef def;
    def.initialize(f.ground, bob, P2Vec2(0.0, 0.0), bob->getWorldCenter());
    auto* j = f.make<P2DistanceJoint>(def);
    double worst = 0.0;
    // The length is checked after each step, not just at the end, so a rod that stretches in
    // mid-swing and recovers still fails. The ground anchor is the origin, so the length of the
    // centre's position is the length of the rod.
    for (int i = 0; i < 300; ++i) {
        f.world->step(WorldFixture::kDt, 3, 3);
        worst = std::max(worst, std::fabs(bob->getWorldCenter().length() - 3.0));
    }
    EXPECT_LT(worst, 0.01);
    EXPECT_GT(j->getReactionForce(100.0).length(), 0.0);
    EXPECT_EQ(j->getReactionTorque(100.0), 0.0);
}

TEST(P2DistanceJoint, SpringOscillatesAtItsFrequency) {
    JointFixture f;
    P2Body* bob = f.createBall(2.0, 0.0, 0.1);
    bob->setFixedRotation(true);
    P2DistanceJointDef def;
    // The anchor at 1.5 is used only to measure the rest length. Clearing localAnchorB then moves
    // the attachment to the ball's centre at x = 2.0, so the spring starts stretched by 0.5 and
    // swings about x = 1.5.
    def.initialize(f.ground, bob, P2Vec2(0.0, 0.0), P2Vec2(1.5, 0.0));  // rest length 1.5
    def.localAnchorB.setZero();
    def.frequencyHz = 2.0;
    f.world->createJoint(def);
    std::vector<double> xs;
    for (int i = 0; i < 300; ++i) {
        f.world->step(WorldFixture::kDt, 3, 3);
        xs.push_back(bob->getPosition().x - 1.5);
    }
    // At 2 Hz a period is 0.5 s, so the 3 s run holds about six of them, enough for the four
    // crossings asked for.
    const std::vector<double> crossings = upwardCrossings(xs);
    ASSERT_GE(crossings.size(), 4u);
    // The soft constraint is integrated implicitly: the period comes out a little long.
    EXPECT_NEAR(meanPeriod(crossings), 0.5, 0.5 * 0.05);
}

TEST(P2DistanceJoint, SpringMadeRigidAgainDropsItsSoftness) {
    JointFixture f;
    P2Body* bob = f.createBall(2.0, 0.0, 0.1);
    P2DistanceJointDef def;
    def.initialize(f.ground, bob, P2Vec2(0.0, 0.0), P2Vec2(1.0, 0.0));  // rest length 1
    def.localAnchorB.setZero();
    def.frequencyHz = 3.0;
    def.dampingRatio = 0.2;
    auto* j = f.make<P2DistanceJoint>(def);
    f.stepFor(50);
    EXPECT_NE(j->m_gamma, 0.0);
    // The softness terms were computed for the spring. If the next step kept the old gamma or
    // bias, the rod would go on yielding, so both must be back at exactly 0 before the length can
    // settle at 1.
    j->setFrequency(0.0);
    f.stepFor(10);
    EXPECT_EQ(j->m_gamma, 0.0);
    EXPECT_EQ(j->m_bias, 0.0);
    f.stepFor(500);
    EXPECT_NEAR(bob->getWorldCenter().length(), 1.0, 0.01);
}

TEST(P2DistanceJoint, CoincidentAnchorsStayFinite) {
    JointFixture f(10.0);
    P2Body* a = f.createBox(0.0, 0.0);
    P2Body* b = f.createBox(0.0, 0.0);
    P2DistanceJointDef def;
    // With both anchors at one point the rod has no direction, and normalising a zero vector would
    // divide by zero. Such a NaN would spread into positions and velocities, which allFinite would
    // catch.
    def.initialize(a, b, P2Vec2(0.0, 0.0), P2Vec2(0.0, 0.0));  // length 0, anchors on top
    auto* j = f.make<P2DistanceJoint>(def);
    EXPECT_TRUE(j->solvePositionConstraints(0.2));
    f.stepFor(200);
    EXPECT_TRUE(f.allFinite());
    // Both bodies static or kinematic: no effective mass, no impulse.
    P2Body* s1 = f.world->createBody(P2BodyDef());
    P2BodyDef bd;
    bd.position.set(1.0, 0.0);
    P2Body* s2 = f.world->createBody(bd);
    // Initialize overwrites the bodies, anchors and length, so the definition can be used again.
    // With two immovable bodies the inverse masses add up to 0, and the effective mass has to
    // become 0 instead of 1 / 0.
    def.initialize(s1, s2, P2Vec2(0.0, 0.0), P2Vec2(1.0, 0.0));
    auto* still = f.make<P2DistanceJoint>(def);
    f.stepFor(10);
    EXPECT_EQ(still->m_mass, 0.0);
    EXPECT_TRUE(f.allFinite());
}

// ---- revolute ----

TEST(P2RevoluteJoint, PendulumPeriodMatchesTheClosedForm) {
    JointFixture f(10.0);
    const double L = 2.0, r = 0.25, theta0 = 0.1;
    // With y pointing down, (L sin, L cos) hangs the ball below the pivot, 0.1 rad to the right.
    // The angle is small enough for the small-swing formula.
    P2Body* bob = f.createBall(L * std::sin(theta0), L * std::cos(theta0), r);
    P2RevoluteJointDef def;
    def.initialize(f.ground, bob, P2Vec2(0.0, 0.0));
    f.world->createJoint(def);
    std::vector<double> xs;
    for (int i = 0; i < 800; ++i) {
        f.world->step(WorldFixture::kDt, 3, 3);
        xs.push_back(bob->getWorldCenter().x);
    }
    // The inertia about the centre is moved to the pivot by adding m * L * L. For a uniform disc
    // of radius 0.25 that gives 4.03125 m and a period of 2 pi * sqrt(4.03125 / 20), about 2.82 s.
    // The ball starts at its rightmost point, so upward crossings come near 2.12, 4.94 and 7.76 s;
    // the 8 s run just fits the three that are required.
    const double m = bob->getMass();
    const double Ipivot = bob->getInertia() + m * L * L;
    const double expected = 2.0 * kPi * std::sqrt(Ipivot / (m * 10.0 * L));
    const std::vector<double> crossings = upwardCrossings(xs);
    ASSERT_GE(crossings.size(), 3u);
    EXPECT_NEAR(meanPeriod(crossings), expected, expected * 0.02);
}

TEST(P2RevoluteJoint, LimitAndMotorHold) {
    JointFixture f(10.0);
    // A bar hinged at its left end, falling under gravity against a limit of [-0.5, 0.5].
    P2Body* bar = f.createBox(1.0, 0.0, 0.5);
    P2RevoluteJointDef def;
    def.initialize(f.ground, bar, P2Vec2(0.0, 0.0));
    def.enableLimit = true;
    def.lowerAngle = -0.5;
    def.upperAngle = 0.5;
    auto* j = f.make<P2RevoluteJoint>(def);
    // Gravity turns the bar towards positive angles, so it ends at the upper limit. Two seconds
    // leave it time to settle there, and the limit pushes back with a negative torque.
    f.stepFor(2000);
    EXPECT_NEAR(j->getJointAngle(), 0.5, 2.0 * P2Settings::p2_angularSlop);
    EXPECT_EQ(j->m_limitState, P2Joint::e_atUpperLimit);
    // Resting on the limit: its impulse accumulates, so the reaction torque is felt.
    EXPECT_LT(j->getReactionTorque(100.0), 0.0);

    // A motor without gravity reaches its speed; one without torque does nothing.
    JointFixture g;
    P2Body* wheel = g.createBall(0.0, 0.0, 0.5);
    P2RevoluteJointDef wd;
    wd.initialize(g.ground, wheel, P2Vec2(0.0, 0.0));
    wd.enableMotor = true;
    wd.motorSpeed = 3.0;
    wd.maxMotorTorque = 100.0;
    auto* motor = g.make<P2RevoluteJoint>(wd);
    g.stepFor(200);
    EXPECT_NEAR(motor->getJointSpeed(), 3.0, 1e-9);
    EXPECT_EQ(motor->getMotorTorque(), 100.0);
    // With a maximum torque of 0 the motor's impulse is clamped to nothing. The wheel is stopped
    // by hand first, so any leftover push, including one carried over by warm starting, would show
    // as a speed other than 0.
    motor->setMaxMotorTorque(0.0);
    wheel->setAngularVelocity(0.0);
    g.stepFor(100);
    EXPECT_EQ(wheel->getAngularVelocity(), 0.0);
}

TEST(P2RevoluteJoint, EqualLimitsHoldTheAngleAndSkipTheMotor) {
    JointFixture f(10.0);
    P2Body* bar = f.createBox(1.0, 0.0, 0.5);
    P2RevoluteJointDef def;
    def.initialize(f.ground, bar, P2Vec2(0.0, 0.0));
    def.enableLimit = true;
    def.lowerAngle = 0.0;
    // The limits need not be identical: a range of 0.01 rad is narrow enough to be handled as one
    // fixed angle. In that state the motor is skipped, so its impulse stays at exactly 0 in spite
    // of a target speed of 5.
    def.upperAngle = 0.01;
    def.enableMotor = true;
    def.motorSpeed = 5.0;
    def.maxMotorTorque = 1000.0;
    auto* j = f.make<P2RevoluteJoint>(def);
    f.stepFor(1000);
    EXPECT_EQ(j->m_limitState, P2Joint::e_equalLimits);
    EXPECT_NEAR(j->getJointAngle(), 0.0, P2Settings::p2_angularSlop);
    EXPECT_EQ(j->m_motorImpulse, 0.0);
}

TEST(P2RevoluteJoint, LimitSwitchedOffLetsGoOfItsImpulse) {
    JointFixture f(10.0);
    P2Body* bar = f.createBox(1.0, 0.0, 0.5);
    P2RevoluteJointDef def;
    def.initialize(f.ground, bar, P2Vec2(0.0, 0.0));
    def.enableLimit = true;
    def.upperAngle = 0.3;
    def.lowerAngle = -0.3;
    auto* j = f.make<P2RevoluteJoint>(def);
    f.stepFor(1000);
    // The z part holds the limit's accumulated impulse, and it must be non-zero here or the check
    // after switching off would prove nothing. If it outlived the limit, warm starting would keep
    // pushing the bar with it.
    ASSERT_NE(j->m_impulse.z, 0.0);
    j->enableLimit(false);
    f.stepFor(10);
    EXPECT_EQ(j->m_impulse.z, 0.0);
    EXPECT_EQ(j->getReactionTorque(100.0), 0.0);
    // With no limit and no gravity torque left at the bottom, the bar swings down freely.
    f.stepFor(500);
    EXPECT_GT(j->getJointAngle(), 0.5);
}

TEST(P2RevoluteJoint, BodiesThatCannotTurnOrMoveStayFinite) {
    JointFixture f(10.0);
    // Fixed rotation: iA + iB = 0, with a motor and a limit in play.
    P2Body* box = f.createBox(1.0, 0.0);
    // Fixed rotation removes the box's inverse inertia and the ground has none either, so the
    // motor mass must be set to 0 instead of 1 / 0. The box stays at angle 0, below the lower
    // limit of 0.2, so the limit keeps asking for a correction that no body can make.
    box->setFixedRotation(true);
    P2RevoluteJointDef def;
    def.initialize(f.ground, box, P2Vec2(0.0, 0.0));
    def.enableMotor = true;
    def.maxMotorTorque = 10.0;
    def.motorSpeed = 1.0;
    def.enableLimit = true;
    def.lowerAngle = 0.2;
    def.upperAngle = 0.4;
    auto* j = f.make<P2RevoluteJoint>(def);
    f.stepFor(300);
    EXPECT_TRUE(f.allFinite());
    EXPECT_EQ(j->m_motorMass, 0.0);
    // Two static bodies far apart: the large-separation step has no mass to divide by.
    P2BodyDef bd;
    bd.position.set(5.0, 5.0);
    P2Body* far = f.world->createBody(bd);
    // The pin skips initialize, so the anchors are not matched up and the bodies stay about 7.07
    // apart. The position pass must report false, since it cannot close the gap, and still produce
    // no NaN.
    P2RevoluteJointDef pin;
    pin.bodyA = f.ground;
    pin.bodyB = far;
    auto* stuck = f.make<P2RevoluteJoint>(pin);
    EXPECT_FALSE(stuck->solvePositionConstraints(0.2));
    EXPECT_TRUE(f.allFinite());
}

// ---- weld ----

TEST(P2WeldJoint, ReferenceAngleAndHold) {
    JointFixture f(10.0);
    P2Body* a = f.createBox(0.0, 0.0);
    P2Body* b = f.createBox(1.0, 0.0);
    a->setAngle(0.5);
    b->setAngle(0.2);
    P2WeldJointDef def;
    // The reference is B's angle minus A's, 0.2 - 0.5 = -0.3. The weld keeps this difference and
    // does not turn the bodies to equal angles.
    def.initialize(a, b, P2Vec2(0.5, 0.0));
    EXPECT_DOUBLE_EQ(def.referenceAngle, -0.3);

    // Already welded in place: the position pass succeeds and moves nothing.
    auto* j = f.make<P2WeldJoint>(def);
    const P2Vec2 before = b->getPosition();
    EXPECT_TRUE(j->solvePositionConstraints(0.2));
    EXPECT_NEAR(b->getPosition().x, before.x, 1e-12);
    EXPECT_NEAR(b->getPosition().y, before.y, 1e-12);

    // Welded to the ground by a, the pair hangs as one piece.
    P2WeldJointDef toGround;
    toGround.initialize(f.ground, a, a->getWorldCenter());
    f.world->createJoint(toGround);
    // b hangs off to the side of a, so gravity loads both welds with a torque. The tolerances of
    // 0.02 allow for a little sag while still catching a weld that gives way.
    f.stepFor(1000);
    EXPECT_NEAR(b->getAngle() - a->getAngle(), -0.3, 0.02);
    EXPECT_NEAR((j->getAnchorA() - j->getAnchorB()).length(), 0.0, 0.02);
    EXPECT_TRUE(f.allFinite());
}

// ---- friction ----

TEST(P2FrictionJoint, BoundsTheImpulseAndDoesNothingByDefault) {
    JointFixture f;
    P2Body* puck = f.createBall(0.0, 0.0, 0.5);
    puck->setLinearVelocity(P2Vec2(4.0, 0.0));
    puck->setAngularVelocity(2.0);
    P2FrictionJointDef def;
    def.initialize(f.ground, puck, puck->getWorldCenter());
    EXPECT_EQ(def.maxForce, 0.0);
    auto* j = f.make<P2FrictionJoint>(def);
    // With the default bounds of 0 the impulses are clamped to 0, so the speeds are compared
    // exactly: the joint may not even cause a rounding change.
    f.stepFor(100);
    EXPECT_EQ(puck->getLinearVelocity().x, 4.0);
    EXPECT_EQ(puck->getAngularVelocity(), 2.0);

    j->setMaxForce(1.0);
    j->setMaxTorque(0.1);
    // A single step keeps the numbers simple: a force of 1 allows an impulse of at most 0.01 * 1 =
    // 0.01, and a torque of 0.1 allows 0.001, which reads as 0.1 again when multiplied by 100.
    // Both are negative because they oppose the motion.
    f.stepFor(10);
    // Too weak to stop the puck in one step: the impulse sits at its bound along the motion.
    EXPECT_NEAR(j->m_linearImpulse.length(), WorldFixture::kDt * 1.0, 1e-12);
    EXPECT_LT(j->m_linearImpulse.x, 0.0);
    EXPECT_NEAR(j->getReactionTorque(100.0), -0.1, 1e-12);
    EXPECT_LT(puck->getLinearVelocity().x, 4.0);
    EXPECT_TRUE(j->solvePositionConstraints(0.2));
}

// ---- prismatic and line ----

TEST(P2PrismaticJoint, SlidesOnlyAlongItsAxisAndStopsAtItsLimit) {
    JointFixture f(10.0);
    P2Body* slider = f.createBox(0.0, 0.0);
    P2PrismaticJointDef def;
    // 45 degrees down-right; the axis is taken as a direction, whatever its length.
    def.initialize(f.ground, slider, P2Vec2(0.0, 0.0), P2Vec2(1.0, 1.0));
    def.enableLimit = true;
    def.lowerTranslation = -1.0;
    def.upperTranslation = 2.0;
    auto* j = f.make<P2PrismaticJoint>(def);
    f.stepFor(2000);
    // A translation of 2 along the unit diagonal puts x and y at 2 / sqrt(2) = sqrt(2). If the
    // axis (1, 1) were used without normalising, the limit would already be reached at x = y = 1.
    const P2Vec2 p = slider->getPosition();
    EXPECT_NEAR(p.x, p.y, 1e-3);
    EXPECT_NEAR(slider->getAngle(), 0.0, 1e-3);
    EXPECT_NEAR(j->getJointTranslation(), 2.0, 0.01);
    EXPECT_NEAR(p.x, std::sqrt(2.0), 0.01);
    EXPECT_EQ(j->m_limitState, P2Joint::e_atUpperLimit);

    // A motor drives it back up the slope at its speed.
    j->enableMotor(true);
    j->setMaxMotorForce(1000.0);
    j->setMotorSpeed(-1.0);
    // The speed is negative because translation grows down the slope. 0.2 s at speed 1 covers at
    // most 0.2, so the slider is still well inside the range and only the motor sets its speed.
    f.stepFor(200);
    EXPECT_NEAR(j->getJointSpeed(), -1.0, 1e-6);
}

TEST(P2PrismaticJoint, LimitSwitchedOffLetsGoOfItsImpulse) {
    JointFixture f(10.0);
    P2Body* slider = f.createBox(0.0, 0.0);
    P2PrismaticJointDef def;
    def.initialize(f.ground, slider, P2Vec2(0.0, 0.0), P2Vec2(0.0, 1.0));
    def.enableLimit = true;
    def.upperTranslation = 1.0;
    auto* j = f.make<P2PrismaticJoint>(def);
    f.stepFor(1500);
    ASSERT_NE(j->m_impulse.z, 0.0);
    j->enableLimit(false);
    // The impulse has to be gone within one step. The starting speed is read after that step, so
    // the 0.1 s that follow contain gravity alone and must add exactly 10 * 0.1 = 1.
    f.stepFor(10);
    EXPECT_EQ(j->m_impulse.z, 0.0);
    // No phantom push: the slider falls freely again.
    const double v0 = slider->getLinearVelocity().y;
    f.stepFor(100);
    EXPECT_NEAR(slider->getLinearVelocity().y - v0, 10.0 * 0.1, 1e-9);
}

TEST(P2PrismaticJoint, LineJointTurnsFreelyAndKeepsItsWarmStartScaling) {
    // The line joint leaves rotation free; the prismatic joint holds it.
    JointFixture f;
    P2Body* a = f.createBox(0.0, 0.0);
    P2Body* b = f.createBox(0.0, 3.0);
    b->setAngularVelocity(2.0);
    a->setAngularVelocity(2.0);
    P2LineJointDef line;
    line.initialize(f.ground, a, a->getWorldCenter(), P2Vec2(1.0, 0.0));
    auto* lj = f.make<P2LineJoint>(line);
    P2PrismaticJointDef prism;
    prism.initialize(f.ground, b, b->getWorldCenter(), P2Vec2(1.0, 0.0));
    auto* pj = f.make<P2PrismaticJoint>(prism);
    f.stepFor(100);
    EXPECT_NEAR(a->getAngularVelocity(), 2.0, 1e-9);
    EXPECT_NEAR(b->getAngularVelocity(), 0.0, 1e-9);

    // Warm start with dtRatio 0.5: the line joint halves all of its impulses, the prismatic
    // joint all but the limit impulse.
    lj->m_enableLimit = true;
    lj->m_enableMotor = true;
    lj->m_lowerTranslation = -1.0;
    lj->m_upperTranslation = 1.0;
    // The state and impulses are set by hand and a single phase is called, so the expected values
    // follow from the scaling alone. Line: (2, 4) becomes (1, 2) and the motor's 8 becomes 4.
    // Prismatic: (2, 4, 6) becomes (1, 2, 6), with z, the limit impulse, left as it was. The two
    // joints really differ here, so sharing this code between them would break one of the checks.
    lj->m_limitState = P2Joint::e_equalLimits;
    lj->m_lowerTranslation = lj->m_upperTranslation = 0.0;
    lj->m_impulse.set(2.0, 4.0);
    lj->m_motorImpulse = 8.0;
    lj->initVelocityConstraints(JointFixture::stepRecord(0.5));
    EXPECT_EQ(lj->m_impulse, P2Vec2(1.0, 2.0));
    EXPECT_EQ(lj->m_motorImpulse, 4.0);
    pj->m_enableLimit = true;
    pj->m_enableMotor = true;
    pj->m_lowerTranslation = pj->m_upperTranslation = 0.0;
    pj->m_impulse.set(2.0, 4.0, 6.0);
    pj->m_motorImpulse = 8.0;
    pj->initVelocityConstraints(JointFixture::stepRecord(0.5));
    EXPECT_EQ(pj->m_impulse.x, 1.0);
    EXPECT_EQ(pj->m_impulse.y, 2.0);
    EXPECT_EQ(pj->m_impulse.z, 6.0);
    EXPECT_EQ(pj->m_motorImpulse, 4.0);
}

TEST(P2LineJoint, LimitMotorAndPositionCorrectionAtTheEdges) {
    JointFixture f(10.0);
    P2Body* cart = f.createBox(0.0, 0.0);
    P2LineJointDef def;
    def.initialize(f.ground, cart, P2Vec2(0.0, 0.0), P2Vec2(0.0, 1.0));
    def.enableLimit = true;
    def.lowerTranslation = -1.0;
    def.upperTranslation = 1.5;
    auto* j = f.make<P2LineJoint>(def);
    f.stepFor(1500);
    EXPECT_NEAR(j->getJointTranslation(), 1.5, 0.01);
    EXPECT_LT(j->getReactionTorque(100.0), 0.0);
    EXPECT_NEAR(cart->getPosition().x, 0.0, 1e-9);

    // Resting on the limit does not build up speed the position pass has to hide.
    EXPECT_LT(std::fabs(cart->getLinearVelocity().y), 0.2);

    // At either limit exactly, the position pass leaves the translation alone; beyond the
    // slop it pulls back.
    for (double at : {-1.0, 1.5, 1.52}) {
        cart->setPositionAndAngle(P2Vec2(0.0, at), 0.0);
        // The velocity phase runs first because it works out the limit state for the new position,
        // which the position pass then relies on. Warm starting is off so that impulses from
        // resting on the limit stay out of these hand-placed cases.
        j->initVelocityConstraints(JointFixture::stepRecord(1.0, false));
        j->solvePositionConstraints(0.2);
        // From 1.52 the cart is pulled back only as far as 1.5 plus the slop, not to 1.5 itself.
        // The remaining overlap keeps the limit active in the next step.
        const double expected = at > 1.5 ? 1.5 + P2Settings::p2_linearSlop : at;
        EXPECT_NEAR(cart->getPosition().y, expected, 1e-12) << at;
    }

    // The limit is switched off so that the motor alone decides the speed. Negative means upwards
    // here, against gravity.
    j->enableLimit(false);
    j->enableMotor(true);
    j->setMaxMotorForce(1000.0);
    j->setMotorSpeed(-2.0);
    f.stepFor(100);
    EXPECT_NEAR(j->getJointSpeed(), -2.0, 1e-6);
    EXPECT_EQ(j->getMaxMotorForce(), 1000.0);
}

// ---- pulley ----

TEST(P2PulleyJoint, DefaultsAndInitialize) {
    JointFixture f;
    P2Body* a = f.createBox(-2.0, 3.0);
    P2Body* b = f.createBox(2.0, 3.0);
    P2PulleyJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    auto* defaults = f.make<P2PulleyJoint>(def);
    // With both lengths at 0 the rope constant is 0, and the maximum on each side is the constant
    // less the minimum length: 0 - 2 = -2.
    EXPECT_EQ(defaults->m_constant, 0.0);
    EXPECT_EQ(defaults->m_maxLength1, -2.0);
    EXPECT_EQ(defaults->m_maxLength2, -2.0);

    // Each anchor hangs 3 below its ground anchor, so the rope is 6 long at ratio 1. Leaving the
    // minimum of 2 on the other side gives maxima of 6 - 2 = 4.
    def.initialize(a, b, P2Vec2(-2.0, 0.0), P2Vec2(2.0, 0.0), P2Vec2(-2.0, 3.0), P2Vec2(2.0, 3.0), 1.0);
    EXPECT_EQ(def.lengthA, 3.0);
    EXPECT_EQ(def.lengthB, 3.0);
    EXPECT_EQ(def.maxLengthA, 4.0);
    EXPECT_EQ(def.maxLengthB, 4.0);

    // A larger minimum rope shortens the maxima of joints made afterwards only.
    P2PulleyJoint::p2_minPulleyLength = 3.0;
    auto* later = f.make<P2PulleyJoint>(def);
    // The minimum is static and shared by all pulleys in the process, so it must go back to 2.0 or
    // the pulley tests that run later would get other maxima. With 3.0 in force, the new joint's
    // maximum was 6 - 3 = 3.
    P2PulleyJoint::p2_minPulleyLength = 2.0;
    EXPECT_EQ(later->m_maxLength1, 3.0);
    EXPECT_EQ(defaults->m_maxLength1, -2.0);
}

TEST(P2PulleyJoint, HeavierSideDescendsOnOneRope) {
    JointFixture f(10.0);
    P2Body* light = f.createBox(-2.0, 3.0, 0.5, 1.0);
    P2Body* heavy = f.createBox(2.0, 3.0, 0.5, 2.0);
    P2PulleyJointDef def;
    def.initialize(light, heavy, P2Vec2(-2.0, 0.0), P2Vec2(2.0, 0.0), light->getWorldCenter(),
                   heavy->getWorldCenter(), 1.0);
    auto* j = f.make<P2PulleyJoint>(def);
    // With twice the density the heavy side accelerates at about a third of gravity and needs
    // under 0.8 s for its 1 unit of travel. The rest of the 2 s tests that it stays there, with
    // the light side at 6 - 4 = 2.
    f.stepFor(2000);
    // The heavy side runs down to its maximum length (6 - 2) and stays there.
    EXPECT_NEAR(j->getLength2(), 4.0, 0.02);
    EXPECT_NEAR(light->getPosition().y, 2.0, 0.02);
    EXPECT_NEAR(j->getLength1() + j->getLength2(), 6.0, 0.02);
    EXPECT_NEAR(heavy->getPosition().x, 2.0, 0.05);
}

TEST(P2PulleyJoint, StaticSideStaysFinite) {
    JointFixture f(10.0);
    P2Body* hanging = f.createBox(-2.0, 3.0);
    P2BodyDef bd;
    bd.position.set(2.0, 3.0);
    P2Body* fixed = f.world->createBody(bd);
    P2PulleyJointDef def;
    def.initialize(hanging, fixed, P2Vec2(-2.0, 0.0), P2Vec2(2.0, 0.0), hanging->getWorldCenter(),
                   fixed->getWorldCenter(), 1.0);
    auto* j = f.make<P2PulleyJoint>(def);
    // The static body adds no inverse mass, so the limit mass on its side must be 0 instead of 1 /
    // 0. Its length is fixed at 3, which leaves 3 of the 6 units of rope for the hanging side.
    f.stepFor(500);
    EXPECT_TRUE(f.allFinite());
    EXPECT_EQ(j->m_limitMass2, 0.0);
    // The rope holds the hanging side at its length.
    EXPECT_NEAR(j->getLength1(), 3.0, 0.02);
}

// ---- gear ----

TEST(P2GearJoint, CouplesTwoJointsAroundItsConstant) {
    JointFixture f;
    P2Body* w1 = f.createBall(0.0, 0.0, 0.5);
    P2Body* w2 = f.createBall(2.0, 0.0, 0.5);
    P2Body* rack = f.createBox(0.0, 3.0);
    w1->setAngle(0.2);
    P2RevoluteJointDef rd;
    rd.initialize(f.ground, w1, w1->getWorldCenter());
    // Initialize takes the reference from the current angles, which would make w1's joint angle 0.
    // Setting it to 0 keeps the 0.2 rad visible, so the gear constant has something to record.
    rd.referenceAngle = 0.0;
    auto* r1 = f.make<P2RevoluteJoint>(rd);
    rd.initialize(f.ground, w2, w2->getWorldCenter());
    auto* r2 = f.make<P2RevoluteJoint>(rd);
    P2PrismaticJointDef pd;
    pd.initialize(f.ground, rack, rack->getWorldCenter(), P2Vec2(1.0, 0.0));
    auto* p = f.make<P2PrismaticJoint>(pd);
    // The rack is moved after its joint was made, so the joint reads a translation of 0.5 when the
    // gear is built.
    rack->setPositionAndAngle(P2Vec2(0.5, 3.0), 0.0);

    P2GearJointDef gd;
    gd.joint1 = r1;
    gd.joint2 = p;
    gd.bodyA = w1;
    gd.bodyB = rack;
    gd.ratio = 2.0;
    auto* rackAndPinion = f.make<P2GearJoint>(gd);
    EXPECT_DOUBLE_EQ(rackAndPinion->m_constant, 0.2 + 2.0 * 0.5);
    // setRatio keeps the constant from construction.
    rackAndPinion->setRatio(1.0);
    EXPECT_EQ(rackAndPinion->getRatio(), 1.0);
    EXPECT_DOUBLE_EQ(rackAndPinion->m_constant, 1.2);
    // The ratio goes back to 2 because the check at the end holds the rack to angle + 2 *
    // translation = 1.2.
    rackAndPinion->setRatio(2.0);

    gd.joint1 = r1;
    gd.joint2 = r2;
    gd.bodyA = w1;
    gd.bodyB = w2;
    gd.ratio = 1.0;
    f.world->createJoint(gd);
    // Spinning w2 drives the whole chain: the second gear turns w1, and w1 moves the rack through
    // the first gear. Both sums must keep their starting values, 0.2 + 0 and 0.2 + 2 * 0.5. The
    // later check that r2's angle is not 0 matters because a chain that never moved would satisfy
    // both sums as well.
    w2->setAngularVelocity(3.0);
    f.stepFor(300);
    EXPECT_NEAR(r1->getJointAngle() + r2->getJointAngle(), 0.2, 0.01);
    EXPECT_NEAR(r1->getJointAngle() + 2.0 * p->getJointTranslation(), 1.2, 0.01);
    EXPECT_NE(r2->getJointAngle(), 0.0);
    EXPECT_TRUE(rackAndPinion->solvePositionConstraints(0.2));
}

TEST(P2GearJoint, RefusesMissingOrUnfitJoints) {
    JointFixture f;
    P2Body* a = f.createBox(0.0, 0.0);
    P2Body* b = f.createBox(2.0, 0.0);
    P2RevoluteJointDef rd;
    rd.initialize(f.ground, a, a->getWorldCenter());
    P2Joint* revolute = f.world->createJoint(rd);
    P2DistanceJointDef dd;
    dd.initialize(f.ground, b, P2Vec2(), b->getWorldCenter());
    P2Joint* distance = f.world->createJoint(dd);

    struct Case {
        P2Joint* joint1;
        P2Joint* joint2;
        std::string message;
    };
    // The definitions leave out the bodies as well, so the complaint about the joints has to come
    // first. Both kinds of failure are caught as std::logic_error and told apart by their exact
    // message. A distance joint is unfit because it has neither an angle nor a translation to
    // couple.
    for (const Case& c : {Case{nullptr, revolute, "P2GearJoint: joint1 is missing"},
                          Case{revolute, nullptr, "P2GearJoint: joint2 is missing"},
                          Case{distance, revolute, "Invalid Cast"}, Case{revolute, distance, "Invalid Cast"}}) {
        P2GearJointDef gd;
        gd.joint1 = c.joint1;
        gd.joint2 = c.joint2;
        try {
            f.world->createJoint(gd);
            ADD_FAILURE() << "made a gear joint for " << c.message;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(f.world->getJointCount(), 2);
}

// ---- mouse ----

TEST(P2MouseJoint, DragsTheBodyToTheTarget) {
    JointFixture f(10.0);
    P2Body* box = f.createBox(0.0, 0.0);
    P2MouseJointDef def;
    def.bodyA = f.ground;
    def.bodyB = box;
    // The target at creation marks the point where the body is held; setTarget then moves the goal
    // away from it. Creating the joint with (4, -2) directly would attach it at that point and
    // drag nothing.
    def.target.set(0.3, 0.2);  // grabbed off centre
    // The force limit scales with the mass: 1000 against a gravity of 10 is a hundred times the
    // weight, so the box settles close to the target instead of sagging.
    def.maxForce = 1000.0 * box->getMass();
    auto* j = f.make<P2MouseJoint>(def);
    j->setTarget(P2Vec2(4.0, -2.0));
    f.stepFor(3000);
    EXPECT_NEAR((j->getAnchorB() - j->getTarget()).length(), 0.0, 0.05);
    // Anchor A is the target itself and not a point on the ground body, which is there because
    // createJoint refuses a definition with a missing body.
    EXPECT_EQ(j->getAnchorA(), j->getTarget());
    EXPECT_TRUE(j->solvePositionConstraints(0.2));
}

TEST(P2MouseJoint, InertCasesStayInert) {
    JointFixture f;
    // maxForce 0: nothing moves towards the target, but the spin still loses 2 % per step.
    P2Body* box = f.createBox(0.0, 0.0);
    box->setAngularVelocity(1.0);
    P2MouseJointDef def;
    def.bodyA = f.ground;
    def.bodyB = box;
    def.target.set(0.0, 0.0);
    auto* j = f.make<P2MouseJoint>(def);
    j->setTarget(P2Vec2(5.0, 0.0));
    // One step only: the spin goes from 1.0 to 0.98. The joint's force is clamped to 0, so the
    // position is compared exactly.
    f.stepFor(10);
    EXPECT_EQ(box->getPosition(), P2Vec2(0.0, 0.0));
    EXPECT_DOUBLE_EQ(box->getAngularVelocity(), 0.98);
    EXPECT_EQ(j->getReactionForce(100.0), P2Vec2(0.0, 0.0));

    // A body without mass: no spring, a singular matrix, no invalid numbers.
    P2BodyDef bd;
    bd.position.set(3.0, 3.0);
    P2Body* fixed = f.world->createBody(bd);
    // The definition is used again with a static body. Its inverse mass and inertia are 0, so
    // gamma must stay 0 and the effective mass matrix cannot be inverted in the ordinary way, even
    // though maxForce now allows a force.
    def.bodyB = fixed;
    def.maxForce = 100.0;
    auto* none = f.make<P2MouseJoint>(def);
    f.stepFor(100);
    EXPECT_EQ(none->m_gamma, 0.0);
    EXPECT_TRUE(f.allFinite());
}

// Pressed against its upper limit, a slider or cart rests on it: the limit holds it where the
// position pass leaves it (within the slop) and no speed builds up. (Pulled back past the limit by
// the slop, the body would sit just inside the range, where the velocity pass never sees the
// limit, and gather speed every step.)
TEST(P2AxisJointLimit, ABodyPressedAgainstTheUpperLimitRestsOnIt) {
    for (bool line : {false, true}) {
        SCOPED_TRACE(line ? "line" : "prismatic");
        JointFixture f(10.0);
        P2Body* slider = f.createBox(0.0, 0.0);
        // The lambda takes the definition by value and returns the adjusted copy, so the same
        // limits serve both joint classes. The temporary lives until the end of the statement that
        // makes the joint.
        auto limited = [&](auto def) {
            def.initialize(f.ground, slider, P2Vec2(0.0, 0.0), P2Vec2(0.0, 1.0));
            def.enableLimit = true;
            def.lowerTranslation = -1.0;
            def.upperTranslation = 1.0;
            return def;
        };
        // One branch is cast to the base class because the conditional operator finds no common
        // type between pointers to two sibling classes.
        P2AxisJoint* j = line ? static_cast<P2AxisJoint*>(f.make<P2LineJoint>(limited(P2LineJointDef())))
                              : f.make<P2PrismaticJoint>(limited(P2PrismaticJointDef()));
        f.stepFor(1500);
        // After 1.5 s of settling, 30 steps are checked one by one. A body that slips in and out
        // of the range could look fine at a single moment, while here one step below 1.0 or
        // without the limit state is enough to fail.
        for (int i = 0; i < 30; ++i) {
            f.stepFor(10);
            EXPECT_EQ(j->m_limitState, P2Joint::e_atUpperLimit);
            EXPECT_GE(slider->getPosition().y, 1.0);
            EXPECT_LE(slider->getPosition().y, 1.0 + P2Settings::p2_linearSlop + 1e-9);
            EXPECT_LT(std::fabs(slider->getLinearVelocity().y), 1e-6);
        }
    }
}
