// Sound statics on the engine's 32 channels, played through the silent device that keeps time.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/StrMap.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SoundTransform.h"
#include "platform/tween/Tweener.h"

using plindex::Engine;
using plindex::Script;
using plindex::Sound;
using plindex::SoundChannel;

namespace {

// Runs the sound calls against a real engine object and a silent audio device, with time moved by
// hand. Setup installs the device, gives the tweener a clock that reads `seconds`, fills the
// engine with channels and points both static engine pointers at it, since the calls take no
// engine argument. Tests then start, pause or fade sounds, move time with `advance` and read the
// result from the channels. The device, clock and engine pointers are global, so teardown puts
// them back after each test.
class ScriptSound : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves `SetUp` before `device` is set, and gtest still calls `TearDown`, which
        // uses the empty pointer to know that nothing was installed.
        if (!std::filesystem::exists("assets/sfx/sound-12.ogg")) GTEST_SKIP() << "content not compiled";
        device = std::make_shared<platform::NullAudioDevice>();
        previous = platform::AudioDevice::install(device);
        // The lambda reads a member of this fixture object, so tweens move only as far as
        // `advance` counts. The clock must be taken out again before the fixture is destroyed.
        platform::Tweener::shared().setClock([this] { return seconds; });
        engine = std::make_shared<Engine>();
        engine->channels = core::Array::make();
        for (int i = 0; i < Script::CHANNELS; ++i)
            engine->channels->push(core::Value(std::make_shared<SoundChannel>(core::Value(engine), i)));
        Script::engine = Engine::engine = engine;
        sound = std::make_shared<Sound>(12, "Jump", false, false, 0, 1, "ogg");
        ASSERT_TRUE(sound->src);
        length = sound->src->length();
    }
    void TearDown() override {
        if (!device) return;
        // Sounds are stopped first, while the engine pointers and the silent device are still in
        // place.
        Script::stopAllSounds();
        Script::engine = Engine::engine = nullptr;
        platform::Tweener::shared().setClock({});
        platform::AudioDevice::install(previous);
    }
    SoundChannel& ch(int i) { return *engine->channels->get(i).as<SoundChannel>(); }
    /// The volume the device applies to the channel's playback now.
    double heard(int i) { return ch(i).currentSound->soundTransform()->volume; }
    /// Advances the device (sounds end, completions are delivered) and the tweens.
    void advance(double ms) {
        // Playback moves first, then its end events are delivered, and only then do tweens see the
        // new time. The device counts in milliseconds and the tween clock in seconds, so 500 adds
        // 0.5 to `seconds`.
        device->advance(ms);
        device->dispatchEvents();
        seconds += ms / 1000;
        platform::Tweener::shared().update();
    }
    // Loops do not end by themselves, so the channels stay taken however far time is advanced.
    void busyAll() {
        for (int i = 0; i < Script::CHANNELS; ++i) Script::loopSoundOnChannel(sound, i);
    }

    std::shared_ptr<platform::NullAudioDevice> device;
    std::shared_ptr<platform::AudioDevice> previous;
    core::Ref<Engine> engine;
    core::Ref<Sound> sound;
    double length = 0, seconds = 0;
};

TEST_F(ScriptSound, FreeChannelsAreTakenLowestFirstAndFreedWhenASoundEnds) {
    for (int i = 0; i < 3; ++i) Script::playSound(sound);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ch(i).currentSound) << i;
    EXPECT_FALSE(ch(3).currentSound);
    EXPECT_EQ(Script::getSoundLengthForChannel(1), length);

    Script::stopAllSounds();
    busyAll();
    core::LogCapture log;
    Script::playSound(sound);
    Script::loopSound(sound);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Script:0: No channels available to play sound",
                                                     "Script:0: No channels available to loop sound"}));
    Script::playSoundOnChannel(sound, 7);  // a one-shot in place of the loop on channel 7
    // The 50 ms past the sound's length make sure it has ended. Only channel 7 holds a one-shot,
    // so it is the single free channel when the next `playSound` looks for one.
    advance(length + 50);
    EXPECT_FALSE(ch(7).currentSound) << "the finished sound frees its channel";
    Script::playSound(sound);
    EXPECT_TRUE(ch(7).currentSound);

    Script::stopAllSounds();
    // Recording starts after the stop, so the record can hold only what the two null calls would
    // cause.
    device->setRecording(true);
    Script::playSound(nullptr);
    Script::loopSound(nullptr);
    EXPECT_TRUE(device->record().empty());
    EXPECT_FALSE(ch(0).currentSound);
}

