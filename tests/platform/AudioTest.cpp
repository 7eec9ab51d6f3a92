/*
 * Runs clips and channels against a device whose clock moves only when a test calls advance, so
 * positions and completions can be worked out exactly. The fixture installs that device as the
 * shared one, which clips then play through, and puts the former device back afterwards. The tests
 * follow a sound from loading through play, looping, stopping and closing, and check that unusable
 * files are refused with a log line. The last test uses SDL with its dummy driver, and so has to
 * wait in real time and dispatch events itself.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/Closure.h"
#include "core/Log.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/SoundTransform.h"

using namespace platform;

namespace {

std::string fixture(const char* name) {
    return (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

struct AudioTest : ::testing::Test {
    void SetUp() override {
        device = std::make_shared<NullAudioDevice>();
        // install hands back the device it replaces, which TearDown needs to restore it.
        previous = AudioDevice::install(device);
    }
    void TearDown() override { AudioDevice::install(previous); }
    // Builds a listener that counts its calls and checks that its first argument is the channel.
    // It keeps a reference to n, so the integer must live as long as the listener can be called.
    core::Value counter(int& n) {
        return core::Closure::make([&n](std::span<const core::Value> a) {
            EXPECT_TRUE(a[0].as<AudioChannel>());
            ++n;
            return core::Value();
        });
    }
    std::shared_ptr<NullAudioDevice> device;
    std::shared_ptr<AudioDevice> previous;
};

}  // namespace

TEST_F(AudioTest, NullDeviceRecordsVolumePanPositionAndCompletion) {
    auto clip = AudioClip::load(fixture("tone-22k-mono.ogg"));
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 250, 1);
    EXPECT_EQ(clip->rate(), 22050);

    device->setRecording(true);
    int done = 0;
    // Playback starts 100 ms into the 250 ms clip, so advancing by 50 gives position 150 and 100
    // ms remain.
    auto ch = clip->play(100, 0, std::make_shared<SoundTransform>(0.5, -0.5));
    ASSERT_TRUE(ch);
    ch->addCompleteListener(counter(done));
    device->advance(50);
    EXPECT_NEAR(ch->position(), 150, 1);
    ch->setSoundTransform(std::make_shared<SoundTransform>(0.25, 1));
    // This overshoots the remaining 100 ms. The channel completes once and its position rests at
    // the clip's end, not at 350.
    device->advance(200);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ch->playing());
    EXPECT_NEAR(ch->position(), 250, 1);

    const auto& r = device->record();
    // One entry each for the start, the changed transform and the completion. Advancing alone
    // records nothing.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].event, "play");
    EXPECT_EQ(r[0].clip, fixture("tone-22k-mono.ogg"));
    EXPECT_EQ(r[0].positionMs, 100);
    EXPECT_EQ(r[0].volume, 0.5);
    EXPECT_EQ(r[0].pan, -0.5);
    EXPECT_EQ(r[1].event, "transform");
    EXPECT_NEAR(r[1].positionMs, 150, 1);
    EXPECT_EQ(r[1].volume, 0.25);
    EXPECT_EQ(r[1].pan, 1);
    EXPECT_EQ(r[2].event, "complete");
    device->advance(500);
    EXPECT_EQ(done, 1) << "completes once";
}

TEST_F(AudioTest, PanAndVolumeShapeTheMixedOutput) {
    auto clip = AudioClip::load(fixture("tone-22k-mono.ogg"));
    ASSERT_TRUE(clip);
    clip->play(0, 0, std::make_shared<SoundTransform>(1, 1));  // right only
    device->advance(100);
    EXPECT_EQ(device->peak(0), 0);
    EXPECT_NEAR(device->peak(1), 0.5, 0.1);
    // The first sound has 150 ms left, so 300 ms ends it. Only then are the peaks cleared, or its
    // louder right side would spoil the next measurement.
    device->advance(300);
    device->clearPeaks();
    clip->play(0, 0, std::make_shared<SoundTransform>(0.5, 0));
    device->advance(100);
    // The tone peaks near 0.5 and volume 0.5 halves it to 0.25. A centred pan leaves both sides at
    // that level.
    EXPECT_NEAR(device->peak(0), 0.25, 0.05);
    EXPECT_NEAR(device->peak(1), 0.25, 0.05);
}

TEST_F(AudioTest, LoopsStopAndTheVoiceLimit) {
    auto clip = AudioClip::load(fixture("tone-22k-mono.ogg"));
    ASSERT_TRUE(clip);
    int done = 0;
    auto looped = clip->play(0, 3);
    looped->addCompleteListener(counter(done));
    device->advance(600);
    EXPECT_EQ(done, 0);
    // Two full passes of 250 ms use 500 of the 600 ms, leaving 100 in the third.
    EXPECT_NEAR(looped->position(), 100, 1);  // third pass
    // Three passes last 750 ms and the clock now reaches 800, so completion fires once, after the
    // last pass and not after each.
    device->advance(200);
    EXPECT_EQ(done, 1);

    int stopped = 0;
    std::vector<core::Ref<AudioChannel>> chans;
    for (int i = 0; i < 32; ++i) {
        // The huge loop count keeps all 32 voices busy, so none ends by itself and frees a place.
        chans.push_back(clip->play(0, 100000000));
        ASSERT_TRUE(chans.back()) << i;
        chans.back()->addCompleteListener(counter(stopped));
    }
    EXPECT_FALSE(clip->play()) << "33rd voice";
    chans[5]->stop();
    // Stopping a channel that has already stopped must do no harm.
    chans[5]->stop();
    EXPECT_TRUE(clip->play()) << "a stopped voice frees its place";
    // Closing silences every voice of the clip, including the one just started whose channel
    // nobody kept, and later plays yield null.
    clip->close();
    EXPECT_EQ(device->active(), 0);
    EXPECT_FALSE(clip->play());
    device->advance(1000);
    EXPECT_EQ(stopped, 0) << "stopping never completes";
}

TEST_F(AudioTest, ASoundPlayingWithoutItsChannelKeepsItsClipUntilItEnds) {
    // A weak pointer watches the clip without keeping it alive, so whatever holds it after the
    // block is the playing sound.
    std::weak_ptr<AudioClip> watch;
    {
        auto clip = AudioClip::load(fixture("tone-22k-mono.ogg"));
        ASSERT_TRUE(clip);
        watch = clip;
        clip->play();  // the channel is dropped at once
    }
    // Were the clip freed, a new clip at its address could stop this sound by closing.
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(device->active(), 1);
    device->advance(1000);
    EXPECT_EQ(device->active(), 0);
    EXPECT_TRUE(watch.expired());
}

TEST_F(AudioTest, StreamedMusicLoopsFromTheStart) {
    auto music = AudioClip::openStream(fixture("tone-44k-stereo.ogg"));
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->streaming());
    EXPECT_NEAR(music->length(), 500, 1);
    int done = 0;
    auto ch = music->play(0, 3);
    ch->addCompleteListener(counter(done));
    device->advance(1200);
    // The stream lasts 500 ms: after 1200 ms two passes are done and the third stands at 200.
    EXPECT_NEAR(ch->position(), 200, 1);
    EXPECT_EQ(done, 0);
    EXPECT_GT(device->peak(0), 0.3);  // really decoded: left is the louder side of the fixture
    EXPECT_GT(device->peak(0), device->peak(1) * 1.5);
    // The total becomes 1550 ms, past the 1500 that three passes take.
    device->advance(350);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(music->play(250)) << "a new playback opens its own stream";
}

TEST_F(AudioTest, BadOrMissingFilesAreReportedNotPlayed) {
    core::LogCapture log;
    // The text begins with the Ogg capture pattern, so a check of the first four bytes alone would
    // let it through.
    EXPECT_FALSE(AudioClip::fromBytes("OggS but not really", "assets/sfx/sound-3.ogg"));
    EXPECT_FALSE(AudioClip::load("/no/such/sound.ogg"));
    EXPECT_FALSE(AudioClip::openStream("/no/such/music.ogg"));
    {
        auto full = AudioClip::load(fixture("tone-44k-stereo.ogg"));
        ASSERT_TRUE(full);
    }
    // Only the three refusals log; the valid file loaded in between adds no line.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_NE(log.lines()[0].message.find("assets/sfx/sound-3.ogg"), std::string::npos);
}

namespace {

// Sets the sample rate in an OGG file's Vorbis identification header (checksum kept valid).
std::string withRate(std::string ogg, uint32_t rate) {
    // An Ogg page header has 27 fixed bytes, the last being the segment count, then one length
    // byte per segment. Adding those lengths gives the size of the first page, the only one
    // changed here.
    size_t segs = uint8_t(ogg[26]), data = 27 + segs, size = data;
    for (size_t i = 0; i < segs; ++i) size += uint8_t(ogg[27 + i]);
    EXPECT_EQ(ogg.compare(data, 7, "\x01vorbis"), 0);
    // The rate follows the 7-byte packet mark, a 4-byte version and a 1-byte channel count, hence
    // offset 12. It is stored low byte first: 500 becomes F4 01 00 00.
    for (int i = 0; i < 4; ++i) ogg[data + 12 + size_t(i)] = char((rate >> (8 * i)) & 0xFF);
    // The page checksum is defined over the page with its own field set to zero, so the field is
    // cleared before the sum is taken.
    for (int i = 0; i < 4; ++i) ogg[22 + size_t(i)] = 0;
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        // Ogg's CRC takes the high bit first, starts from zero and has no final inversion, so a
        // common reflected CRC-32 routine would give another value.
        crc ^= uint32_t(uint8_t(ogg[i])) << 24;
        for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) ogg[22 + size_t(i)] = char((crc >> (8 * i)) & 0xFF);
    return ogg;
}

}  // namespace

TEST_F(AudioTest, AnUnsupportedStreamIsRefusedAndItsDecoderFreed) {
    std::ifstream in(fixture("tone-44k-stereo.ogg"), std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(AudioClip::fromBytes(withRate(good, 44100), "same.ogg")) << "the patch itself is sound";
    std::string bad = withRate(good, 500);
    auto path = (std::filesystem::temp_directory_path() / "vostrik-rate-500.ogg").string();
    // The unnamed stream is closed at the end of this statement, so the whole file is on disk
    // before openStream reads it.
    std::ofstream(path, std::ios::binary) << bad;
    core::LogCapture log;
    // The leak checker of the sanitizer build sees a decoder or file left open here.
    EXPECT_FALSE(AudioClip::fromBytes(bad, "slow.ogg"));
    EXPECT_FALSE(AudioClip::openStream(path));
    std::filesystem::remove(path);
    ASSERT_EQ(log.texts().size(), 2u);
    EXPECT_NE(log.texts()[0].find("unsupported Vorbis stream"), std::string::npos) << log.texts()[0];
}

TEST(SdlAudio, PlaysUnderTheDummyDriver) {
    // SDL reads this variable when its audio starts, so it must be set before the device is
    // opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto sdl = SdlAudioDevice::open();
    ASSERT_TRUE(sdl) << SDL_GetError();
    EXPECT_EQ(sdl->name(), "sdl:dummy");
    auto previous = AudioDevice::install(sdl);
    auto clip = AudioClip::load(fixture("tone-22k-mono.ogg"));
    ASSERT_TRUE(clip);
    bool done = false;
    auto ch = clip->play();
    ASSERT_TRUE(ch);
    ch->addCompleteListener(core::Closure::make([&](std::span<const core::Value>) {
        done = true;
        return core::Value();
    }));
    // A deadline on the steady clock ends the wait if completion never comes, and a change of the
    // system time cannot shift it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Completion reaches the listener through event dispatch, so sleeping alone would not be
        // enough.
        sdl->dispatchEvents();
    }
    EXPECT_TRUE(done);
    EXPECT_NEAR(ch->position(), 250, 1);
    AudioDevice::install(previous);
}
