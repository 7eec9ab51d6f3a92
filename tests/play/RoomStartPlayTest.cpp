// What "Game Functions" does when a room starts and while it is played: the sound volume, the
// black strip along the right edge, the music, the hearts and their row of icons, the game clock,
// Escape (save and back to the main menu) and the developer keys said by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Script;
using Values = scripts::Design_19_19_GlobalCustomBlocks;

namespace {

constexpr int kStartingPlayer = 1;
constexpr int kHeart = 14;

/// The game in a room with its player, the room's start done.
void startGameIn(GameHarness& h, int sceneID) {
    ASSERT_NO_FATAL_FAILURE(h.start());
    h.setAttribute("Save Location", core::Value(""));
    ASSERT_TRUE(h.enterScene(sceneID));
    if (!h.actorOfType(kStartingPlayer))
        Script::createRecycledActor(Script::getActorType(kStartingPlayer), 120, 100, Script::MIDDLE);
    h.step();
    ASSERT_TRUE(h.actorOfType(kStartingPlayer));
}

/// The pieces of the right-edge strip on layer 0: their top-left corners in scene pixels.
std::vector<std::pair<double, double>> stripPieces(GameHarness& h) {
    std::vector<std::pair<double, double>> out;
    const core::Ref<plindex::RegularLayer> layer = h.engine().layerStack.getLayer(0, "0");
    if (!layer) return out;
    const double scale = plindex::Engine::SCALE;
    for (int i = 0; i < layer->numChildren(); ++i) {
        auto piece = std::dynamic_pointer_cast<plindex::BitmapWrapper>(layer->getChildAt(i));
        if (!piece || !piece->img || !piece->img->bitmapData) continue;
        const platform::BitmapData& image = *piece->img->bitmapData;
        if (image.width() != int(6 * scale) || image.height() != int(480 * scale)) continue;
        out.emplace_back(piece->imgX / scale, piece->imgY / scale);
    }
    return out;
}

/// The heart icons' numbers and places, in the type's order.
std::string heartRow(GameHarness& h) {
    std::string out;
    for (const auto& icon : h.actorsOfType(kHeart))
        out += icon->getActorValue("Number").toText() + "@" + std::to_string(int(icon->getX())) + "," +
               std::to_string(int(icon->getY())) + " ";
    return out;
}

}  // namespace

// The room's start sets every channel's volume to "Volume" / 100 (none without a "Volume"), puts
// a black strip piece per 480 pixels of height at the right edge, behind the rest of layer 0, and
// starts the music loop once per request.
TEST(RoomStartPlay, VolumeRightEdgeStripAndMusicAtTheStart) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    h.setAttribute("Volume", core::Value(50));
    Values::startMusic = true;
    h.clearRecorders();
    ASSERT_TRUE(h.enterScene(24));  // First Tower: 640 x 1920
    EXPECT_DOUBLE_EQ(plindex::SoundChannel::masterVolume, 0.5);
    const auto pieces = stripPieces(h);
    ASSERT_EQ(pieces.size(), 4u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].first, 639);
        EXPECT_EQ(pieces[i].second, 480.0 * (pieces.size() - 1 - i)) << "each new piece goes to the back";
    }
    const auto layer = h.engine().layerStack.getLayer(0, "0");
    ASSERT_TRUE(layer);
    EXPECT_TRUE(std::dynamic_pointer_cast<plindex::BitmapWrapper>(layer->getChildAt(0)));
    int loops = 0;
    for (const play::PlayedSound& s : h.sounds()) loops += s.soundID == 80 && s.loop;
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(Values::startMusic);

    h.engine().gameAttributes->remove("Volume");
    h.clearRecorders();
    ASSERT_TRUE(h.enterScene(62));  // Intro to Cubes: one cell
    EXPECT_DOUBLE_EQ(plindex::SoundChannel::masterVolume, 0);
    EXPECT_EQ(stripPieces(h).size(), 1u);
    for (const play::PlayedSound& s : h.sounds())
        EXPECT_NE(s.soundID, 80) << "the music starts once a request";
}

