// The memory puzzle in its rooms: the start gate, the rounds' sequences, presses judged on release,
// a wrong press starting over, and the solved room recorded in "Simon Map" with its doors open.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "game/rooms/Design_86_86_SimonBehavior.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Actor;
using plindex::Script;
using scripts::Design_86_86_SimonBehavior;

namespace {

constexpr int kDoorSound = 104, kErrorSound = 140;
constexpr int kSimon1 = 34, kSimon2 = 41, kSimon3 = 52;

/// A puzzle room with its buttons in a row in the air, one door, and a player standing where the
/// test puts it; "Simon Behavior" is attached by `begin`.
struct Puzzle {
    GameHarness h;
    std::vector<std::shared_ptr<Actor>> buttons;
    std::shared_ptr<Actor> door, player;
    std::shared_ptr<Design_86_86_SimonBehavior> simon;
    bool tinted = false;  ///< whether any button has shown a blink's tint

    void enter(int sceneID, int buttonCount, double playerX) {
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.enterScene(sceneID));
        h.setAttribute("Mute", core::Value(false));
        h.setAttribute("Volume", core::Value(100));
        // The room's own buttons and doors make way for the test's.
        for (int type : {110, 96})
            for (const auto& a : h.actorsOfType(type)) Script::recycleActor(a);
        for (int i = 0; i < buttonCount; ++i) buttons.push_back(make(110, 80 + 70 * i, 150));
        door = make(96, 600, 300);
        door->setAnimation("Opened");
        player = make(1, playerX, 380);
        // A player that stays where it is put: its controller would take the view along.
        player->disableBehavior("Player Behavior");
        player->makeSometimesSimulate();
    }
    void begin() {
        h.addStepListener([this] {
            for (const auto& b : buttons) tinted = tinted || b->tint;
        });
        // The room's own puzzle stands aside for the test's, which messages now reach.
        plindex::Engine::engine->behaviors->disableBehavior("Simon Behavior");
        simon = std::dynamic_pointer_cast<Design_86_86_SimonBehavior>(
            h.attachSceneBehavior("Simon Behavior", "scripts.Design_86_86_SimonBehavior"));
        ASSERT_TRUE(simon);
        h.clearRecorders();
    }
    std::shared_ptr<Actor> make(int type, double x, double y) {
        auto a = Script::createRecycledActor(Script::getActorType(type), x, y, Script::MIDDLE);
        EXPECT_TRUE(a) << "actor type " << type;
        return a;
    }
    void movePlayerTo(double x) { player->setX(x, true, true); }
    /// The sequence texts of rounds 1 to 3.
    std::vector<std::string> sequences() const {
        std::vector<std::string> out;
        for (int r = 1; r < simon->_SequenceList->length(); ++r) out.push_back(simon->_SequenceList->get(r).toText());
        return out;
    }
    int buttonIndex(const std::shared_ptr<Actor>& a) const {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == a) return int(i);
        return -1;
    }
    /// A block dropped onto the button holds it down until it is taken away.
    std::shared_ptr<Actor> stepOn(int index) {
        const auto& b = buttons[size_t(index)];
        auto block = make(10, b->getX() + 8, b->getY() - 14);
        block->makeAlwaysSimulate(true);  // the buttons may be out of the player's view
        EXPECT_TRUE(h.stepUntil([&] { return b->getAnimation() == "Down"; }, 30)) << "button " << index;
        return block;
    }
    /// Steps on the button, steps off, and waits until the press has counted.
    void press(int index) {
        auto block = stepOn(index);
        h.step(2);
        Script::recycleActor(block);
        h.step(25);
        EXPECT_EQ(buttons[size_t(index)]->getAnimation(), "Up");
    }
    int soundsOf(int id) const {
        int n = 0;
        for (const auto& s : h.sounds()) n += s.soundID == id;
        return n;
    }
    core::Value mapEntry(const std::string& scene) {
        return h.attribute("Simon Map").map()->get(scene);
    }
};