TEST_F(ScriptSound, PausedChannelsStayBusyAndAResumedOneShotStillEnds) {
    Script::playSound(sound);
    advance(length / 2);
    Script::pauseSoundOnChannel(0);
    Script::playSound(sound);
    EXPECT_TRUE(ch(1).currentSound) << "a paused channel is skipped";
    // With channel 1 stopped, the paused sound on channel 0 is the only one left when its end is
    // counted.
    Script::stopSoundOnChannel(1);

    int ended = 0;
    engine->soundListeners = core::ValueMap::make();
    auto list = core::Array::make({core::Value(core::Closure::make([&](std::span<const core::Value>) {
        ++ended;
        return core::Value();
    }))});
    // The key is the channel number 0, not the sound's ID, which is 12. Its value is a list of
    // closures that are called when the sound on that channel ends.
    engine->soundListeners->set(core::Value(0), core::Value(list));
    Script::resumeSoundOnChannel(0);
    EXPECT_TRUE(ch(0).currentSound);
    // The sound was paused halfway, so a full length carries it well past its end. The count of
    // exactly 1 also shows that pausing did not report an end.
    advance(length);
    EXPECT_EQ(ended, 1) << "the resumed sound reports its end";
    EXPECT_FALSE(ch(0).currentSound) << "and gives its channel back";
    Script::playSound(sound);
    EXPECT_TRUE(ch(0).currentSound);
}

// A resume whose sound cannot start again leaves the channel paused, busy at its place, and a
// later resume that can start plays on from there.
TEST_F(ScriptSound, AResumeThatCannotStartKeepsTheChannelPaused) {
    Script::loopSoundOnChannel(sound, 0);
    advance(length / 2);
    Script::pauseSoundOnChannel(0);
    const auto paused = ch(0).currentSound;
    const double at = ch(0).position;
    // Holds the clip while `sound->src` is null, so that the same clip can be put back for the
    // second resume.
    const core::Ref<platform::AudioClip> file = sound->src;
    sound->src = nullptr;  // the clip gives nothing to play
    core::LogCapture log;
    ch(0).setPause(false);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Sound:0: Trying to play uninitialized sound: Jump - 12"});
    EXPECT_EQ(ch(0).currentSound, paused) << "still busy with the paused playback";
    EXPECT_EQ(ch(0).position, at);
    EXPECT_TRUE(ch(0).looping);

    sound->src = file;
    ch(0).setPause(false);
    ASSERT_TRUE(ch(0).currentSound);
    // Resuming makes a new playback object that starts at the stored position, so a pointer taken
    // before the pause no longer names what is heard.
    EXPECT_NE(ch(0).currentSound, paused);
    EXPECT_NEAR(ch(0).currentSound->position(), at, 1);
}

TEST_F(ScriptSound, VolumesMasterVolumeAndMute) {
    Script::setVolumeForChannel(0.8, 0);
    Script::playSound(sound);
    Script::playSound(sound);
    Script::setVolumeForAllSounds(0.5);
    // Channel 0 plays at 0.8 x 0.5 = 0.4. Channel 1 was given no volume of its own and plays at 1
    // x 0.5 = 0.5.
    EXPECT_DOUBLE_EQ(heard(0), 0.4);
    EXPECT_DOUBLE_EQ(heard(1), 0.5);
    Script::stopSoundOnChannel(0);
    Script::playSoundOnChannel(sound, 0);
    EXPECT_DOUBLE_EQ(heard(0), 0.4) << "later sounds start at channel x master volume";
    Script::setVolumeForChannel(0.5, 1);
    // Channel 1 is now at 0.5 x 0.5 = 0.25, applied to the sound already playing, while channel 0
    // keeps its 0.4.
    EXPECT_DOUBLE_EQ(heard(1), 0.25);
    EXPECT_DOUBLE_EQ(heard(0), 0.4);
    EXPECT_EQ(SoundChannel::masterVolume, 0.5);

    // mute and unmute change nothing: every sound stays audible at its volume.
    Script::mute();
    EXPECT_FALSE(SoundChannel::muted);
    EXPECT_DOUBLE_EQ(heard(0), 0.4);
    EXPECT_DOUBLE_EQ(heard(1), 0.25);
    Script::playSoundOnChannel(sound, 2);
    EXPECT_DOUBLE_EQ(heard(2), 0.5) << "a sound started after mute is heard";
    Script::unmute();
    EXPECT_DOUBLE_EQ(heard(0), 0.4);
    EXPECT_EQ(ch(0).volume, 0.8);
    EXPECT_EQ(SoundChannel::masterVolume, 0.5);

    // `muted` is a flag kept for scripts: written by name, no channel reads it.
    core::Registry::setStatic("com.plindex.models.SoundChannel", "muted", core::Value(true));
    Script::setVolumeForChannel(0.6, 0);
    Script::loopSoundOnChannel(sound, 3);
    // The volumes are read while the flag is true: 0.6 x 0.5 = 0.3 on channel 0 and 1 x 0.5 on
    // channel 3. They are compared after the flag is cleared, which keeps this static from
    // reaching later tests.
    const double heardMuted[] = {heard(0), heard(3)};
    Script::fadeOutSoundOnChannel(3, 1);
    advance(500);
    const double halfFaded = heard(3);
    SoundChannel::muted = false;
    EXPECT_DOUBLE_EQ(heardMuted[0], 0.3);
    EXPECT_DOUBLE_EQ(heardMuted[1], 0.5);
    // Half of a one-second fade has run, and the fade is linear, so 0.5 has dropped to 0.25.
    EXPECT_NEAR(halfFaded, 0.25, 1e-9);
}