// The hearts are filled from "Total Health" only when they still hold -1; the icons are numbered
// from 1, 25 pixels apart along the top, and a shout rebuilds the row for a new "Total Health".
TEST(RoomStartPlay, HeartsAndTheirRowOfIcons) {
    struct Case {
        double before, after;
    };
    for (const Case c : {Case{-1, 3}, Case{0, 0}, Case{2, 2}}) {
        SCOPED_TRACE("hearts " + std::to_string(c.before));
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(h.start());
        h.setAttribute("Total Health", core::Value(3));
        Values::currHealth = c.before;
        ASSERT_TRUE(h.enterScene(23));
        EXPECT_EQ(Values::currHealth, c.after);
        EXPECT_EQ(heartRow(h), "1@0,0 2@25,0 3@50,0 ");
        if (c.before != -1) continue;

        h.setAttribute("Total Health", core::Value(4));
        Script::shoutToScene("_customEvent_createHearts");
        h.step();
        EXPECT_EQ(heartRow(h), "1@0,0 2@25,0 3@50,0 4@75,0 ");
        h.setAttribute("Total Health", core::Value(2.7));
        Script::shoutToScene("_customEvent_createHearts");
        h.step();
        EXPECT_EQ(heartRow(h), "1@0,0 2@25,0 ") << "a whole number of icons, the old ones gone";
    }
}

// The clock counts the game steps of a room with a player. Escape stops the sounds, writes the
// slot with the play time and deaths of now (the save location stays that of the last save
// point), and opens the main menu through 1 s fades; the clock advances in that step too and
// stands still during the fades, and a second Escape during them does nothing.
TEST(RoomStartPlay, TheClockCountsStepsAndEscapeSavesAndReturnsToTheMenu) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startGameIn(h, 62));
    h.setAttribute("Save Location", core::Value("Boss 1 Save-300-200"));
    Values::gameTime = 1000;
    Values::deaths = 7;
    h.step(25);
    EXPECT_EQ(Values::gameTime, 1025);
    Script::loopSound(Script::getSound(80));

    h.pressControl("Escape");
    h.step();
    h.releaseControl("Escape");
    EXPECT_EQ(Values::gameTime, 1026);
    const auto slot = h.saveSlot();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->get("Time"), core::Value(1025));
    EXPECT_EQ(slot->get("Deaths"), core::Value(7));
    EXPECT_EQ(slot->get("Save Location"), core::Value("Boss 1 Save-300-200"));
    for (const core::Value& v : h.engine().channels->items)
        if (auto ch = v.as<plindex::SoundChannel>()) {
            EXPECT_FALSE(ch->currentSound) << "channel " << ch->channelNum;
        }

    Values::gameTime = 5;
    h.step(50);
    h.pressControl("Escape");
    h.step();
    h.releaseControl("Escape");
    EXPECT_EQ(Values::gameTime, 5) << "no clock during the fade";
    EXPECT_EQ(h.saveSlot()->get("Time"), core::Value(1025)) << "no second save";
    EXPECT_EQ(h.sceneID(), 62) << "still fading out";
    EXPECT_TRUE(h.waitForScene(21, 200));
}

// The developer keys, reached only by name: "R" with "Shift" resets the progress, saves and
// restarts at the loading scene; "R" alone only restarts.
TEST(RoomStartPlay, TheDeveloperResetKey) {
    for (const bool shift : {true, false}) {
        SCOPED_TRACE(shift ? "R with Shift" : "R");
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(startGameIn(h, 62));
        auto hearts = core::StrMap::make();
        hearts->set("Extra Heart 1", core::Value(1));
        h.setAttribute("Health Map", core::Value(hearts));
        h.setAttribute("Total Health", core::Value(5));
        h.setAttribute("Bosses Killed", core::Value(2));
        h.setAttribute("Save Location", core::Value("Boss 1 Save-300-200"));
        h.addStepListener([] { Script::sayToScene("Game Functions", "_customEvent_debugControls"); });
        if (shift) h.pressControl("Shift");
        h.pressControl("R");
        h.step();
        h.releaseControl("R");
        if (shift) h.releaseControl("Shift");
        EXPECT_EQ(hearts->get("Extra Heart 1"), core::Value(shift ? 0 : 1));
        EXPECT_EQ(h.attribute("Total Health"), core::Value(shift ? 3 : 5));
        EXPECT_EQ(h.attribute("Bosses Killed"), core::Value(shift ? 0 : 2));
        EXPECT_EQ(h.attribute("Save Location"), core::Value(shift ? "" : "Boss 1 Save-300-200"));
        EXPECT_EQ(bool(h.saveSlot()), shift);
        EXPECT_TRUE(h.engine().isTransitioning());
        h.step(150);
        const std::vector<std::string> log = h.logTexts();
        EXPECT_NE(std::find(log.begin(), log.end(), "Engine:1714: Switching to scene 7"), log.end())
            << "restarted at the loading scene";
    }
}
