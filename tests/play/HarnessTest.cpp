// The game harness on the compiled content: start-up, keys and buttons step by step, attributes
// and the save slot, the sound and text recorders, runs that repeat exactly, and the same game in
// the GL window with its screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/graphics/G.h"
#include "engine/input/Input.h"
#include "engine/io/Data.h"
#include "engine/models/Font.h"
#include "engine/models/Scene.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "platform/app/Backend.h"
#include "platform/assets/PngImage.h"
#include "platform/audio/AudioClip.h"
#include "tests/play/GameHarness.h"
#include "tests/play/PlayerRoom.h"

using play::GameHarness;
using plindex::Input;
using plindex::Script;

namespace {

/// Steps until the running scene has stayed the same, with no transition, for a few steps (the
/// game may move on from its first scene by itself).
void settle(GameHarness& h) {
    int id = -1, still = 0;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            still = h.inScene(id) ? still + 1 : 0;
            id = h.sceneID();
            return still >= 3;
        },
        2000))
        << "the game never settled; in scene " << h.sceneID();
}

/// The first resource of a class that `usable` accepts, or null.
template <class T, class F>
core::Ref<T> firstResource(F usable) {
    const core::Ref<core::Array> all = plindex::Data::get()->getResourcesOfType(&T::staticClass());
    for (const core::Value& v : all->items)
        if (auto r = v.as<T>(); r && usable(*r)) return r;
    return nullptr;
}

constexpr int kF7 = 118;  // a key the game binds to nothing

}  // namespace

TEST(Harness, StartUpReachesTheFirstSceneStepsOneGameStepAtATimeAndEntersScenes) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    EXPECT_EQ(h.sceneID(), 7);
    EXPECT_EQ(h.sceneName(), "Loading Scene");

    ASSERT_NO_FATAL_FAILURE(settle(h));
    int gameSteps = 0;
    h.addStepListener([&] { ++gameSteps; });
    h.step(25);
    EXPECT_EQ(gameSteps, 25);

    ASSERT_TRUE(h.enterScene(23));
    EXPECT_EQ(h.sceneName(), "Start Zone");
    const std::vector<std::string> log = h.logTexts();
    EXPECT_NE(std::find(log.begin(), log.end(), "Engine:1714: Switching to scene 23"), log.end());
}

// A key goes down in one step's input and stays held until it is let go; a gamepad button mapped
// to a control presses the control's key the same way.
TEST(Harness, KeysAndButtonsArePressedForOneStepAndHeldUntilReleased) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_NO_FATAL_FAILURE(settle(h));
    Input::enableJoystick();
    Input::define("Harness Fire", core::Array::make({core::Value(kF7)}));
    Input::mapJoystickButton("1, 3", "Harness Fire");

    std::string seen;  // per step: P pressed, D down, R released, . none
    h.addStepListener([&] {
        seen += Input::pressed(kF7) ? 'P' : Input::released(kF7) ? 'R' : Input::check(kF7) ? 'D' : '.';
    });
    h.step();
    h.press(kF7);
    h.step(3);
    h.release(kF7);
    h.step(2);
    h.holdControl("Harness Fire", 2);
    h.step();
    h.buttonDown(3, 1);
    h.step(2);
    h.buttonUp(3, 1);
    h.step();
    EXPECT_EQ(seen, ".PDDR.PDRPDR");
    EXPECT_EQ(GameHarness::keyOf("Harness Fire"), kF7);
}

