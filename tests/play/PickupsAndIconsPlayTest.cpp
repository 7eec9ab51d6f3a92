// The small sheets of pickups, heart icons and the main menu's buttons, played: a pickup the
// player already owns is gone as it is made, heart icons show full or empty hearts, the Continue
// button is darkened with no game in progress, the mute button mutes and unmutes, and the volume
// read-out draws "Volume" centred on its top edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Font.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/Actor.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Script;

namespace {

core::Ref<plindex::Actor> make(int type, double x, double y) {
    Script::createRecycledActor(Script::getActorType(type), x, y, Script::FRONT);
    return Script::getLastCreatedActor();
}

}  // namespace

// Each pickup decides once, as it is made: gone when the player owns what it gives; a missing
// value, or one of another type, leaves it.
TEST(PickupsPlay, APickupThePlayerOwnsIsGoneAsItIsMade) {
    struct Case {
        core::Value jumpHeight, dashLevel, doubleJump;
        bool gone21, gone38, gone42, gone44;
    };
    const Case cases[] = {
        {core::Value(2), core::Value(1), core::Value(false), false, true, false, false},
        {core::Value(3), core::Value(2), core::Value(true), true, true, true, true},
        {core::Value("3"), core::Value("2"), core::Value(1), false, false, false, false},
        {core::Value(), core::Value(), core::Value(), false, false, false, false},
    };
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(23));
    for (const Case& c : cases) {
        SCOPED_TRACE("Jump Height " + c.jumpHeight.toText() + ", Dash Level " + c.dashLevel.toText() +
                     ", Double Jump " + c.doubleJump.toText());
        h.setAttribute("Jump Height", c.jumpHeight);
        h.setAttribute("Dash Level", c.dashLevel);
        h.setAttribute("Double Jump", c.doubleJump);
        EXPECT_EQ(make(21, 100, 100)->isRecycled(), c.gone21) << "higher jump";
        EXPECT_EQ(make(38, 140, 100)->isRecycled(), c.gone38) << "dash";
        EXPECT_EQ(make(42, 180, 100)->isRecycled(), c.gone42) << "double jump";
        EXPECT_EQ(make(44, 220, 100)->isRecycled(), c.gone44) << "super dash";
    }
}

// The extra heart goes in the room whose heart was taken, stays in the other, and stays
// anywhere without a "Health Map".
TEST(PickupsPlay, AnExtraHeartIsGoneWhereItWasTaken) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    auto taken = core::StrMap::make();
    taken->set("Extra Heart 1", core::Value(1));
    taken->set("Extra Heart 2", core::Value(0));
    h.setAttribute("Health Map", core::Value(taken));
    ASSERT_TRUE(h.enterScene(32));
    EXPECT_TRUE(h.actorsOfType(34).empty()) << "the room's own heart is gone too";
    EXPECT_TRUE(make(34, 100, 100)->isRecycled());
    ASSERT_TRUE(h.enterScene(42));
    EXPECT_FALSE(make(34, 100, 100)->isRecycled());
    h.engine().gameAttributes->remove("Health Map");
    ASSERT_TRUE(h.enterScene(32));
    EXPECT_FALSE(make(34, 100, 100)->isRecycled());
}

// With two hearts of three the icons numbered 1 and 2 are full and 3 is empty; during a scene
// transition they keep the picture they have.
TEST(PickupsPlay, HeartIconsShowFullAndEmptyHearts) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    h.setAttribute("Total Health", core::Value(3));
    ASSERT_TRUE(h.enterScene(23));
    scripts::Design_19_19_GlobalCustomBlocks::currHealth = 2;
    h.step();
    auto pictures = [&] {
        std::string out;
        for (const auto& icon : h.actorsOfType(14))
            out += icon->getActorValue("Number").toText() + icon->getAnimation() + " ";
        return out;
    };
    EXPECT_EQ(pictures(), "1Filled 2Filled 3Empty ");
    EXPECT_TRUE(h.actorOfType(14)->isAnchoredToScreen());

    Script::switchScene(62, Script::createFadeOut(1), Script::createFadeIn(1));
    scripts::Design_19_19_GlobalCustomBlocks::currHealth = 3;
    h.step(5);
    EXPECT_EQ(pictures(), "1Filled 2Filled 3Empty ");
    scripts::Design_19_19_GlobalCustomBlocks::currHealth = 0;
    ASSERT_TRUE(h.waitForScene(62));
    h.step();
    EXPECT_EQ(pictures(), "1Empty 2Empty 3Empty ");
}

// The Continue button is darkened when "Save Location" is empty, and only then: after a save, or
// with no "Save Location" at all (its text is "null"), it is shown as it is.
TEST(MenuButtonsPlay, ContinueIsDarkenedWithNoGameInProgress) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(21));
    h.setAttribute("Save Location", core::Value(""));
    EXPECT_TRUE(make(62, 100, 100)->animsBackedUp) << "a filter applied";
    h.setAttribute("Save Location", core::Value("Start Zone-120-360"));
    EXPECT_FALSE(make(62, 100, 150)->animsBackedUp);
    h.engine().gameAttributes->remove("Save Location");
    EXPECT_FALSE(make(62, 100, 200)->animsBackedUp);
}

