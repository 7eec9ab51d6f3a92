// The player at save points and power-ups: the prompt over a save point, saving with its location
// text and the slot on disk, "Game Saved", the power-ups' changes, texts and achievements, and the
// two texts on screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Font.h"
#include "platform/store/SharedObject.h"
#include "tests/play/PlayerRoom.h"
#include "tests/play/RecordedAchievements.h"

using play::Blocks;
using play::GameHarness;
using play::RecordedAchievements;
using plindex::Script;

namespace {

using ActorRef = std::shared_ptr<plindex::Actor>;

constexpr int kSavePointType = 23, kPromptType = 28;
constexpr int kMenuUpKey = 112;

/// The player standing in the room's save point, its prompt up.
ActorRef playerAtSavePoint(GameHarness& h, ActorRef& savePoint) {
    auto p = play::playerInStartZone(h, 120, 380, 2);
    savePoint = h.actorOfType(kSavePointType);
    if (!p || !savePoint) {
        ADD_FAILURE() << "no player or no save point";
        return nullptr;
    }
    p->setX(savePoint->getX(), true);
    p->setY(savePoint->getY(), true);
    h.step(60);
    h.clearRecorders();
    return p;
}

double textWidth(int fontID, const std::string& text) {
    const auto font = Script::getFont(fontID);
    return font && font->font ? font->font->getTextWidth(text) / plindex::Engine::SCALE : 0;
}

/// The texts the last frame drew in a font.
std::vector<play::DrawnString> drawnIn(const GameHarness& h, int fontID) {
    std::vector<play::DrawnString> out;
    for (const auto& s : h.lastFrameStrings())
        if (s.fontID == fontID) out.push_back(s);
    return out;
}

/// Whether the next step's frame draws the text (the recorders are cleared first).
bool drawsNext(GameHarness& h, const std::string& text) {
    h.clearRecorders();
    h.step();
    for (const auto& s : h.strings())
        if (s.text == text) return true;
    return false;
}

}  // namespace

// Standing in a save point shows one prompt over it. A jump press saves instead of jumping: the
// location text of the scene and the player's whole-pixel position, full hearts, the play time and
// deaths, all in the slot on disk, the power-up sound and "Game Saved" over the save point; the
// prompt goes. For 2 s the next press does nothing; after them the prompt is back and "Menu Up"
// saves as well.
TEST(SavePoint, AJumpPressInASavePointSaves) {
    GameHarness h;
    ActorRef savePoint;
    auto p = playerAtSavePoint(h, savePoint);
    ASSERT_TRUE(p);
    auto prompts = h.actorsOfType(kPromptType);
    ASSERT_EQ(prompts.size(), 1u) << "one prompt, however long the player stands there";
    EXPECT_EQ(prompts[0]->getX(), savePoint->getX() + 10);
    // It bobs between its place and 15 pixels above it.
    EXPECT_LE(prompts[0]->getY(), savePoint->getY() - 22);
    EXPECT_GE(prompts[0]->getY(), savePoint->getY() - 22 - 15);

    h.setAttribute("Total Health", core::Value(4));
    Blocks::currHealth = 1;
    Blocks::deaths = 3;
    const double timeBefore = Blocks::gameTime;
    h.pressControl("G Jump");
    h.step();
    h.releaseControl("G Jump");
    const std::string location = "Start Zone-" + std::to_string(int(p->getX())) + "-" + std::to_string(int(p->getY()));
    EXPECT_EQ(h.attribute("Save Location").toText(), location);
    EXPECT_EQ(p->getYVelocity(), 0) << "no jump";
    EXPECT_EQ(Blocks::currHealth, 4);
    EXPECT_GE(h.attribute("Time").toFloat(), timeBefore);
    EXPECT_LE(h.attribute("Time").toFloat(), Blocks::gameTime);
    EXPECT_EQ(h.attribute("Deaths").toFloat(), 3);
    const auto slot = h.saveSlot();
    ASSERT_TRUE(slot) << "the slot is written";
    EXPECT_EQ(slot->get("Save Location").toText(), location);
    EXPECT_EQ(slot->get("Deaths").toFloat(), 3);
    EXPECT_EQ(play::soundIDs(h), std::vector<int>{72});

    h.step();
    EXPECT_TRUE(h.actorsOfType(kPromptType).empty()) << "the prompt goes with the save";
    const auto saved = drawnIn(h, 30);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].text, "Game Saved");
    EXPECT_NEAR(saved[0].x, savePoint->getScreenX() + (savePoint->getWidth() - textWidth(30, "Game Saved")) * 0.5,
                1e-6);
    EXPECT_NEAR(saved[0].y, savePoint->getScreenY() - 30, 1e-6);

    h.step(100);
    h.clearRecorders();
    play::tap(h, "G Jump");
    EXPECT_TRUE(h.sounds().empty()) << "within 2 s of a save";
    EXPECT_EQ(p->getYVelocity(), 0) << "and no jump either";
    EXPECT_TRUE(drawsNext(h, "Game Saved"));

    h.step(100);
    EXPECT_FALSE(drawsNext(h, "Game Saved"));
    EXPECT_EQ(h.actorsOfType(kPromptType).size(), 1u) << "the prompt is back";
    h.clearRecorders();
    h.hold(kMenuUpKey, 1);
    EXPECT_EQ(play::soundIDs(h), std::vector<int>{72}) << "Menu Up saves too";
}

