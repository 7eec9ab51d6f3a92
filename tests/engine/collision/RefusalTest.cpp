// Members a script calls either do their whole job or end in a script error having changed
// nothing: called from inside a walk of the physics (the world locked), given what they refuse,
// or told of a listener's failure half-way (the change is finished, then the failure passed on).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/SceneRecords.h"
#include "engine/models/scene/Terrain.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/joints/P2DistanceJoint.h"
#include "physics/dynamics/joints/P2LineJoint.h"
#include "tests/engine/collision/CollisionFixture.h"

using namespace plindex;
using core::Value;

namespace {
constexpr int kBodyType = actortest::kTypeOfMode[0];
constexpr int kNoBodyType = actortest::kTypeOfMode[1];

/// The collision scene whose facts hold region and terrain tables (empty until a test fills them):
/// the engine reads them again when a script loads its regions by name.
class RefusalTest : public collisiontest::CollisionTest {
protected:
    void SetUp() override {
        scenes->facts_[1].regions = std::make_shared<ObjectTable<RegionDef>>();
        scenes->facts_[1].terrainRegions = std::make_shared<ObjectTable<TerrainDef>>();
        CollisionTest::SetUp();
        engine->scene->actors = std::make_shared<ObjectTable<ActorInstance>>();
    }

    static ShapeList box(double halfWidth) {
        auto b = std::make_shared<physics::P2PolygonShape>();
        b->setAsBox(halfWidth, halfWidth);
        return {b};
    }
    void addRegionDef(int id, ShapeList shapes) {
        scenes->facts_[1].regions->set(id,
                                       std::make_shared<RegionDef>(shapes, id, "R", 30.0, 30.0, 0, nullptr));
    }
    /// A placed actor of the type, at (x, y) pixels.
    void place(int elementID, int typeID, int x, int y) {
        engine->scene->actors->set(
            elementID, std::make_shared<ActorInstance>(elementID, x, y, 1.0, 1.0, actortest::kLayerID, 0, 0,
                                                       typeID, nullptr, false));
    }
    int liveActors() const { return int(engine->actorTables.allActors->size()); }
    int bodies() const { return engine->physicsBridge.world->getBodyCount(); }
    static std::vector<physics::P2Vec2> outline(const Actor& a) {
        const auto& p = dynamic_cast<const physics::P2PolygonShape&>(*a.body->getFixtureList()->getShape());
        return {p.getVertices().begin(), p.getVertices().begin() + p.getVertexCount()};
    }
    static void shows(const Actor& a, const std::string& name) {
        EXPECT_EQ(a.currAnimationName, name);
        ASSERT_TRUE(a.currAnimation);
        EXPECT_EQ(a.currAnimation->parent(), &a) << "the animation is still drawn";
    }
    /// Replaces the user data of the body's first fixture by name, as a script can.
    static void setUserData(physics::P2Body& body, const Value& data) {
        core::Registry::call(*core::box(body.getFixtureList()).object(), "SetUserData",
                             std::vector<Value>{data});
    }
};
}  // namespace

