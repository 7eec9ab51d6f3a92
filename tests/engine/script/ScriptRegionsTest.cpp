// The region statics on the small actor scene, with the physics world and without it: regions
// made by the statics notice an actor that passes through them.
#include "engine/behavior/Script.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Group.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/scene/Region.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/TileLayer.h"
#include "tests/engine/actor/ActorFixture.h"

using namespace plindex;
using core::Value;

namespace enginetest {
void TestSettings_physicsMode(int mode);
}

namespace {

/// The parameter runs the scene without physics. Without physics the scene is what a game of
/// simple collision has: gravity, a floor of solid tiles (top at y 64) that the actors' group meets,
/// and a hit box on the actors' "walk" frame.
class ScriptRegionsTest : public actortest::ActorTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        enginetest::TestSettings_physicsMode(GetParam() ? 1 : 0);
        if (GetParam()) scenes->facts_[1].gravityY = 20;
        ActorTest::SetUp();
        if (!GetParam()) return;
        // The pair the game data would declare (with the regions' partner the model adds itself).
        GameModel::get()->groupsCollidesWith.set(
            0, core::Array::make({Value(GameModel::TERRAIN_ID), Value(GameModel::REGION_ID)}));
        actortest::setGroupsMeet(0, GameModel::TERRAIN_ID);
        sprite->animations.get(1)->simpleShapes.set(
            0, std::make_shared<Hitbox>(20, 10, 0, 0, true, GameModel::INHERIT_ID));
    }
    void addLayers(ObjectTable<RegularLayer>&) override {
        if (!GetParam()) return;
        layer->tiles->grid = std::make_shared<Grid>(480, 80, 16, 16);
        for (int col = 0; col < 30; ++col) layer->tiles->grid->setTile(col, 4, true);
    }
    void TearDown() override {
        ActorTest::TearDown();
        enginetest::TestSettings_physicsMode(0);
    }
};

INSTANTIATE_TEST_SUITE_P(Physics, ScriptRegionsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithoutPhysics" : "WithPhysics"; });

TEST_P(ScriptRegionsTest, ARegionMadeByAStaticSeesAnActorPassThrough) {
    core::Ref<Region> region = Script::createBoxRegion(200, 30, 40, 40);
    ASSERT_TRUE(region);
    EXPECT_EQ(Script::getLastCreatedRegion(), region);
    EXPECT_EQ(Script::getRegion(region->ID), region);
    EXPECT_EQ(region->getX(true), 200);
    EXPECT_EQ(region->getY(true), 30);
    EXPECT_EQ(region->getWidth(), 40);

    auto script = std::make_shared<SceneScript>();
    std::vector<std::string> seen;
    // Its 20 x 10 box spans y 54..64: on the floor without physics, inside the region's 30..70.
    core::Ref<Actor> mover = spawn(GetParam() ? 1 : 0, 100, 54);
    mover->setIgnoreGravity(!GetParam());
    auto note = [&](const char* what) {
        return Value(core::Closure::make([&seen, what, mover](std::span<const Value> a) {
            EXPECT_EQ(a[0].as<Actor>(), mover);
            seen.push_back(what);
            return Value();
        }));
    };
    script->addActorEntersRegionListener(Value(region), note("enter"));
    script->addActorExitsRegionListener(Value(region), note("exit"));

    // The mover's box crosses the region's 200..240 from left to right, 2 pixels a step. Without
    // physics it walks: every step its gravity presses it into the floor, and that walk's region
    // test tells the region about it.
    if (GetParam())
        mover->xSpeed = 20;
    else
        mover->setXVelocity(20);
    std::vector<int> inside;  // the mover's left edge at every step it was in the region
    for (int i = 0; i < 150 && mover->getX(true) < 300; ++i) {
        step();
        if (Script::isInRegion(mover, region)) {
            inside.push_back(int(mover->getX(true)));
            EXPECT_EQ(Script::getActorsInRegion(region)->length(), 1);
        }
    }
    if (GetParam()) {
        EXPECT_EQ(mover->colY + mover->cacheHeight, 64) << "it walked along the floor";
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "exit"}));
    ASSERT_FALSE(inside.empty());
    // Overlap starts past 180 (the mover's right edge at the region's left) and ends by 240.
    EXPECT_GE(inside.front(), 178);
    EXPECT_LE(inside.front(), 184);
    EXPECT_GE(inside.back(), 236);
    EXPECT_LE(inside.back(), 242);
    EXPECT_FALSE(Script::isInRegion(mover, region));

    core::Ref<Region> round = Script::createCircularRegion(0, 0, 8);
    EXPECT_EQ(Script::getLastCreatedRegion(), round);
    EXPECT_EQ(round->getWidth(), 16);
    EXPECT_EQ(Script::getAllRegions()->length(), 2);
    // Without physics regions join the regions' group, where walking actors find them by their
    // hit box.
    EXPECT_EQ(bool(round->HITBOX), GetParam());
    auto regions = engine->getGroup(GameModel::REGION_ID).as<Group>();
    ASSERT_TRUE(regions);
    EXPECT_EQ(regions->list->contains(Value(round)), GetParam());
}

}  // namespace
