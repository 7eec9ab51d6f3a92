// The scene behaviour "Sound Manager" driven through the harness as the game's scripts drive it:
// a play block said to the scene plays its effect, unless the player's settings silence it.
#include <gtest/gtest.h>

#include <string>

#include "core/StrMap.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Script;

namespace {

/// The game in its first room, whose "Sound Manager" comes with the content (one is attached here
/// should the room have none), with sounds on and the recorders empty. Sounds are recorded as they
/// start, so each check reads them right after the block is said, before anything else can play.
void startWithSoundManager(GameHarness& h) {
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(23));
    ASSERT_TRUE(h.soundsOn());
    h.step(5);
    h.clearRecorders();
}

struct Block {
    const char* name;
    int soundID;
};

const Block kBlocks[] = {
    {"_customBlock_playJumpSound", 70},     {"_customBlock_playHitSound", 71},
    {"_customBlock_playPowerupSound", 72},  {"_customBlock_playDashSound", 73},
    {"_customBlock_playBossShotSound", 74}, {"_customBlock_playDeathSound", 84},
    {"_customBlock_playBulletSound", 102},  {"_customBlock_playDoorSound", 104},
    {"_customBlock_playEnemyDeath", 103},   {"_customBlock_playSimonError", 140},
};

}  // namespace

TEST(SoundManagerPlay, EachPlayBlockSaidToTheScenePlaysItsEffectOnce) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startWithSoundManager(h));
    for (const Block& b : kBlocks) {
        h.clearRecorders();
        Script::sayToScene("Sound Manager", b.name);
        ASSERT_EQ(h.sounds().size(), 1u) << b.name;
        EXPECT_EQ(h.sounds()[0].soundID, b.soundID) << b.name;
        EXPECT_FALSE(h.sounds()[0].loop) << b.name;
    }
}

// The settings are read at every call: muting silences the next block, and a volume that is not
// a number above 0 does too.
TEST(SoundManagerPlay, MuteAndVolumeSilenceTheBlocks) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startWithSoundManager(h));
    const core::Value silent[][2] = {
        {core::Value(true), core::Value(100)},
        {core::Value(false), core::Value(0)},
        {core::Value(false), core::Value(-5)},
        {core::Value(false), core::Value("100")},
    };
    for (const auto& [mute, volume] : silent) {
        h.setAttribute("Mute", mute);
        h.setAttribute("Volume", volume);
        Script::sayToScene("Sound Manager", "_customBlock_playJumpSound");
        EXPECT_TRUE(h.sounds().empty()) << "Mute " << mute.toText() << ", Volume " << volume.toText();
    }
    h.engine().gameAttributes->remove("Volume");
    Script::sayToScene("Sound Manager", "_customBlock_playJumpSound");
    EXPECT_TRUE(h.sounds().empty()) << "no Volume attribute";

    h.setAttribute("Mute", core::Value(false));
    h.setAttribute("Volume", core::Value(0.5));
    Script::sayToScene("Sound Manager", "_customBlock_playJumpSound");
    ASSERT_EQ(h.sounds().size(), 1u) << "sound on again";
    EXPECT_EQ(h.sounds()[0].soundID, 70);
}
