// The sound-effect manager on an engine of 32 silent channels: which sounds its blocks play.
#include <gtest/gtest.h>

#include <vector>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "platform/audio/AudioChannel.h"

namespace {

/// A sound that records its plays instead of playing.
class RecordingSound : public plindex::Sound {
public:
    // The list is held by reference, so the sounds of one fixture append to the same vector, in
    // the order of their calls.
    RecordingSound(int id, std::vector<int>& played)
        : Sound(id, "S", true, false, 0, 1, "ogg"), played_(played) {}
    // The arguments are ignored and a null channel comes back, so a play leaves its trace in the
    // list alone.
    core::Ref<platform::AudioChannel> play(int, double) override {
        played_.push_back(ID);
        return nullptr;
    }

private:
    std::vector<int>& played_;
};

// Matched to kSounds by position: index 7, the door, belongs to 104 and index 8, the enemy death,
// to 103. A new block needs its sound at the same index.
constexpr const char* kBlocks[] = {"_customBlock_playJumpSound",     "_customBlock_playHitSound",
                                   "_customBlock_playPowerupSound",  "_customBlock_playDashSound",
                                   "_customBlock_playBossShotSound", "_customBlock_playDeathSound",
                                   "_customBlock_playBulletSound",   "_customBlock_playDoorSound",
                                   "_customBlock_playEnemyDeath",    "_customBlock_playSimonError"};
const std::vector<int> kSounds = {70, 71, 72, 73, 74, 84, 102, 104, 103, 140};

class SoundManager : public ::testing::Test {
protected:
    // The engine, its attributes, its channels and the sounds are in place before the manager is
    // created by name. Neither "Mute" nor "Volume" is set here, so each test starts with both
    // absent.
    void SetUp() override {
        engine = std::make_shared<plindex::Engine>();
        engine->gameAttributes = core::StrMap::make();
        engine->channels = core::Array::make();
        for (int i = 0; i < plindex::Script::CHANNELS; ++i)
            engine->channels->push(
                core::Value(std::make_shared<plindex::SoundChannel>(core::Value(engine), i)));
        plindex::Script::engine = plindex::Engine::engine = engine;
        // A new Data for each test, so the sound that one test removes is there again for the
        // next.
        plindex::Data::instance = std::make_shared<plindex::Data>();
        for (int id : kSounds)
            plindex::Data::instance->resources.set(id, std::make_shared<RecordingSound>(id, played));
        const core::Value args[] = {core::Value(0), core::Value()};
        manager = core::Registry::create("scripts.Design_64_64_SoundManager", args);
        ASSERT_TRUE(manager);
        // Attached to its scene behaviour, as the scene's load attaches it.
        auto& script = static_cast<plindex::Script&>(*manager);
        script.wrapper = std::make_shared<plindex::Behavior>(core::Value(), core::Value(), 1, "Sound Manager",
                                                             "scripts.Design_64_64_SoundManager", true, false,
                                                             nullptr, "scene", false);
        script.wrapper->script = std::static_pointer_cast<plindex::Script>(manager);
    }
    void TearDown() override {
        // The script and its wrapper hold each other by shared pointer; clearing one side lets
        // both be freed. The null check is needed because GoogleTest runs TearDown even after the
        // assertion in SetUp has failed.
        if (manager) static_cast<plindex::Script&>(*manager).wrapper->script = nullptr;
        plindex::Script::engine = plindex::Engine::engine = nullptr;
    }

    void set(const char* name, core::Value v) { engine->gameAttributes->set(name, v); }
    /// Calls every block once, by name, as `sayToScene` does; the sound IDs played.
    std::vector<int> playAll() {
        // Emptied first, so that two calls in one test do not add up.
        played.clear();
        for (const char* block : kBlocks) core::Registry::call(*manager, block, {});
        return played;
    }

    core::Ref<plindex::Engine> engine;
    core::Ref<core::Object> manager;
    std::vector<int> played;
};

TEST_F(SoundManager, EachBlockPlaysItsOwnSoundOnceWithVolumeOnAndMuteOff) {
    set("Mute", core::Value(false));
    set("Volume", core::Value(1));
    // Comparing whole vectors checks the IDs, their order and that none is played twice.
    EXPECT_EQ(playAll(), kSounds);  // the enemy death is 103 and the door 104
    set("Volume", core::Value(0.5));
    set("Mute", core::Value());  // no "Mute" at all plays too
    EXPECT_EQ(playAll(), kSounds);
}

TEST_F(SoundManager, MuteSilencesEveryBlockWhateverTheVolume) {
    set("Volume", core::Value(100));
    for (core::Value mute : {core::Value(true), core::Value("true")}) {
        set("Mute", mute);
        EXPECT_TRUE(playAll().empty()) << mute.toText();
    }
}

TEST_F(SoundManager, OnlyAVolumeThatIsANumberAboveZeroPlays) {
    set("Mute", core::Value(false));
    // "Mute" is false by now, so the silence can be put down to the absent "Volume".
    EXPECT_TRUE(playAll().empty()) << "no Volume";
    // The text "50" and the boolean true could both be converted to a number above zero, yet they
    // must not count as a volume.
    for (core::Value volume : {core::Value(0), core::Value(-5.0), core::Value("50"), core::Value(true)}) {
        set("Volume", volume);
        EXPECT_TRUE(playAll().empty()) << volume.toText();
    }
    set("Volume", core::Value(0.01));
    EXPECT_EQ(playAll().size(), kSounds.size());
}

TEST_F(SoundManager, ASoundIDWithoutAResourcePlaysNothing) {
    set("Volume", core::Value(1));
    // "Mute" is left unset, which counts as off, and the volume is 1, so the removed sound is what
    // keeps the block silent.
    plindex::Data::instance->resources.remove(104);
    core::Registry::call(*manager, "_customBlock_playDoorSound", {});
    EXPECT_TRUE(played.empty());
}

}  // namespace
