// The enemy behaviour "Enemies" in a room of the running game: hit points by actor type, the hits
// that the player's shots (group 10) deal, the death sequence and the boss achievements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "physics/dynamics/P2Body.h"
#include "platform/achievements/RecordingAchievements.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Actor;
using plindex::Script;

namespace {

constexpr int kHitSound = 71, kDeathSound = 103;

/// The game in the open air of its first room, sounds on, with a "Sound Manager" and a recording
/// achievements service (put back when the fixture goes).
class EnemiesPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.enterScene(23));
        // The room's player would keep the view on itself, below the open air the enemies are
        // made in: it goes, and the view is put back at the room's top-left corner.
        h.withoutRoomPlayer();
        ASSERT_TRUE(h.soundsOn());
        previous = platform::Achievements::install(achievements);
        achievements->init("test", core::Value());
        achievements->calls.clear();
        h.step(2);
        h.clearRecorders();
    }
    void TearDown() override { platform::Achievements::install(previous); }

    std::shared_ptr<Actor> make(int type, double x = 300, double y = 120) {
        auto a = Script::createRecycledActor(Script::getActorType(type), x, y, Script::MIDDLE);
        EXPECT_TRUE(a) << "actor type " << type;
        return a;
    }
    static double health(const std::shared_ptr<Actor>& a) { return a->getValue("Enemies", "Health").toFloat(); }
    /// A player's shot laid over the enemy's centre, and the two steps in which they touch.
    std::shared_ptr<Actor> shoot(const std::shared_ptr<Actor>& enemy, int type = 88) {
        auto shot = make(type, enemy->getXCenter() - 6, enemy->getYCenter() - 3);
        h.step(2);
        return shot;
    }
    int soundsOf(int id) const {
        int n = 0;
        for (const auto& s : h.sounds()) n += s.soundID == id;
        return n;
    }

    GameHarness h;
    std::shared_ptr<platform::RecordingAchievements> achievements =
        std::make_shared<platform::RecordingAchievements>();
    std::shared_ptr<platform::Achievements> previous;
};

}  // namespace

// The table by actor type; a type outside it keeps its data's health, and 0 there means immune.
TEST_F(EnemiesPlay, HealthComesFromTheTableByTypeElseFromTheDataAndZeroMeansImmune) {
    const struct {
        int type;
        double health;
    } cases[] = {{12, 3}, {36, 5}, {98, 18}, {117, 5}, {121, 5}, {134, 30}, {143, 35},
                 {124, 6} /* data: 6 */, {115, 9999} /* data: none */};
    for (const auto& c : cases) {
        auto a = make(c.type);
        EXPECT_EQ(health(a), c.health) << "actor type " << c.type;
        EXPECT_EQ(a->getValue("Enemies", "Hit Delay").toFloat(), 0.15) << "actor type " << c.type;
        EXPECT_FALSE(Script::asBoolean(a->getValue("Enemies", "Recently Hit")));
        Script::recycleActor(a);
    }
}

// A shot of group 10 costs one point, tints and sounds, and is used up; another within the 200 ms
// that follow is used up for nothing; after them the next one counts again. Actors of other
// groups pass.
TEST_F(EnemiesPlay, AShotCostsOnePointAtMostEvery200Milliseconds) {
    auto turret = make(121);
    h.step(1);
    auto first = shoot(turret);
    EXPECT_EQ(health(turret), 4);
    EXPECT_TRUE(first->recycled);
    EXPECT_EQ(soundsOf(kHitSound), 1);
    EXPECT_TRUE(Script::asBoolean(turret->getValue("Enemies", "Recently Hit")));

    auto second = shoot(turret);
    EXPECT_TRUE(second->recycled) << "used up while the enemy is recently hit";
    EXPECT_EQ(health(turret), 4);
    EXPECT_EQ(soundsOf(kHitSound), 1);

    h.step(20);
    EXPECT_FALSE(Script::asBoolean(turret->getValue("Enemies", "Recently Hit")));
    auto third = shoot(turret);
    EXPECT_TRUE(third->recycled);
    EXPECT_EQ(health(turret), 3);
    EXPECT_EQ(soundsOf(kHitSound), 2);

    h.step(25);
    auto enemyShot = shoot(turret, 100);  // group 13
    EXPECT_FALSE(enemyShot->recycled);
    EXPECT_EQ(health(turret), 3);
}