/// The indexes of a sequence text.
std::vector<int> indexes(const std::string& text) {
    std::vector<int> out;
    size_t from = 0;
    while (from <= text.size() && !text.empty()) {
        size_t comma = text.find(',', from);
        out.push_back(std::stoi(text.substr(from, comma - from)));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

}  // namespace

// Each room waits for the player to pass its gate, then takes every button and draws its three
// sequences: the first room from the first three buttons only.
TEST(SimonPlay, TheGateStartsTheRoomsSequences) {
    const struct {
        int scene;
        double outside, inside;
        size_t lengths[3];
        int topIndex;
    } rooms[] = {{kSimon1, 99, 100, {1, 2, 3}, 2}, {kSimon2, 501, 500, {3, 4, 5}, 4}, {kSimon3, 99, 100, {2, 3, 4}, 4}};
    for (const auto& r : rooms) {
        Puzzle p;
        ASSERT_NO_FATAL_FAILURE(p.enter(r.scene, 5, r.outside));
        ASSERT_NO_FATAL_FAILURE(p.begin());
        EXPECT_EQ(p.door->getAnimation(), "Closed") << "scene " << r.scene;
        p.h.step(10);
        EXPECT_FALSE(p.simon->_Started) << "scene " << r.scene;
        p.movePlayerTo(r.inside);
        p.h.step(1);
        ASSERT_TRUE(p.simon->_Started) << "scene " << r.scene;
        EXPECT_EQ(p.simon->_ButtonList->length(), 5);
        EXPECT_EQ(p.simon->_Round, 1);
        const auto seqs = p.sequences();
        ASSERT_EQ(seqs.size(), 3u);
        std::set<int> seen;
        for (int i = 0; i < 3; ++i) {
            const auto idx = indexes(seqs[size_t(i)]);
            EXPECT_EQ(idx.size(), r.lengths[i]) << "scene " << r.scene << " round " << i + 1 << ": " << seqs[size_t(i)];
            for (int x : idx) {
                EXPECT_GE(x, 0);
                EXPECT_LE(x, r.topIndex);
                seen.insert(x);
            }
        }
        EXPECT_GT(seen.size(), 1u) << "the draws vary";
        EXPECT_EQ(p.buttonIndex(p.simon->_ActiveButton), indexes(seqs[0])[0]) << "active from the playback's start";
    }
}

// Presses in the right order solve the room: each counts only after the button has been left for
// more than 20 steps; the last records the room, opens the door and plays the door sound once.
TEST(SimonPlay, RightPressesSolveTheRoom) {
    Puzzle p;
    ASSERT_NO_FATAL_FAILURE(p.enter(kSimon3, 4, 200));
    ASSERT_NO_FATAL_FAILURE(p.begin());
    p.h.step(1);
    ASSERT_TRUE(p.simon->_Started);
    const auto seqs = p.sequences();

    // The playback lights the round's first button at once, for 500 ms.
    const int first = indexes(seqs[0])[0];
    p.h.step(1);
    EXPECT_TRUE(Script::asBoolean(p.buttons[size_t(first)]->getActorValue("Blink")));
    p.h.step(60);
    EXPECT_TRUE(p.tinted);
    EXPECT_FALSE(Script::asBoolean(p.buttons[size_t(first)]->getActorValue("Blink")));

    // Standing on the right button changes nothing until it has been left.
    auto block = p.stepOn(first);
    p.h.step(40);
    EXPECT_EQ(p.buttonIndex(p.simon->_ActiveButton), first);
    EXPECT_EQ(p.simon->_ButtonCount, 1);
    Script::recycleActor(block);
    p.h.step(20);
    EXPECT_EQ(p.simon->_ButtonCount, 1) << "20 steps off are not enough";
    p.h.step(5);
    EXPECT_EQ(p.simon->_ButtonCount, 2);

    const auto rest = indexes(seqs[0]);
    for (size_t i = 1; i < rest.size(); ++i) p.press(rest[i]);
    for (int round = 2; round <= 3; ++round) {
        EXPECT_EQ(p.simon->_Round, round);
        EXPECT_NE(p.door->getAnimation(), "Open");
        for (int index : indexes(seqs[size_t(round - 1)])) p.press(index);
    }
    EXPECT_EQ(p.simon->_Round, 4);
    EXPECT_FALSE(p.simon->_ActiveButton);
    EXPECT_TRUE(p.mapEntry("Simon Says 3").isNumber());
    EXPECT_EQ(p.mapEntry("Simon Says 3"), core::Value(1));
    EXPECT_TRUE(p.door->getAnimation() == "Open" || p.door->getAnimation() == "Opened") << p.door->getAnimation();
    EXPECT_EQ(p.soundsOf(kDoorSound), 1);
    EXPECT_EQ(p.soundsOf(kErrorSound), 0);
}

// A wrong press, judged against the button active at the contact, plays the error sound on
// release and starts over at round 1 with new sequences.
TEST(SimonPlay, AWrongPressStartsOverWithNewSequences) {
    Puzzle p;
    ASSERT_NO_FATAL_FAILURE(p.enter(kSimon2, 3, 200));
    ASSERT_NO_FATAL_FAILURE(p.begin());
    p.h.step(1);
    const auto before = p.sequences();
    for (int index : indexes(before[0])) p.press(index);
    ASSERT_EQ(p.simon->_Round, 2);
    const int right = p.buttonIndex(p.simon->_ActiveButton);
    p.press((right + 1) % 3);
    EXPECT_EQ(p.soundsOf(kErrorSound), 1);
    EXPECT_EQ(p.simon->_Round, 1);
    EXPECT_EQ(p.simon->_SequenceList->length(), 4);
    EXPECT_NE(p.sequences(), before);
    EXPECT_EQ(p.mapEntry("Simon Says 2").toText(), "0") << "as the new game gives it";
}

// A room with fewer buttons than the first room's indexes reach draws only from those it has; a
// room without any has nothing to press and opens at once, as does a scene that is no puzzle room.
TEST(SimonPlay, FewOrNoButtonsNeverNameAMissingOne) {
    {
        Puzzle p;
        ASSERT_NO_FATAL_FAILURE(p.enter(kSimon1, 2, 200));
        ASSERT_NO_FATAL_FAILURE(p.begin());
        for (int restart = 0; restart < 5; ++restart) {
            p.h.step(1);
            for (const auto& s : p.sequences())
                for (int x : indexes(s)) EXPECT_LE(x, 1) << s;
            EXPECT_TRUE(p.simon->_ActiveButton);
            Script::sayToScene("Simon Behavior", "_customEvent_start");
        }
    }
    for (int scene : {kSimon1, kSimon2, 23}) {
        Puzzle p;
        ASSERT_NO_FATAL_FAILURE(p.enter(scene, scene == 23 ? 3 : 0, 200));
        ASSERT_NO_FATAL_FAILURE(p.begin());
        p.h.step(2);
        EXPECT_EQ(p.door->getAnimation(), "Open") << "scene " << scene;
        EXPECT_EQ(p.soundsOf(kDoorSound), 1) << "scene " << scene;
        EXPECT_EQ(p.mapEntry(p.h.sceneName()), core::Value(1)) << "scene " << scene;
    }
}

// Back in a solved room the doors stay as placed, the buttons still go down and up but never
// blink and never report a press.
TEST(SimonPlay, ASolvedRoomStaysOpenAndItsButtonsStayQuiet) {
    Puzzle p;
    ASSERT_NO_FATAL_FAILURE(p.enter(kSimon1, 3, 200));
    p.h.attribute("Simon Map").map()->set("Simon Says 1", core::Value(1));
    ASSERT_NO_FATAL_FAILURE(p.begin());
    EXPECT_EQ(p.door->getAnimation(), "Opened");
    p.h.step(1);
    ASSERT_TRUE(p.simon->_Started);
    const int active = p.buttonIndex(p.simon->_ActiveButton);
    for (int i = 0; i < 3; ++i) p.press((active + 1 + i) % 3);
    EXPECT_EQ(p.soundsOf(kErrorSound), 0);
    EXPECT_EQ(p.simon->_Round, 1);
    EXPECT_FALSE(p.tinted) << "no button blinks";
}