TEST_F(ScriptSound, FadesEndAtTheChannelsVolumeOrSilentButBusy) {
    Script::setVolumeForChannel(0.2, 0);
    Script::setVolumeForChannel(0.8, 1);
    Script::loopSound(sound);
    Script::loopSound(sound);
    Script::loopSound(sound);
    Script::setVolumeForAllSounds(0.5);
    Script::fadeOutForAllSounds(2);
    advance(1000);
    // Channel 2 starts the fade at 1 x 0.5, and one of its two seconds has passed, which leaves
    // 0.25.
    EXPECT_NEAR(heard(2), 0.25, 1e-9);
    advance(1100);
    EXPECT_EQ(heard(0), 0);
    EXPECT_TRUE(ch(0).currentSound) << "silent and still busy";
    Script::playSound(sound);
    // Channels 0 to 2 are silent but still hold their loops, so the new sound goes to channel 3.
    EXPECT_TRUE(ch(3).currentSound);
    // A fade-in comes back to what the channel would play without it: its volume times the
    // master volume, not the master volume alone.
    Script::fadeInForAllSounds(2);
    advance(2100);
    EXPECT_DOUBLE_EQ(heard(0), 0.1);
    EXPECT_DOUBLE_EQ(heard(1), 0.4);
    EXPECT_DOUBLE_EQ(heard(2), 0.5);

    // A player who turned the sound off stays unheard after a fade-in.
    Script::setVolumeForAllSounds(0);
    Script::fadeInSoundOnChannel(1, 1);
    advance(1100);
    // The fade-in aims at 0.8 x 0 = 0, so the channel stays silent although its own volume is
    // still 0.8.
    EXPECT_EQ(heard(1), 0);
    EXPECT_EQ(ch(1).volume, 0.8) << "a fade changes no channel volume";
}

TEST_F(ScriptSound, ChannelNumbersOutsideTheChannelsAreIgnored) {
    Script::playSound(sound);
    // The valid numbers run from 0 to 31, so these are one below, one above and one far above. The
    // sound on channel 0 must come through all the calls untouched.
    for (int bad : {-1, 32, 99}) {
        Script::playSoundOnChannel(sound, bad);
        Script::loopSoundOnChannel(sound, bad);
        Script::stopSoundOnChannel(bad);
        Script::pauseSoundOnChannel(bad);
        Script::resumeSoundOnChannel(bad);
        Script::setVolumeForChannel(0.1, bad);
        Script::fadeInSoundOnChannel(bad, 1);
        Script::fadeOutSoundOnChannel(bad, 1);
        EXPECT_EQ(Script::getPositionForChannel(bad), 0);
        EXPECT_EQ(Script::getSoundLengthForChannel(bad), 0);
    }
    EXPECT_TRUE(ch(0).currentSound);
    EXPECT_FALSE(ch(1).currentSound);
    EXPECT_EQ(Script::getSoundLength(nullptr), 0);
    EXPECT_EQ(Script::getSoundLength(sound), length);
    advance(100);
    EXPECT_GT(Script::getPositionForChannel(0), 0);
    EXPECT_EQ(Script::getPositionForChannel(1), 0);
    // The same range rule holds for a call by name: channel 40 is ignored and the call returns
    // null.
    EXPECT_TRUE(core::Registry::callStatic("com.plindex.behavior.Script", "stopSoundOnChannel",
                                           std::vector<core::Value>{core::Value(40)})
                    .isNull());
}

}  // namespace