// Immune enemies (health 9999) and shields (group 11) use shots up and keep their health; the
// third boss loses none while no live face of its own exists.
TEST_F(EnemiesPlay, ImmuneShieldAndFacelessThirdBossUseShotsUpWithoutDamage) {
    auto wall = make(115, 300, 40);
    EXPECT_TRUE(shoot(wall)->recycled);
    EXPECT_EQ(health(wall), 9999);

    Script::recycleActor(wall);
    auto shield = make(121);
    h.step(1);
    ASSERT_TRUE(shield->body);
    shield->body->groupID = 11;  // seen as a shield; its fixtures still meet the shots
    EXPECT_TRUE(shoot(shield)->recycled);
    EXPECT_EQ(health(shield), 5);
    Script::recycleActor(shield);

    auto roller = make(134, 300, 80);
    roller->setIgnoreGravity(true);
    EXPECT_TRUE(shoot(roller)->recycled);
    EXPECT_EQ(health(roller), 30) << "no face";
    auto face = make(136, 20, 20);
    EXPECT_TRUE(shoot(roller)->recycled);
    EXPECT_EQ(health(roller), 29) << "with its face";
}

// The last point starts the death: no tint sound but the death sound, the "Death" animation, a
// spin and a shrink; shots pass the dying enemy untouched; 600 ms later it is recycled.
TEST_F(EnemiesPlay, TheLastPointStartsTheDeathAndTheEnemyIsRecycled600MillisecondsLater) {
    auto turret = make(121);
    h.step(1);
    turret->setValue("Enemies", "_Health", core::Value(1));
    auto shot = shoot(turret);
    EXPECT_TRUE(shot->recycled);
    EXPECT_EQ(health(turret), 0);
    EXPECT_EQ(turret->getAnimation(), "Death");
    EXPECT_EQ(soundsOf(kHitSound), 0);
    EXPECT_EQ(soundsOf(kDeathSound), 1);
    EXPECT_TRUE(achievements->calls.empty()) << "a turret is no boss";

    auto late = shoot(turret);
    EXPECT_FALSE(late->recycled) << "a dying enemy lets shots pass";
    Script::recycleActor(late);

    h.step(50);  // 52 steps after the death began: half way through the shrink, well after it
    EXPECT_FALSE(turret->recycled);
    EXPECT_NEAR(turret->realScaleX, 0, 1e-9) << "shrunk to nothing after 0.5 s";
    EXPECT_TRUE(h.stepUntil([&] { return turret->recycled; }, 20));
}

// Each boss's death reports its achievement, and the perfect one as well when "Total Health"
// is a number equal to the player's hearts at that moment.
TEST_F(EnemiesPlay, ABossDeathReportsItsAchievementAndThePerfectOneAtFullHealth) {
    const struct {
        int type;
        double hearts;
        core::Value total;
        std::vector<std::string> calls;
    } cases[] = {
        {98, 3, core::Value(3), {"set:Angry_Face", "set:Perfect_Angry_Face"}},
        {98, 2, core::Value(3), {"set:Angry_Face"}},
        {134, 3, core::Value("3"), {"set:Mega_Roller"}},
        {143, 5, core::Value(5), {"set:Morvane", "set:Perfect_Morvane"}},
        {117, 3, core::Value(3), {}},
    };
    for (const auto& c : cases) {
        achievements->calls.clear();
        h.setAttribute("Total Health", c.total);
        scripts::Design_19_19_GlobalCustomBlocks::_customBlock_setCurrHealth(c.hearts);
        auto boss = make(c.type, 300, 60);
        boss->setIgnoreGravity(true);
        if (c.type == 134) make(136, 20, 20);
        h.step(1);
        boss->setValue("Enemies", "_Health", core::Value(1));
        shoot(boss);
        EXPECT_EQ(boss->getAnimation(), "Death") << "actor type " << c.type;
        EXPECT_EQ(achievements->calls, c.calls) << "actor type " << c.type;
        h.step(60);
        EXPECT_TRUE(boss->recycled) << "actor type " << c.type;
        for (auto& face : h.actorsOfType(136)) Script::recycleActor(face);
    }
}

// The second boss dies by a message with its health untouched: its health stays out of reach of
// the hit rule, so neither the death nor its achievements can come twice.
TEST_F(EnemiesPlay, ADeathByMessageLeavesTheEnemyImmuneAndRunsOnce) {
    auto wall = make(115, 300, 40);
    h.step(1);
    wall->setValue("Enemies", "_Health", core::Value(5));  // whatever the data might give it
    h.setAttribute("Total Health", core::Value(3));
    scripts::Design_19_19_GlobalCustomBlocks::_customBlock_setCurrHealth(3);
    wall->shout("_customEvent_death", nullptr);
    EXPECT_EQ(wall->getAnimation(), "Death");
    EXPECT_EQ(achievements->calls, (std::vector<std::string>{"set:Spike_Wall", "set:Perfect_Spike_Wall"}));
    EXPECT_EQ(soundsOf(kDeathSound), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shoot(wall)->recycled) << "shots are still used up";
        h.step(20);
    }
    EXPECT_EQ(health(wall), 9999);
    EXPECT_EQ(achievements->calls.size(), 2u);
    EXPECT_EQ(soundsOf(kDeathSound), 1);
}
