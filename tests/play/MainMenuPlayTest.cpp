// The main menu played with keys: the selection it opens on, moving the border, New Game and
// Continue, the volume read-out and the volume keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/menus/SceneEvents_21.h"
#include "tests/play/GameHarness.h"
#include "tests/play/Playthrough.h"
#include "tests/play/SavedGame.h"

using core::Value;
using play::GameHarness;
using Globals = scripts::Design_19_19_GlobalCustomBlocks;
using Menu = scripts::SceneEvents_21;

namespace {

/// Starts the game and waits for the main menu that the loading scene opens.
void startAtMenu(GameHarness& h) {
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
}

/// Presses a control's key for one step and lets it go.
void tapControl(GameHarness& h, const std::string& control) {
    h.pressControl(control);
    h.step();
    h.releaseControl(control);
    h.step();
}

}  // namespace

TEST(MainMenu, WithoutASaveOpensOnNewGameAndContinueDoesNothing) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startAtMenu(h));
    EXPECT_EQ(play::selectedMenuButton(h), Menu::NEW_GAME);
    tapControl(h, "Up");
    EXPECT_EQ(play::selectedMenuButton(h), Menu::NEW_GAME) << "nothing is above New Game";
    tapControl(h, "Down");
    EXPECT_EQ(play::selectedMenuButton(h), Menu::CONTINUE);
    tapControl(h, "Enter");
    h.step(150);
    EXPECT_TRUE(h.inScene(21)) << "there is no game to continue";
    EXPECT_FALSE(h.saveSlot());
}

// The buttons stand in a column 30 pixels apart under the heading; the border walks them in order
// and stops at either end.
TEST(MainMenu, TheBorderWalksTheButtonsTopToBottom) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startAtMenu(h));
    const double top = h.actorOfType(Menu::NEW_GAME)->getY();
    const int order[] = {Menu::NEW_GAME, Menu::CONTINUE, Menu::CONTROLS, Menu::VOLUME, Menu::EXIT_GAME};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(h.actorOfType(order[i])->getY(), top + 30 * i);
        EXPECT_EQ(h.actorOfType(order[i])->getX(), h.actorOfType(Menu::NEW_GAME)->getX());
    }
    for (int i = 1; i < 5; ++i) {
        tapControl(h, i % 2 ? "Down" : "S");
        EXPECT_EQ(play::selectedMenuButton(h), order[i]);
    }
    tapControl(h, "Down");
    EXPECT_EQ(play::selectedMenuButton(h), Menu::EXIT_GAME);
    for (int i = 3; i >= 0; --i) {
        tapControl(h, i % 2 ? "Up" : "W");
        EXPECT_EQ(play::selectedMenuButton(h), order[i]);
    }
}

TEST(MainMenu, NewGameSavesTheCountsThenResetsAndStartsTheFirstRoom) {
    GameHarness h;
    auto health = core::StrMap::make();
    health->set("Extra Heart 1", Value(1));
    health->set("Second Tower", Value(1));
    play::writeSave({{"Time", Value(50000)},
                     {"Deaths", Value(3)},
                     {"Total Health", Value(5)},
                     {"Double Jump", Value(true)},
                     {"Bosses Killed", Value(2)},
                     {"Health Map", Value(health)},
                     {"Save Location", Value("Jump Power-160-480")}});
    ASSERT_NO_FATAL_FAILURE(startAtMenu(h));
    Globals::gameTime = 20000;
    Globals::deaths = 9;
    tapControl(h, "Up");
    ASSERT_EQ(play::selectedMenuButton(h), Menu::NEW_GAME);
    tapControl(h, "Enter");

    // Saved before the reset: the larger counts and the old progress.
    const auto slot = h.saveSlot();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->get("Time"), Value(50000.0));
    EXPECT_EQ(slot->get("Deaths"), Value(9.0));
    EXPECT_EQ(slot->get("Save Location"), Value("Jump Power-160-480"));
    EXPECT_EQ(slot->get("Total Health"), Value(5));

    EXPECT_EQ(h.attribute("Total Health"), Value(3));
    EXPECT_EQ(h.attribute("Double Jump"), Value(false));
    EXPECT_EQ(h.attribute("Bosses Killed"), Value(0));
    EXPECT_EQ(h.attribute("Save Location"), Value(""));
    const auto map = h.attribute("Health Map").as<core::StrMap>();
    ASSERT_TRUE(map);
    for (const std::string& key : map->map.keys()) EXPECT_EQ(map->get(key), Value(0)) << key;
    EXPECT_EQ(Globals::gameTime, 0);
    EXPECT_EQ(Globals::deaths, 0);
    EXPECT_EQ(Globals::currHealth, 3);
    EXPECT_TRUE(Globals::startMusic);
    ASSERT_TRUE(h.stepUntil([&] { return h.sceneID() == 23 && h.actorOfType(1); }, 300))
        << "the first room starts the player";
    EXPECT_EQ(h.actorOfType(1)->getX(), 120);
    EXPECT_NEAR(h.actorOfType(1)->getY(), 360, 1) << "where a new game starts, before the fall to the floor";
}

