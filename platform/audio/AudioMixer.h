#pragma once
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

struct AudioVoice;

/// Mixes up to `kVoices` playbacks into interleaved stereo floats at one output rate. Every
/// member expects the caller to hold `mutex()`.
class AudioMixer {
public:
    static constexpr int kVoices = 32;

    explicit AudioMixer(int rate) : rate_(rate) {}
    int rate() const { return rate_; }
    std::mutex& mutex() { return mutex_; }

    /// Adds a playback; false when all voices are busy.
    bool add(std::shared_ptr<AudioVoice> v);
    /// Removes a playback (it will not complete).
    void remove(const AudioVoice* v);
    /// Overwrites `out` with `frames` mixed stereo frames (clipped to -1..1). Playbacks that
    /// reach their end move to the finished list.
    void mix(float* out, int frames);
    /// The playbacks that finished since the last call.
    std::vector<std::shared_ptr<AudioVoice>> takeFinished();
    int active() const { return int(voices_.size()); }
    const std::vector<std::shared_ptr<AudioVoice>>& voices() const { return voices_; }

private:
    int rate_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<AudioVoice>> voices_;
    std::vector<std::shared_ptr<AudioVoice>> finished_;
};

}  // namespace platform