// A click at a point of the screen in game pixels reaches the game there, pressed for one step
// (in a backdrop scene, where no button takes the click and leaves the scene).
TEST(Harness, ClicksLandWhereTheGameDrawsThePoint) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(65));
    std::string seen;  // per step: P pressed, D down, R released, . none
    double x = -1, y = -1;
    h.addStepListener([&] {
        seen += Input::mousePressed ? 'P' : Input::mouseReleased ? 'R' : Input::mouseDown ? 'D' : '.';
        x = Script::getMouseX(), y = Script::getMouseY();
    });
    h.mouseMove(100, 50);
    h.step(2);
    EXPECT_NEAR(x, 100, 0.5);
    EXPECT_NEAR(y, 50, 0.5);
    h.mouseDown(200, 150);
    h.step(2);
    h.mouseUp(200, 150);
    h.step();
    h.click(40, 30);
    h.step();
    EXPECT_EQ(seen, "..PDRPR");
    EXPECT_NEAR(x, 40, 0.5);
    EXPECT_NEAR(y, 30, 0.5);
}

TEST(Harness, ReadsAndWritesGameAttributesAndTheSaveSlot) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_NO_FATAL_FAILURE(settle(h));
    EXPECT_FALSE(h.saveSlot()) << "a fresh save folder holds no save";

    h.setAttribute("Harness Probe", core::Value(42));
    EXPECT_EQ(h.attribute("Harness Probe"), core::Value(42));
    EXPECT_EQ(Script::getGameAttribute("Harness Probe"), core::Value(42)) << "the game's own reads see it";
    Script::saveGame("mySave");

    ASSERT_TRUE(h.saveSlot());
    EXPECT_EQ(h.saveSlot()->get("Harness Probe"), core::Value(42));
    EXPECT_TRUE(std::filesystem::exists(h.saveFolder() + "/mySave.sol"));
}

TEST(Harness, RecordsSoundsPlayedAndStringsDrawn) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_NO_FATAL_FAILURE(settle(h));
    h.clearRecorders();

    auto sound = firstResource<plindex::Sound>([](plindex::Sound& s) { return s.src && !s.streaming; });
    ASSERT_TRUE(sound) << "the content has a sound effect";
    Script::playSound(sound);
    ASSERT_EQ(h.sounds().size(), 1u);
    const play::PlayedSound played = h.sounds()[0];
    EXPECT_EQ(played.soundID, sound->ID);
    EXPECT_EQ(played.name, sound->name);
    EXPECT_FALSE(played.loop);
    auto channel = h.engine().channels->get(played.channel).as<plindex::SoundChannel>();
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->currentClip, sound) << "the recorded channel is the one playing it";

    h.engine().whenDrawingListeners->push(
        core::Value(core::Closure::make([](std::span<const core::Value> args) {
            args[0].as<plindex::G>()->drawString("HARNESS", 12, 34);
            return core::Value();
        })));
    h.step(2);
    const std::vector<play::DrawnString> last = h.lastFrameStrings();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].text, "HARNESS");
    EXPECT_EQ(last[0].x, 12);
    EXPECT_EQ(last[0].y, 34);
    EXPECT_EQ(last[0].step, h.steps());
    ASSERT_TRUE(h.engine().g->font);
    EXPECT_EQ(last[0].fontID, h.engine().g->font->ID);
    EXPECT_EQ(h.strings().size(), 2u) << "one per frame";
}

// Two runs with one seed and one script of inputs end in the same state step for step; another
// seed changes what the random source decides.
TEST(Harness, SameSeedAndInputsGiveTheSameStates) {
    auto run = [](uint64_t seed) {
        std::vector<uint64_t> hashes;
        GameHarness h(seed);
        h.start();
        if (testing::Test::HasFatalFailure()) return hashes;
        EXPECT_TRUE(h.enterScene(23)) << "a room, with whatever its scripts do";
        // Falling blocks dropped where the random source says.
        core::Ref<plindex::ActorType> cube = Script::getActorTypeByName("Cube");
        if (!cube || cube->physicsMode != 0)
            cube =
                firstResource<plindex::ActorType>([](plindex::ActorType& t) { return t.physicsMode == 0; });
        if (!cube) ADD_FAILURE() << "the content has an actor type with a body";
        const int kRight = 39, kSpace = 32;
        for (int i = 0; i < 300; ++i) {
            if (i % 40 == 0 && cube)
                Script::createRecycledActor(cube, Script::randomInt(32, 400), Script::randomInt(32, 200),
                                            Script::FRONT);
            if (i == 60) Script::startShakingScreen(0.05, 0.5);
            if (i == 0) h.press(kRight);
            if (i == 80) h.release(kRight);
            if (i % 50 == 20) h.press(kSpace);
            if (i % 50 == 30) h.release(kSpace);
            h.step();
            if (i % 60 == 59) hashes.push_back(h.stateHash());
        }
        if (cube) {
            EXPECT_FALSE(h.actorsOfType(cube->ID).empty()) << "the run's actors are part of its state";
        }
        return hashes;
    };
    const std::vector<uint64_t> first = run(7), again = run(7), other = run(8);
    EXPECT_EQ(first, again);
    EXPECT_NE(first.back(), other.back());
}