// Continue stores play time and deaths, saves and goes to the saved room after a one-second
// fade; select also comes through "G Shoot 2". A room that no scene has sends it to the first
// room, logged.
TEST(MainMenu, ContinueResumesTheSavedRoom) {
    struct Case {
        const char* location;
        int room;
        const char* selectControl;
    };
    const Case cases[] = {
        {"Jump Power-160-480", 26, "Enter"},
        {"Boss 2 Save-100-200", 36, "G Shoot 2"},
        {"Nowhere-1-2", 23, "Space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        GameHarness h;
        play::writeSave({{"Save Location", Value(c.location)}, {"Total Health", Value(4)}, {"Time", Value(700)}});
        ASSERT_NO_FATAL_FAILURE(startAtMenu(h));
        EXPECT_EQ(play::selectedMenuButton(h), Menu::CONTINUE);
        Globals::gameTime = 1234;
        Globals::deaths = 6;
        Globals::currHealth = 1;
        tapControl(h, c.selectControl);
        EXPECT_EQ(h.saveSlot()->get("Time"), Value(1234.0));
        EXPECT_EQ(h.saveSlot()->get("Deaths"), Value(6.0));
        EXPECT_EQ(Globals::currHealth, 4);
        EXPECT_TRUE(Globals::startMusic);
        h.step(80);
        EXPECT_EQ(h.sceneID(), 21) << "the fade out lasts a second";
        EXPECT_TRUE(h.stepUntil([&] { return h.sceneID() == c.room; }, 300));
        EXPECT_EQ(play::logged(h, "The saved game names no scene \"Nowhere\""), c.room == 23);
    }
}

// The read-out stands beside the Volume button exactly while it is selected; held Left and Right
// move "Volume" by one a step within 0 to 100, and only while the read-out is shown.
TEST(MainMenu, TheVolumeMovesOnlyWhileItsReadOutIsShown) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startAtMenu(h));
    h.setAttribute("Volume", Value(95));
    tapControl(h, "Down");
    tapControl(h, "Down");
    ASSERT_EQ(play::selectedMenuButton(h), Menu::CONTROLS);
    h.holdControl("Left", 5);
    h.step();
    EXPECT_EQ(h.attribute("Volume"), Value(95)) << "no read-out, no change";
    EXPECT_FALSE(h.actorOfType(Menu::VOLUME_READOUT));

    tapControl(h, "Down");
    ASSERT_EQ(play::selectedMenuButton(h), Menu::VOLUME);
    const auto readout = h.actorOfType(Menu::VOLUME_READOUT);
    ASSERT_TRUE(readout);
    const auto button = h.actorOfType(Menu::VOLUME);
    EXPECT_EQ(readout->getX(), button->getX() + 210);
    EXPECT_EQ(readout->getY(), button->getY() + 5);

    h.holdControl("Right", 10);
    h.step();
    EXPECT_EQ(h.attribute("Volume"), Value(100.0));
    h.holdControl("Left", 30);
    h.step();
    EXPECT_EQ(h.attribute("Volume"), Value(70.0));
    h.setAttribute("Volume", Value(2));
    h.holdControl("A", 5);
    h.step();
    EXPECT_EQ(h.attribute("Volume"), Value(0.0));

    tapControl(h, "Down");
    EXPECT_EQ(play::selectedMenuButton(h), Menu::EXIT_GAME);
    EXPECT_FALSE(h.actorOfType(Menu::VOLUME_READOUT)) << "leaving Volume removes the read-out";
    tapControl(h, "Up");
    EXPECT_TRUE(h.actorOfType(Menu::VOLUME_READOUT));
    tapControl(h, "Up");
    EXPECT_FALSE(h.actorOfType(Menu::VOLUME_READOUT));
}