// The location text joins the scene's name and the whole-pixel position with "-".
TEST(SavePoint, TheLocationTextIsTheSceneAndThePosition) {
    GameHarness h;
    auto p = play::playerInStartZone(h);
    ASSERT_TRUE(p);
    p->setIgnoreGravity(true);
    p->setYVelocity(0);
    p->setX(120, true);
    p->setY(360, true);
    play::say(p, "_customEvent_saveGame");
    EXPECT_EQ(h.attribute("Save Location").toText(), "Start Zone-120-360");
    ASSERT_TRUE(h.saveSlot());
    EXPECT_EQ(h.saveSlot()->get("Save Location").toText(), "Start Zone-120-360");
}

// A save whose slot is not written shows no "Game Saved".
TEST(SavePoint, AFailedSaveShowsNoGameSaved) {
    GameHarness h;
    ActorRef savePoint;
    auto p = playerAtSavePoint(h, savePoint);
    ASSERT_TRUE(p);
    struct Restore {
        ~Restore() { platform::SharedObject::setMaxFileSize(0); }
    } restore;
    platform::SharedObject::setMaxFileSize(16);  // no slot fits
    play::tap(h, "G Jump");
    h.step(3);
    EXPECT_FALSE(h.saveSlot()) << "nothing written";
    EXPECT_TRUE(play::value(p, "Recently Saved").toBool());
    EXPECT_FALSE(drawsNext(h, "Game Saved"));
}

