// The player hurt by what it touches: hearts by the toucher's actor type, the hit effect (sepia,
// sound, 1.5 s of protection with blinking), the deadly types, the super dash's immunity, the death
// and the return once the dead player has fallen out of view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "platform/audio/NullAudioDevice.h"
#include "tests/play/PlayerRoom.h"

using play::Blocks;
using play::GameHarness;
using plindex::Script;

namespace {

using ActorRef = std::shared_ptr<plindex::Actor>;

/// The pixels of the first frame of the player's animation, whatever frame it has come to.
std::vector<uint32_t> firstFramePixels(const ActorRef& p) {
    p->setCurrentFrame(0);
    return play::framePixels(p);
}

/// A contact with an actor of the type as the collision listener hands it on: "Collided Actor" set,
/// then the enemy contact.
ActorRef touch(const ActorRef& p, int type) {
    auto other = Script::createRecycledActor(Script::getActorType(type), 560, 60, Script::MIDDLE);
    EXPECT_TRUE(other) << "actor type " << type;
    play::setValue(p, "_CollidedActor", core::Value(other));
    play::say(p, "_customEvent_enemyCollision");
    return other;
}

bool recentlyHit(const ActorRef& p) {
    return play::value(p, "Recently Hit").toBool();
}

}  // namespace

// Every row of the damage table, first match by type; a type outside it takes nothing but still
// gets the hit effect. Each contact that hurts sets "Recently Hit" and plays the hit sound.
TEST(PlayerDamage, HeartsLostByTheTypeTouched) {
    const std::pair<int, int> rows[] = {
        {12, 1},  {124, 2}, {36, 2},  {94, 2},  {98, 2},  {100, 1}, {113, 1}, {40, 1},
        {117, 1}, {121, 1}, {119, 2}, {149, 2}, {134, 2}, {143, 1}, {145, 1}, {8, 0},
    };
    GameHarness h;
    auto p = play::playerInStartZone(h);
    ASSERT_TRUE(p);
    for (const auto& [type, hearts] : rows) {
        Blocks::currHealth = 10;
        play::setValue(p, "_RecentlyHit", core::Value(false));
        h.clearRecorders();
        auto other = touch(p, type);
        EXPECT_EQ(Blocks::currHealth, 10 - hearts) << "actor type " << type;
        EXPECT_TRUE(recentlyHit(p)) << "actor type " << type;
        EXPECT_EQ(play::soundIDs(h), std::vector<int>{71}) << "actor type " << type;
        if (other) Script::recycleActor(other);
    }
    EXPECT_NE(p->getAnimation(), "Death");
}

// A walker's touch through the physics: one heart, sepia, the hit sound; 1.5 s of protection in
// which the player shows alpha 0.5 and 0.8 by turns, 250 ms each, and another contact takes
// nothing; then the tint and the blink end.
TEST(PlayerDamage, AHitTintsBlinksAndProtectsForOneAndAHalfSeconds) {
    GameHarness h;
    auto p = play::playerInStartZone(h, 200);
    ASSERT_TRUE(p);
    Blocks::currHealth = 3;
    const auto plain = firstFramePixels(p);
    auto walker = Script::createRecycledActor(Script::getActorType(12), p->getX() + 8, p->getY() + 12, Script::MIDDLE);
    ASSERT_TRUE(walker);
    ASSERT_TRUE(h.stepUntil([&] { return recentlyHit(p); }, 10)) << "the walker's touch";
    Script::recycleActor(walker);
    const long hit = h.steps();
    EXPECT_EQ(Blocks::currHealth, 2);
    EXPECT_EQ(play::soundIDs(h), std::vector<int>{71});
    EXPECT_NE(firstFramePixels(p), plain) << "sepia";

    touch(p, 124);
    EXPECT_EQ(Blocks::currHealth, 2) << "protected";

    // Alpha by steps since the hit's step: 0.5 from the blink's start, 0.8 from 250 ms on, and so on.
    std::vector<double> alpha;
    while (h.steps() < hit + 160) {
        h.step();
        alpha.push_back(p->alpha);
    }
    const struct {
        long step;
        double alpha;
    } samples[] = {{1, 0.5}, {24, 0.5}, {26, 0.8}, {49, 0.8}, {52, 0.5}, {76, 0.8}, {102, 0.5}, {126, 0.8}, {155, 1}};
    for (const auto& s : samples) EXPECT_DOUBLE_EQ(alpha[size_t(s.step - 1)], s.alpha) << "step " << s.step;
    EXPECT_FALSE(recentlyHit(p));
    EXPECT_EQ(firstFramePixels(p), plain) << "the tint ends with the protection";
    touch(p, 12);
    EXPECT_EQ(Blocks::currHealth, 1) << "hurt again once the protection is over";
}