// The menu's actors are fields of its sheet that a script may empty by name; the keys then pass
// over what is gone instead of reaching through it.
TEST(MainMenu, ActorsEmptiedByNameArePassedOver) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startAtMenu(h));
    const auto sheet = h.engine().behaviors->find("SceneEvents_21");
    ASSERT_TRUE(sheet && std::dynamic_pointer_cast<Menu>(sheet->script));
    Menu& menu = static_cast<Menu&>(*sheet->script);
    const auto newGame = menu._NewGameButton, controls = menu._ControlsButton;

    tapControl(h, "Down");
    core::Registry::set(menu, "_ButtonBorder", Value(3));
    core::Registry::set(menu, "_NewGameButton", Value());
    EXPECT_FALSE(menu._ButtonBorder) << "a value that is no actor stores as none";
    tapControl(h, "Down");
    EXPECT_EQ(menu._SelectedButton, controls) << "the selection moves without its border";
    tapControl(h, "Up");
    tapControl(h, "Up");
    EXPECT_FALSE(menu._SelectedButton) << "moved onto the emptied New Game";
    core::Registry::set(menu, "_SelectedButton", Value(controls));
    tapControl(h, "Enter");
    EXPECT_FALSE(h.actorOfType(Menu::CONTROLS_PANEL)) << "the panel stands under New Game, which is gone";

    core::Registry::set(menu, "_NewGameButton", Value(newGame));
    tapControl(h, "Enter");
    ASSERT_TRUE(h.actorOfType(Menu::CONTROLS_PANEL));
    core::Registry::set(menu, "_ControlsBorder", Value());
    tapControl(h, "Down");
    EXPECT_EQ(menu._ControlOption, 2) << "the row moves without its marker";
}

// The heading, the border and the volume read-out stand on the front layer, the five buttons on
// the middle one.
TEST(MainMenu, EachMenuActorStandsOnTheLayerOfItsRole) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startAtMenu(h));
    tapControl(h, "Down");
    tapControl(h, "Down");
    tapControl(h, "Down");
    ASSERT_TRUE(h.actorOfType(Menu::VOLUME_READOUT));
    plindex::Engine& e = h.engine();
    for (const int type : {Menu::HEADING, Menu::BORDER, Menu::VOLUME_READOUT}) {
        ASSERT_TRUE(h.actorOfType(type)) << type;
        EXPECT_EQ(h.actorOfType(type)->layerID, e.getTopLayer()) << "actor type " << type;
    }
    for (const int type : {Menu::NEW_GAME, Menu::CONTINUE, Menu::CONTROLS, Menu::VOLUME, Menu::EXIT_GAME})
        EXPECT_EQ(h.actorOfType(type)->layerID, e.getMiddleLayer()) << "actor type " << type;
}

// The title screen's player walks the menu's floor, ignoring the controls, and turns back at each
// post at the sides of the view; no room logic runs on the menu.
TEST(MainMenu, TheTitleScreenPlayerWalksBetweenThePostsAndIgnoresTheControls) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startAtMenu(h));
    ASSERT_EQ(h.actorsOfType(1).size(), 1u) << "one player on the menu";
    const auto player = h.actorOfType(1);
    EXPECT_FALSE(h.engine().behaviors->hasBehavior("Game Functions"));
    h.step(20);
    const double floorY = player->getY();
    double left = player->getScreenX(), right = left;
    int turns = 0;
    double lastVelocity = player->getXVelocity();
    EXPECT_EQ(lastVelocity, 15) << "walks right first";
    h.holdControl("Left", 1200);
    h.holdControl("G Jump", 1200);
    for (int i = 0; i < 1200; ++i) {
        h.step();
        left = std::min(left, player->getScreenX());
        right = std::max(right, player->getScreenX() + player->getWidth());
        EXPECT_NEAR(player->getY(), floorY, 1) << "stays on the floor, step " << i;
        const double v = player->getXVelocity();
        if (std::abs(v) < 1) continue;  // the step it meets a post
        if ((v > 0) != (lastVelocity > 0)) ++turns;
        lastVelocity = v;
    }
    EXPECT_GE(turns, 3) << "back and forth";
    EXPECT_GE(left, 0) << "the view's left side";
    EXPECT_LE(right, plindex::Engine::screenWidth) << "the view's right side";
    EXPECT_GT(right - left, 400) << "across the view";
    EXPECT_TRUE(h.actorsOfType(14).empty()) << "no hearts: no room's start ran";
    EXPECT_TRUE(h.inScene(21));
    EXPECT_EQ(play::selectedMenuButton(h), Menu::NEW_GAME) << "Left moves nothing on the menu";
}