// The GL window runs the same game as the headless back end: one input script gives the same
// player position and state, the mouse lands on the same game pixel, and the window's frame can be
// counted and saved as a picture. The headless run comes second, so a harness after a window run
// starts afresh.
TEST(Harness, TheWindowRunsTheSameGameAndSavesWhatItShows) {
    struct Run {
        double x = 0, mouseX = 0, mouseY = 0;
        uint64_t hash = 0;
    };
    auto walk = [](GameHarness& h, Run& r) {
        h.start();
        if (h.windowFailed() || testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(h.enterScene(play::kStartZone));
        auto p = h.actorOfType(play::kPlayerType);
        ASSERT_TRUE(p) << "Start Zone places its player";
        const double x0 = p->getX(false);
        h.holdControl("G Right", 40);
        h.mouseMove(100, 50);
        h.step(5);
        r.x = p->getX(false);
        EXPECT_GT(r.x, x0 + 30) << "the player ran right";
        r.mouseX = Script::getMouseX(), r.mouseY = Script::getMouseY();
        r.hash = h.stateHash();
    };

    Run shown, headless;
    {
        GameHarness h(1, play::Screen::Window);
        ASSERT_NO_FATAL_FAILURE(walk(h, shown));
        if (h.windowFailed()) GTEST_SKIP() << "no usable GL window here";
        ASSERT_TRUE(h.inWindow());
        EXPECT_STREQ(h.backend().name(), "gl");

        const int colours = h.screenshotColours();
        EXPECT_GE(colours, 3) << "the window shows a picture";
        const std::string path = h.saveFolder() + "/room.png";
        ASSERT_TRUE(h.saveScreenshot(path));
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const platform::PngImage png = platform::PngImage::decode(bytes, path);
        ASSERT_EQ(png.width, 960) << "the window, the game's 480 x 320 drawn twice as large";
        ASSERT_EQ(png.height, 640);
        std::set<uint32_t> saved;
        for (int y = 0; y < png.height; y += 8)
            for (int x = 0; x < png.width; x += 8) saved.insert(png.pixels[size_t(y * png.width + x)]);
        EXPECT_EQ(int(saved.size()), colours) << "the file holds the frame that was counted";
        EXPECT_FALSE(h.saveScreenshot(h.saveFolder() + "/no such folder/room.png"));
    }
    {
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(walk(h, headless));
        EXPECT_FALSE(h.inWindow());
        EXPECT_EQ(h.screenshotColours(), 0);
        EXPECT_FALSE(h.saveScreenshot(h.saveFolder() + "/room.png"));
        EXPECT_FALSE(std::filesystem::exists(h.saveFolder() + "/room.png"));
    }
    EXPECT_EQ(shown.x, headless.x);
    EXPECT_NEAR(shown.mouseX, 100, 0.5);
    EXPECT_NEAR(shown.mouseY, 50, 0.5);
    EXPECT_EQ(shown.mouseX, headless.mouseX);
    EXPECT_EQ(shown.mouseY, headless.mouseY);
    EXPECT_EQ(shown.hash, headless.hash) << "the whole game state";
}
