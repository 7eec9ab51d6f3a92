#include "platform/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundTransform.h"

namespace platform {

namespace {
/// The most one frame moves the device on. A longer gap is a stall (a suspended machine, a
/// debugger, a frame rate near zero): mixing all of it would hold the frame up for as long again.
constexpr double kLongestFrameMs = 1000;
}  // namespace

void NullAudioDevice::advance(double ms) {
    mix(ms);
    dispatchEvents();
}

void NullAudioDevice::passTime(double ms) {
    mix(std::min(ms, kLongestFrameMs));
}

void NullAudioDevice::mix(double ms) {
    constexpr int kChunk = 2048;
    double exact = ms * rate() / 1000.0 + carry_;
    int frames = int(std::floor(exact));
    carry_ = exact - frames;
    buffer_.resize(2 * kChunk);  // once: the program calls this every frame
    while (frames > 0) {
        int n = std::min(frames, kChunk);
        render(buffer_.data(), n);
        for (int i = 0; i < 2 * n; ++i)
            peak_[i & 1] = std::max(peak_[i & 1], std::abs(buffer_[size_t(i)]));
        frames -= n;
    }
}

void NullAudioDevice::recordPlay(const AudioChannel& ch, double startMs, int loops) {
    add("play", ch, startMs, loops);
}

void NullAudioDevice::add(const char* event, const AudioChannel& ch, double pos, int loops) {
    if (!recording_) return;
    auto t = ch.soundTransform();
    record_.push_back({event, ch.clip() ? ch.clip()->name() : std::string(), pos >= 0 ? pos : ch.position(),
                       loops, t->volume, t->pan});
}

}  // namespace platform