// The deadly types take 20 hearts on every contact, protection or not; a super dash is immune to
// every contact, a level-1 dash to none.
TEST(PlayerDamage, DeadlyTypesAndTheSuperDash) {
    struct Case {
        const char* label;
        int type;
        double health;
        bool protectedByHit;
        double dashLevel;  // with "Dashing" true when above 0
        double after;
    };
    const Case cases[] = {
        {"spikes at 20", 32, 20, false, 0, 0},
        {"spikes while protected", 32, 20, true, 0, 0},
        {"the second boss while protected", 115, 3, true, 0, -17},
        {"spikes in a super dash", 32, 3, false, 2, 3},
        {"a walker in a super dash", 12, 3, false, 2, 3},
        {"a walker in a dash", 12, 3, false, 1, 2},
        {"spikes in a dash", 32, 3, false, 1, -17},
    };
    for (const Case& c : cases) {
        GameHarness h;
        auto p = play::playerInStartZone(h);
        ASSERT_TRUE(p);
        Blocks::currHealth = c.health;
        h.setAttribute("Dash Level", core::Value(c.dashLevel));
        play::setValue(p, "_Dashing", core::Value(c.dashLevel > 0));
        play::setValue(p, "_RecentlyHit", core::Value(c.protectedByHit));
        touch(p, c.type);
        EXPECT_EQ(Blocks::currHealth, c.after) << c.label;
        EXPECT_EQ(p->getAnimation() == "Death", c.after <= 0) << c.label;
    }
}

// At 0 hearts the player dies: filters and alpha cleared, the "Death" animation, a hop of -45,
// every sound stopped, one death counted, the death sound alone. Contacts with the dead player
// neither hurt nor count another death.
TEST(PlayerDamage, TheDeathCountsOnce) {
    GameHarness h;
    auto p = play::playerInStartZone(h);
    ASSERT_TRUE(p);
    Blocks::currHealth = 1;
    Blocks::deaths = 4;
    h.audio().setRecording(true);
    touch(p, 12);
    EXPECT_EQ(p->getAnimation(), "Death");
    EXPECT_EQ(p->getXVelocity(), 0);
    EXPECT_EQ(p->getYVelocity(), -45);
    EXPECT_EQ(p->alpha, 1);
    EXPECT_EQ(Blocks::deaths, 5);
    ASSERT_EQ(play::soundIDs(h), (std::vector<int>{71, 84}));
    std::vector<std::string> events;
    for (const auto& r : h.audio().record())
        if (r.event == "play" || r.event == "stop") events.push_back(r.event);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "play") << "the hit sound";
    EXPECT_EQ(events[events.size() - 2], "stop") << "every sound stopped, the hit sound too";
    EXPECT_EQ(events.back(), "play") << "then the death sound";

    h.clearRecorders();
    for (const int type : {12, 32, 115}) touch(p, type);
    EXPECT_EQ(Blocks::deaths, 5) << "the first death counts once";
    EXPECT_TRUE(h.sounds().empty());
    EXPECT_EQ(p->getYVelocity(), -45) << "no second hop";
}

// The dead player takes no input and the view stays; once it has fallen below the view the game
// goes on from the last save through the second loading scene, or, with no save, from the start
// with full hearts. A location that is absent is no save.
TEST(PlayerDamage, TheDeadPlayerFallsOutOfViewAndTheGameGoesOn) {
    struct Case {
        const char* label;
        core::Value location;
        bool present;
        int scene;
    };
    const Case cases[] = {
        {"no save", core::Value(""), true, 23},
        {"a save", core::Value("Start Zone-416-368"), true, 22},
        {"no location at all", core::Value(), false, 23},
    };
    for (const Case& c : cases) {
        GameHarness h;
        auto p = play::playerInStartZone(h);
        ASSERT_TRUE(p);
        if (c.present)
            h.setAttribute("Save Location", c.location);
        else
            h.engine().gameAttributes->remove("Save Location");
        h.setAttribute("Total Health", core::Value(5));
        Blocks::startMusic = false;
        Blocks::currHealth = 1;
        touch(p, 12);
        ASSERT_EQ(p->getAnimation(), "Death") << c.label;
        const double viewTop = Script::getScreenY();
        h.pressControl("G Jump");
        h.step();
        EXPECT_NE(p->getYVelocity(), -30) << c.label << ": no jump";
        h.releaseControl("G Jump");
        ASSERT_TRUE(h.stepUntil([&] { return Script::isTransitioning(); }, 400))
            << c.label << ": never fell out of view";
        EXPECT_GT(p->getY(), viewTop + Script::getScreenHeight()) << c.label;
        EXPECT_EQ(Script::getScreenY(), viewTop) << c.label << ": the view stayed";
        EXPECT_TRUE(Blocks::startMusic) << c.label;
        if (c.scene == 23) {
            EXPECT_EQ(Blocks::currHealth, 5) << c.label << ": full hearts";
        }
        ASSERT_TRUE(h.stepUntil([&] { return h.sceneID() == c.scene && h.actorOfType(play::kPlayerType) != p; }, 300))
            << c.label << ": in scene " << h.sceneID();
    }
}