// The menu as a new player finds it has the mute button in the screen's top-left corner. Two clicks
// on it mute and then unmute every sound, its speaker showing which; unmuting gives back the level
// "Volume" sets.
TEST(MenuButtonsPlay, TheMenusMuteButtonMutesAndUnmutes) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
    const auto buttons = h.actorsOfType(68);
    ASSERT_EQ(buttons.size(), 1u) << "the menu's own mute button";
    const auto button = buttons[0];
    ASSERT_TRUE(button->isAnchoredToScreen());
    EXPECT_LT(button->getScreenX(), 10);
    EXPECT_LT(button->getScreenY(), 10);
    EXPECT_EQ(button->getAnimation(), "Sound On");
    h.setAttribute("Volume", core::Value(40));
    Script::setVolumeForAllSounds(0.4);
    const double x = button->getScreenX() + button->getWidth() / 2, y = button->getScreenY() + button->getHeight() / 2;
    h.mouseMove(x, y);
    h.step();
    h.click(x, y);
    h.step();
    EXPECT_EQ(h.attribute("Mute"), core::Value(true));
    EXPECT_EQ(plindex::SoundChannel::masterVolume, 0);
    EXPECT_EQ(button->getAnimation(), "Sound Off");
    h.step(3);
    EXPECT_EQ(h.attribute("Mute"), core::Value(true)) << "one toggle per press";
    h.click(x, y);
    h.step();
    EXPECT_EQ(h.attribute("Mute"), core::Value(false));
    EXPECT_DOUBLE_EQ(plindex::SoundChannel::masterVolume, 0.4);
    EXPECT_EQ(button->getAnimation(), "Sound On");
    h.mouseMove(x + 200, y);
    h.step();
    h.click(x + 200, y);
    h.step();
    EXPECT_EQ(h.attribute("Mute"), core::Value(false)) << "a click beside it does nothing";
}

// A click counts where it happens, even when the pointer arrives with the press (a tap, or a
// quick move and click within one step): onto the button it toggles, off it it does not.
TEST(MenuButtonsPlay, AClickArrivingWithItsOwnMoveHitsWhatIsUnderIt) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
    const auto button = h.actorOfType(68);
    ASSERT_TRUE(button);
    const double onX = button->getScreenX() + button->getWidth() / 2, onY = button->getScreenY() + button->getHeight() / 2;
    const double offX = onX + 200, offY = onY;
    struct Case {
        const char* what;
        double restX, restY, clickX, clickY;
        bool toggles;
    };
    const Case cases[] = {
        {"resting beside it, pressed on it", offX, offY, onX, onY, true},
        {"resting on it, pressed beside it", onX, onY, offX, offY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const core::Value before = h.attribute("Mute");
        h.mouseMove(c.restX, c.restY);
        h.step(2);
        h.mouseDown(c.clickX, c.clickY);  // no move first: the press brings its own position
        h.step();
        h.mouseUp(c.clickX, c.clickY);
        h.step();
        EXPECT_EQ(!(h.attribute("Mute") == before), c.toggles) << "Mute " << before.toText() << " before";
    }
}

// Muted on the menu, the game stays silent through the rooms' starts and their music; unmuted
// again, the rooms and the button both play at "Volume".
TEST(MenuButtonsPlay, MutedTheRoomsStaySilentAndUnmutedTheyPlayAtVolume) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
    h.setAttribute("Save Location", core::Value(""));
    h.setAttribute("Volume", core::Value(60));
    // A click on the menu's mute button, which is there again whenever the menu is.
    auto toggle = [&h] {
        const auto buttons = h.actorsOfType(68);
        ASSERT_EQ(buttons.size(), 1u);
        const double x = buttons[0]->getScreenX() + buttons[0]->getWidth() / 2;
        const double y = buttons[0]->getScreenY() + buttons[0]->getHeight() / 2;
        h.mouseMove(x, y);
        h.step();
        h.click(x, y);
        h.step();
    };
    ASSERT_NO_FATAL_FAILURE(toggle());
    ASSERT_EQ(h.attribute("Mute"), core::Value(true));
    for (const int room : {23, 24}) {
        SCOPED_TRACE(room);
        scripts::Design_19_19_GlobalCustomBlocks::startMusic = true;
        h.clearRecorders();
        ASSERT_TRUE(h.enterScene(room));
        EXPECT_EQ(plindex::SoundChannel::masterVolume, 0) << "muted, the room's start keeps every channel silent";
        EXPECT_TRUE(std::any_of(h.sounds().begin(), h.sounds().end(), [](const play::PlayedSound& s) { return s.loop; }))
            << "the music runs on, unheard";
    }
    ASSERT_TRUE(h.enterScene(21));
    ASSERT_NO_FATAL_FAILURE(toggle());
    ASSERT_EQ(h.attribute("Mute"), core::Value(false));
    EXPECT_DOUBLE_EQ(plindex::SoundChannel::masterVolume, 0.6);
    ASSERT_TRUE(h.enterScene(23));
    EXPECT_DOUBLE_EQ(plindex::SoundChannel::masterVolume, 0.6);
}

// The volume read-out draws the text of "Volume" in font 161 on its top edge (y 0), centred
// across the actor, and follows "Volume" frame by frame.
TEST(MenuButtonsPlay, TheVolumeReadOutDrawsVolumeOnItsTopEdgeCentred) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(21));
    const auto readOut = make(166, 200, 100);
    const core::Ref<plindex::Font> font = Script::getFont(161);
    ASSERT_TRUE(font && font->font);
    for (const int volume : {100, 42, 5, 0}) {
        SCOPED_TRACE(volume);
        h.setAttribute("Volume", core::Value(volume));
        h.clearRecorders();
        h.step(2);
        const auto drawn = h.lastFrameStrings();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].text, std::to_string(volume));
        EXPECT_EQ(drawn[0].fontID, 161);
        const double width = font->font->getTextWidth(drawn[0].text, font->letterSpacing, font->fontScale) /
                             plindex::Engine::SCALE;
        EXPECT_EQ(drawn[0].x, std::floor((readOut->getWidth() - width) / 2 + 0.5));
        EXPECT_NEAR(drawn[0].x * 2 + width, readOut->getWidth(), 1) << "centred across";
        EXPECT_EQ(drawn[0].y, 0) << "on the top edge";
    }
}