// Called from a query's callback, each member is refused with a script error before it changes
// anything; each row leaves the scene as the next one expects it. Open again, they work.
TEST_F(RefusalTest, MembersCalledInsideAWalkRefuseBeforeChangingAnything) {
    using core::Registry;
    core::Ref<Actor> hero = make(kBodyType, 100, 60), jumper = make(kBodyType, 300, 60),
                     parked = make(kBodyType, 500, 60);
    jumper->switchAnimation("jump");
    engine->recycleActor(parked);
    ASSERT_TRUE(parked->recycled);
    hero->whenKilledListeners->push(recorder("died"));
    core::Ref<Region> region = engine->createBoxRegion(0, 0, 40, 40);
    core::Ref<Terrain> terrain = engine->createBoxTerrainRegion(0, 200, 40, 40, 1);
    addRegionDef(1, box(1));
    scenes->facts_[1].terrainRegions->set(1, std::make_shared<TerrainDef>(box(1), 1, "T", 30.0, 40.0, 1, 0));
    engine->scene->wireframes.push_back(std::make_shared<Wireframe>(0.0, 50.0, 20.0, 20.0, box(1), nullptr));
    place(900, kNoBodyType, 40, 40);  // no body: made first when nothing is checked
    place(901, kBodyType, 80, 40);

    const physics::P2Fixture* const heroFixture = hero->body->getFixtureList();
    const double heroX = hero->getX(false), heroY = hero->getY(false), angle = hero->getAngle(),
                 offsetX = hero->currOffset->x, regionX = region->getX(false), mass = hero->getMass(),
                 angularMass = hero->getAngularMass();
    const int actors = liveActors(), bodyCount = bodies();
    const auto regions = engine->regions;
    const auto terrains = engine->terrainRegions;
    const auto layers = engine->layerStack.interactiveLayers;
    const Value bullet(Registry::create("physics.dynamics.P2BodyDef"));
    Registry::set(*bullet.object(), "bullet", true);
    const struct {
        const char* name;
        std::function<void()> call;
    } rows[] = {
        {"switchAnimation", [&] { hero->switchAnimation("jump"); }},
        {"switchAnimation to one without fixtures", [&] { hero->switchAnimation("recyclingDefault"); }},
        {"setAnimation by name",
         [&] { Registry::call(*hero, "setAnimation", std::vector<Value>{Value("jump")}); }},
        {"switchToDefaultAnimation", [&] { jumper->switchToDefaultAnimation(); }},
        {"recycleActor", [&] { engine->recycleActor(hero); }},
        {"getRecycledActorOfTypeOnLayer",
         [&] { engine->getRecycledActorOfTypeOnLayer(typeOf(kBodyType), 0, 0, actortest::kLayerID); }},
        {"setX", [&] { hero->setX(10); }},
        {"setLocation", [&] { hero->setLocation(10, 10); }},
        {"setAngle", [&] { hero->setAngle(45, false); }},
        {"rotate", [&] { hero->rotate(45, false); }},
        {"follow", [&] { hero->follow(jumper); }},
        {"followWithOffset", [&] { hero->followWithOffset(jumper, 5, 5); }},
        {"setOriginPoint", [&] { hero->setOriginPoint(0, 0); }},
        {"a region's setLocation", [&] { region->setLocation(10, 10); }},
        {"setMass", [&] { hero->setMass(50); }},
        {"setAngularMass", [&] { hero->setAngularMass(50); }},
        {"an actor made by name with a bullet body",
         [&] {
             Registry::create("com.plindex.models.Actor",
                              std::vector<Value>{Value(engine), 41, 3, 3.0, 4.0, actortest::kLayerID, 32.0,
                                                 32.0, Value(), Value(), Value(), bullet});
         }},
        {"loadRegions", [&] { engine->loadRegions(); }},
        {"loadTerrainRegions", [&] { engine->loadTerrainRegions(); }},
        {"loadTerrain", [&] { engine->loadTerrain(); }},
        {"loadActors", [&] { engine->loadActors(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        insideQuery([&] { EXPECT_THROW(row.call(), core::ScriptError); });
        shows(*hero, "walk");
        EXPECT_EQ(hero->body->getFixtureList(), heroFixture);
        shows(*jumper, "jump");
        EXPECT_FALSE(hero->recycled);
        EXPECT_EQ(engine->getActor(hero->ID), hero);
        EXPECT_EQ(count("died"), 0) << "no listener told of a death that did not happen";
        EXPECT_EQ(std::make_pair(hero->getX(false), hero->getY(false)), std::make_pair(heroX, heroY));
        EXPECT_EQ(hero->getAngle(), angle);
        EXPECT_EQ(hero->currOffset->x, offsetX);
        EXPECT_EQ(region->getX(false), regionX);
        EXPECT_TRUE(hero->body->isActive());
        EXPECT_TRUE(parked->recycled);
        EXPECT_NE(engine->getActor(parked->ID), parked);
        EXPECT_FALSE(parked->body->isActive());
        EXPECT_EQ(hero->getMass(), mass);
        EXPECT_EQ(hero->getAngularMass(), angularMass);
        EXPECT_FALSE(physics::P2World::m_continuousPhysics) << "no world-wide switch for a refused actor";
        EXPECT_EQ(engine->regions, regions);
        EXPECT_EQ(engine->getRegion(region->ID), region);
        EXPECT_EQ(engine->terrainRegions, terrains);
        EXPECT_EQ(engine->getTerrainRegion(terrain->ID), terrain);
        EXPECT_EQ(engine->layerStack.interactiveLayers, layers) << "the layers are not rebuilt";
        EXPECT_EQ(liveActors(), actors);
        EXPECT_EQ(bodies(), bodyCount);
    }

    hero->switchAnimation("jump");
    shows(*hero, "jump");
    EXPECT_EQ(engine->getRecycledActorOfTypeOnLayer(typeOf(kBodyType), 0, 0, actortest::kLayerID), parked);
    EXPECT_TRUE(parked->body->isActive());
    engine->recycleActor(hero);
    EXPECT_TRUE(hero->recycled);
    EXPECT_EQ(count("died"), 1);
    EXPECT_FALSE(hero->body->isActive());
    engine->loadActors();
    EXPECT_EQ(liveActors(), actors + 2) << "the parked one back, the hero parked, the two placed ones in";
}

// Refused for what they are given, members leave everything as it was: a scale that would leave
// a polygon without area, a joint of another world, a scene definition that cannot be made.
TEST_F(RefusalTest, RefusedArgumentsLeaveEverythingAsItWas) {
    core::Ref<Actor> hero = make(kBodyType, 100, 60), other = make(kBodyType, 200, 60);
    const std::vector<physics::P2Vec2> heroOutline = outline(*hero);
    physics::P2World elsewhere(physics::P2Vec2(0, 10), false);
    physics::P2BodyDef def;
    def.type = physics::P2Body::p2_dynamicBody;
    physics::P2Body* stranger = elsewhere.createBody(def);
    stranger->createFixture2(physics::P2CircleShape(0.5), 1.0);
    physics::P2DistanceJointDef strangerJoint;
    strangerJoint.initialize(stranger, elsewhere.getGroundBody(), physics::P2Vec2(), physics::P2Vec2(1, 0));
    physics::P2Joint* foreign = elsewhere.createJoint(strangerJoint);
    foreign->ID = 3;  // the ID of a joint in the engine's table
    physics::P2Joint* filed = engine->jointTable.createStickJoint(hero->body, other->body, foreign->ID);
    physics::P2Vec2 axis(0, 5);
    addRegionDef(1, box(1));
    ShapeList mixed = box(1);
    mixed.push_back(std::make_shared<physics::P2CircleShape>(1.0));
    addRegionDef(2, mixed);
    place(900, kNoBodyType, 40, 40);
    engine->scene->actors->set(901, std::make_shared<ActorInstance>(901, 0, 0, 1.0, 1.0, actortest::kLayerID,
                                                                    0, 0, -77, nullptr, false));
    const int actors = liveActors(), bodyCount = bodies();
    const auto regions = engine->regions;
    // The world's broad phase and tree by name, and the leaf of the hero's fixture in them.
    const Value broadPhase = core::Registry::get(
        *core::Registry::get(*core::Registry::get(*engine, "world").object(), "m_contactManager").object(), "m_broadPhase");
    const Value tree = core::Registry::get(*broadPhase.object(), "m_tree");
    const Value proxy = core::Registry::get(*core::box(hero->body->getFixtureList()).object(), "m_proxy");
    auto onProxy = [&](const Value& holder, const char* operation) {
        core::Registry::call(*holder.object(), operation, std::vector<Value>{proxy});
    };

    const struct {
        const char* name;
        std::function<void()> call;
    } rows[] = {
        {"scaleBody to no width", [&] { hero->scaleBody(0, 1); }},
        // A fixture's proxy is the fixture's to release: destroyed, taken out or freed by name,
        // the fixture's own release would meet a node no longer in the tree.
        {"the world's tree destroying a fixture's proxy", [&] { onProxy(tree, "destroyProxy"); }},
        {"the world's tree taking out a fixture's proxy", [&] { onProxy(tree, "removeLeaf"); }},
        {"the world's tree freeing a fixture's proxy", [&] { onProxy(tree, "freeNode"); }},
        {"the world's broad phase destroying a fixture's proxy", [&] { onProxy(broadPhase, "destroyProxy"); }},
        {"destroyJoint of another world's joint", [&] { engine->jointTable.destroyJoint(foreign); }},
        {"createSlidingJoint on a body of another world",
         [&] { engine->jointTable.createSlidingJoint(stranger, nullptr, &axis); }},
        {"loadRegions with a polygon before a circle", [&] { engine->loadRegions(); }},
        {"loadActors with a placed actor of no type", [&] { engine->loadActors(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(row.call(), std::exception);
        EXPECT_EQ(outline(*hero), heroOutline);
        EXPECT_EQ(std::make_pair(hero->bodyScale->x, hero->bodyScale->y), std::make_pair(1.0, 1.0));
        EXPECT_EQ(engine->jointTable.getJoint(filed->ID), filed);
        EXPECT_FALSE(foreign->isDestroyed());
        EXPECT_EQ(axis, physics::P2Vec2(0, 5)) << "the caller's axis";
        EXPECT_EQ(engine->regions, regions);
        EXPECT_EQ(liveActors(), actors);
        EXPECT_EQ(bodies(), bodyCount);
    }

    hero->scaleBody(2, 1);
    EXPECT_NEAR(outline(*hero)[1].x - outline(*hero)[0].x, 2 * (heroOutline[1].x - heroOutline[0].x), 1e-9);
    engine->jointTable.createSlidingJoint(hero->body, nullptr, &axis);
    EXPECT_EQ(axis, physics::P2Vec2(0, 1)) << "normalised in place once the joint is made";

    // The hero's fixture releases its own proxy as the hero goes.
    step();
    engine->removeActor(hero);
    EXPECT_EQ(bodies(), bodyCount - 1);
}

// A contact listener that fails (a touching fixture's user data replaced by name) as a change ends
// the contacts: the change is finished, then the failure passed on. A resized region or terrain
// keeps its new fixture, and resizes and senses again; a recycled actor is parked whole, and the
// pool hands it out again.
TEST_F(RefusalTest, AListenerFailingHalfWayIsPassedOnOnceTheChangeIsWhole) {
    core::Ref<Actor> hero = make(kBodyType, 100, 60);
    core::Ref<Region> region = engine->createBoxRegion(60, 20, 100, 100);
    core::Ref<Terrain> floor = engine->createBoxTerrainRegion(60, 90, 100, 20, 1);
    const auto touches = [&](const Actor& other) {
        for (physics::P2ContactEdge* e = hero->body->getContactList(); e; e = e->next)
            if (e->other == other.body && e->contact->isTouching()) return true;
        return false;
    };
    for (int i = 0; i < 300 && !(touches(*floor) && region->containsActor(hero)); ++i) step();
    ASSERT_TRUE(region->containsActor(hero));
    ASSERT_TRUE(touches(*floor)) << "it rests on the terrain";

    for (Actor* shaped : {static_cast<Actor*>(region.get()), static_cast<Actor*>(floor.get())}) {
        SCOPED_TRACE(shaped->isRegion ? "a region" : "terrain");
        setUserData(*hero->body, Value(core::StrMap::make()));
        EXPECT_ANY_THROW(
            core::Registry::call(*shaped, "setRegionSize", std::vector<Value>{Value(120.0), Value(110.0)}));
        setUserData(*hero->body, Value(hero));
        ASSERT_TRUE(shaped->body->getFixtureList()) << "the new fixture is in";
        EXPECT_EQ(shaped->body->getFixtureList()->getNext(), nullptr);
        EXPECT_EQ(std::make_pair(shaped->cacheWidth, shaped->cacheHeight), std::make_pair(120.0, 110.0));
        core::Registry::call(*shaped, "setRegionSize", std::vector<Value>{Value(100.0), Value(100.0)});
        EXPECT_EQ(std::make_pair(shaped->cacheWidth, shaped->cacheHeight), std::make_pair(100.0, 100.0));
    }
    for (int i = 0; i < 300 && !(touches(*floor) && touches(*region)); ++i) step();
    EXPECT_TRUE(touches(*region)) << "the region senses again";
    ASSERT_TRUE(touches(*floor));

    setUserData(*hero->body, Value(core::StrMap::make()));
    EXPECT_ANY_THROW(engine->recycleActor(hero));
    setUserData(*hero->body, Value(hero));
    EXPECT_TRUE(hero->recycled);
    EXPECT_FALSE(hero->body->isActive());
    EXPECT_NE(engine->getActor(hero->ID), hero);
    EXPECT_EQ(engine->getRecycledActorOfTypeOnLayer(typeOf(kBodyType), 0, 0, actortest::kLayerID), hero);
    EXPECT_TRUE(hero->body->isActive());
}
