// The group of a collision's other side as a script asks for it, by the typed member and by name:
// shapes that take their actor's group, shapes with a group of their own and terrain edges.
#include "core/Log.h"
#include "core/Native.h"
#include "core/Registry.h"
#include "engine/behavior/Script.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/SceneRecords.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/dynamics/P2World.h"
#include "tests/engine/collision/CollisionFixture.h"

using namespace plindex;
using collisiontest::CollisionTest;
using collisiontest::kFloorType;
using core::Value;

namespace {

constexpr int kBox = actortest::kTypeOfMode[0];

/// The collision scene with a terrain outline: two edges (each a fixture of the terrain group)
/// across x 40..60 physics units at y 12.
class OtherSideGroupTest : public CollisionTest {
protected:
    core::Ref<Script> script = std::make_shared<Script>();

    void addLayers(ObjectTable<RegularLayer>& layers) override {
        CollisionTest::addLayers(layers);
        ShapeList edges;
        edges.push_back(std::make_shared<physics::P2EdgeShape>(physics::P2Vec2(40, 12), physics::P2Vec2(50, 12)));
        edges.push_back(std::make_shared<physics::P2EdgeShape>(physics::P2Vec2(50, 12), physics::P2Vec2(60, 12)));
        scenes->scenes[1]->wireframes.push_back(std::make_shared<Wireframe>(0, 0, 60, 12, edges));
    }

    /// What the script's two ways answer for the record's other side, while the record is current.
    struct Answer {
        int typed = -2, byName = -2;
    };
    Answer ask(const core::Ref<Collision>& c) {
        const Value shape = c->otherShape ? core::box(c->otherShape.get()) : Value();
        const Value g =
            core::Registry::call(*script, "internalGetGroup", std::vector<Value>{Value(c->otherActor.lock()), shape, Value(c)});
        const core::Ref<Group> group = g.as<Group>();
        return {script->otherGroupID(c), group ? group->ID : -1};
    }
};

}  // namespace

TEST_F(OtherSideGroupTest, EveryKindOfShapeTellsItsGroupWithoutALogLine) {
    // Three boxes (group 0) fall: onto a floor of group 1 whose shape takes the actor's group, onto
    // a floor of group 1 whose shape has group 0 of its own, and onto the terrain's edges.
    core::Ref<Actor> onInherit = make(kBox, 100, 60), inheritFloor = make(kFloorType, 100, 100);
    core::Ref<Actor> onOwn = make(kBox, 300, 60), ownFloor = make(kFloorType, 300, 100);
    for (physics::P2Fixture* f = ownFloor->body->getFixtureList(); f; f = f->getNext()) f->groupID = 0;
    core::Ref<Actor> onTerrain = make(kBox, 450, 60);
    ASSERT_EQ(onInherit->getGroupID(), 0);
    ASSERT_EQ(inheritFloor->getGroupID(), GameModel::TERRAIN_ID);

    struct Case {
        const char* what;
        core::Ref<Actor> listener;
        int expected;
        Answer heard;
    };
    Case cases[] = {
        {"a box's sprite shape, seen from the floor", inheritFloor, 0, {}},
        {"a floor's sprite shape", onInherit, GameModel::TERRAIN_ID, {}},
        {"a shape with a group of its own", onOwn, 0, {}},
        {"a terrain edge", onTerrain, GameModel::TERRAIN_ID, {}},
    };
    for (Case& k : cases) listenTo(*k.listener, listener([this, &k](const core::Ref<Collision>& c) { k.heard = ask(c); }));

    core::LogCapture log;
    auto allHeard = [&] {
        for (const Case& k : cases)
            if (k.heard.typed == -2) return false;
        return true;
    };
    for (int i = 0; i < 300 && !allHeard(); ++i) step();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.heard.typed, k.expected);
        EXPECT_EQ(k.heard.byName, k.expected);
    }
    EXPECT_TRUE(log.lines().empty()) << log.texts().front();
}

// A listener that recycles the other actor ends the contact before the next listener of the same
// step hears of it: that one still reads the other side's shape, and its group, without a warning.
TEST_F(OtherSideGroupTest, ALaterListenerStillTellsTheGroupOfAnActorAnEarlierOneRecycled) {
    core::Ref<Actor> box = make(kBox, 100, 60), floor = make(kFloorType, 100, 100);
    int recycled = 0;
    Answer heard;
    listenTo(*box, listener([&](const core::Ref<Collision>& c) {
        ++recycled;
        engine->recycleActor(c->otherActor.lock());
    }));
    listenTo(*box, listener([&](const core::Ref<Collision>& c) { heard = ask(c); }));
    core::LogCapture log;
    for (int i = 0; i < 300 && !recycled; ++i) step();
    ASSERT_EQ(recycled, 1);
    ASSERT_TRUE(floor->recycled);
    EXPECT_EQ(heard.typed, GameModel::TERRAIN_ID);
    EXPECT_EQ(heard.byName, GameModel::TERRAIN_ID);
    EXPECT_TRUE(log.lines().empty()) << log.texts().front();
}

TEST_F(OtherSideGroupTest, AnUntellableSideAnswersMinusOneAndTheWarningsStay) {
    EXPECT_EQ(script->otherGroupID(nullptr), -1);

    // A shape that takes its body's group, on a body that carries no actor.
    physics::P2Body* bare = engine->physicsBridge.world->createBody(physics::P2BodyDef());
    physics::P2EdgeShape edge(physics::P2Vec2(0, 0), physics::P2Vec2(1, 0));
    physics::P2FixtureDef fd;
    fd.shape = &edge;
    fd.groupID = GameModel::INHERIT_ID;
    physics::P2Fixture* orphan = bare->createFixture(fd);
    core::Ref<Collision> record = std::make_shared<Collision>();
    record->otherShape = orphan;
    core::LogCapture log;
    EXPECT_EQ(script->otherGroupID(record), -1);
    EXPECT_TRUE(log.lines().empty());

    // No shape at all: the warning, and the actor's own group.
    core::Ref<Actor> box = make(kBox, 100, 60);
    record->otherShape = nullptr;
    record->otherActor = box;
    EXPECT_EQ(script->otherGroupID(record), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, "internalGetGroup - Warning - null shape passed in");

    const core::Ref<Engine> running = Script::engine;
    Script::engine = nullptr;
    EXPECT_EQ(script->otherGroupID(record), -1);
    Script::engine = running;
}