// Each power-up: its game attribute, its text (centred near the top in font 57 for 3 s) and its
// achievement; the item goes and the power-up sound plays. The extra heart fills the hearts, marks
// the room's heart as taken, and gives "Full_Life" only when it makes seven.
TEST(Powerups, EachPowerupChangesItsAttributeShowsItsTextAndSetsItsAchievement) {
    struct Case {
        int type;
        const char* attribute;
        core::Value before, after;
        std::string text;
        const char* achievement;
    };
    const Case cases[] = {
        {21, "Jump Height", core::Value(2), core::Value(3), "Now you can jump higher!", "Jump_Higher"},
        {34, "Total Health", core::Value(3), core::Value(4), "You got another life heart!", nullptr},
        {34, "Total Health", core::Value(6), core::Value(7), "You got another life heart!", "Full_Life"},
        {38, "Dash Level", core::Value(0), core::Value(1), "Dash by pressing SHIFT!", "Dash"},  // "G Dash": Shift
        {42, "Double Jump", core::Value(false), core::Value(true), "You can now double jump!", "Double_Jump"},
        {44, "Dash Level", core::Value(1), core::Value(2), "Dash now makes you invulnerable!", "Super_Dash"},
        {147, "Rapid Fire", core::Value(false), core::Value(true), "Hold down shoot to rapid fire!", "Rapid_Fire"},
    };
    GameHarness h;
    RecordedAchievements achievements;
    auto p = play::playerInStartZone(h, 200);
    ASSERT_TRUE(p);
    for (const Case& c : cases) {
        const std::string label = "type " + std::to_string(c.type) + ", " + c.attribute + " " + c.before.toText();
        h.setAttribute(c.attribute, c.before);
        // A room whose heart is taken has its heart item remove itself.
        h.attribute("Health Map").map()->set("Start Zone", core::Value(0));
        achievements.service->calls.clear();
        h.clearRecorders();
        auto item = Script::createRecycledActor(Script::getActorType(c.type), p->getX(), p->getY() + 4, Script::MIDDLE);
        ASSERT_TRUE(item) << label;
        ASSERT_TRUE(h.stepUntil([&] { return !item->isAlive(); }, 10)) << label << ": never taken";
        EXPECT_EQ(h.attribute(c.attribute).toText(), c.after.toText()) << label;
        EXPECT_EQ(play::value(p, "Powerup Text").toText(), c.text) << label;
        EXPECT_EQ(achievements.service->calls,
                  c.achievement ? std::vector<std::string>{std::string("set:") + c.achievement}
                                : std::vector<std::string>{})
            << label;
        EXPECT_EQ(play::soundIDs(h), std::vector<int>{72}) << label;
        if (c.type == 34) {
            EXPECT_EQ(Blocks::currHealth, c.after.toFloat()) << label;
            EXPECT_EQ(h.attribute("Health Map").map()->get("Start Zone").toFloat(), 1) << label;
        }
        h.step();
        const auto shown = drawnIn(h, 57);
        ASSERT_EQ(shown.size(), 1u) << label;
        EXPECT_EQ(shown[0].text, c.text) << label;
        EXPECT_NEAR(shown[0].x, (Script::getScreenWidth() - textWidth(57, c.text)) * 0.5, 1e-6) << label;
        EXPECT_EQ(shown[0].y, 60) << label;
        h.step(298);
        EXPECT_EQ(play::value(p, "Powerup Text").toText(), c.text) << label;
        h.step(2);
        EXPECT_EQ(play::value(p, "Powerup Text").toText(), "") << label << ": gone after 3 s";
    }
}

// Two pickups 2 s apart: the first one's task clears the second's text after 1 s. A group-7 item
// of a type outside the table goes with the sound but changes nothing and shows no text. "Game
// Saved" and a power-up text show together.
TEST(Powerups, TextsOnScreenAndItemsOutsideTheTable) {
    GameHarness h;
    RecordedAchievements achievements;
    ActorRef savePoint;
    auto p = playerAtSavePoint(h, savePoint);
    ASSERT_TRUE(p);
    auto pickUp = [&](int type) {
        auto item = Script::createRecycledActor(Script::getActorType(type), p->getX(), p->getY() + 4, Script::MIDDLE);
        EXPECT_TRUE(item);
        if (type == kSavePointType) {
            item->groupID = 7;  // seen as a power-up of a type outside the table
        }
        EXPECT_TRUE(h.stepUntil([&] { return !item->isAlive(); }, 10)) << "type " << type << " never taken";
    };
    play::tap(h, "G Jump");  // saved
    pickUp(21);
    h.clearRecorders();
    h.step();
    EXPECT_EQ(drawnIn(h, 30).size(), 1u) << "Game Saved";
    EXPECT_EQ(drawnIn(h, 57).size(), 1u) << "and the power-up's text";

    h.step(200);
    pickUp(147);
    EXPECT_EQ(play::value(p, "Powerup Text").toText(), "Hold down shoot to rapid fire!");
    h.step(110);
    EXPECT_EQ(play::value(p, "Powerup Text").toText(), "") << "cleared by the first pickup's task";

    h.clearRecorders();
    achievements.service->calls.clear();
    const double jump = h.attribute("Jump Height").toFloat();
    pickUp(kSavePointType);
    EXPECT_EQ(play::soundIDs(h), std::vector<int>{72});
    EXPECT_EQ(play::value(p, "Powerup Text").toText(), "");
    EXPECT_TRUE(achievements.service->calls.empty());
    EXPECT_EQ(h.attribute("Jump Height").toFloat(), jump);
}
