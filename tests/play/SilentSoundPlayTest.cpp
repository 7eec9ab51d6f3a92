// The game on a machine with no sound card: the program falls back to its silent device, whose
// sounds end with the frames as they would on a card. Driven frame by frame through the program's
// own frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Array.h"
#include "core/Closure.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "platform/audio/NullAudioDevice.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Engine;
using plindex::Script;

namespace {

constexpr int kQuietRoom = 23;         // the first room, with nothing in it that sounds by itself
constexpr int kHalfSecondSound = 104;  // the door, which no room plays by itself

/// The game in its first room with sounds on, every channel free.
void startInQuietRoom(GameHarness& h) {
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(kQuietRoom));
    ASSERT_TRUE(h.soundsOn());
    Script::stopAllSounds();
    h.clearRecorders();
}

bool channelBusy(GameHarness& h, int channel) {
    return bool(h.engine().channels->get(channel).as<plindex::SoundChannel>()->currentSound);
}

int logCount(const GameHarness& h, const std::string& text) {
    const auto all = h.logTexts();
    return int(std::count(all.begin(), all.end(), text));
}

}  // namespace

// The sound plays for its length, then in that frame its channel is free, the device has no voice
// left and the listeners of the sound hear of it once; the next sound takes the same channel.
TEST(SilentSoundPlay, ASoundEndsWhenItsLengthHasPlayedFreesItsChannelAndReportsOnce) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startInQuietRoom(h));
    const core::Ref<plindex::Sound> door = Script::getSound(kHalfSecondSound);
    ASSERT_TRUE(door && door->src);
    const double length = Script::getSoundLength(door);
    ASSERT_GT(length, 10 * Engine::STEP_SIZE);

    int reports = 0;
    long reportedAt = -1;
    auto listener = std::make_shared<plindex::SceneScript>();
    listener->addSoundListener(core::Value(door),
                               core::Value(core::Closure::make([&](std::span<const core::Value>) {
                                   ++reports;
                                   reportedAt = h.steps();
                                   return core::Value();
                               })));

    Script::playSound(door);
    ASSERT_EQ(h.sounds().size(), 1u);
    const int channel = h.sounds()[0].channel;
    const long started = h.steps();
    ASSERT_TRUE(h.stepUntil([&] { return !channelBusy(h, channel); }, int(length / Engine::STEP_SIZE) + 10));
    const double played = double(h.steps() - started) * Engine::STEP_SIZE;
    EXPECT_GE(played, length) << "not before its length has played";
    EXPECT_LE(played, length + Engine::STEP_SIZE) << "in the frame that plays its end";
    EXPECT_EQ(h.audio().active(), 0);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reportedAt, h.steps()) << "reported in the frame it ended";

    h.step(20);
    EXPECT_EQ(reports, 1) << "an ended sound reports once";
    Script::playSound(door);
    ASSERT_EQ(h.sounds().size(), 2u);
    EXPECT_EQ(h.sounds()[1].channel, channel) << "the freed channel is the lowest free one again";
}

// Many more sounds than channels over a long run, with the volume changes and stops the game
// makes: every channel comes free again, no sound is refused, and the device keeps no record.
TEST(SilentSoundPlay, ALongRunNeverRunsOutOfChannelsAndKeepsNoRecord) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startInQuietRoom(h));
    const core::Ref<plindex::Sound> door = Script::getSound(kHalfSecondSound);
    ASSERT_TRUE(door && door->src);
    const int rounds = Script::CHANNELS;  // twice as many sounds as channels
    for (int i = 0; i < rounds; ++i) {
        Script::playSound(door);
        Script::playSound(door);
        Script::setVolumeForAllSounds(i % 2 ? 0.5 : 1);
        if (i % 5 == 0) Script::stopSoundOnChannel(1);
        h.step(int(Script::getSoundLength(door) / Engine::STEP_SIZE) + 2);
    }
    EXPECT_EQ(std::count_if(h.sounds().begin(), h.sounds().end(),
                            [](const play::PlayedSound& s) { return s.soundID == kHalfSecondSound; }),
              2 * rounds);
    EXPECT_EQ(logCount(h, "Script:0: No channels available to play sound"), 0);
    int busy = 0;
    for (int i = 0; i < Script::CHANNELS; ++i) busy += channelBusy(h, i);
    EXPECT_EQ(busy, 0) << "channels still taken";
    EXPECT_EQ(h.audio().active(), 0);
    EXPECT_TRUE(h.audio().record().empty());
}
