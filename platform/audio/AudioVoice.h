#pragma once
// Private to the audio folder: the mixer's state for one playback.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/VorbisDecoder.h"

namespace platform {

class AudioChannel;
class AudioClip;

/// One playback in the mixer. Fields below the line are touched by the mixing thread and are
/// read by others only under the mixer's lock.
struct AudioVoice {
    std::shared_ptr<const AudioClip> clip;          ///< held until the playback ends
    std::shared_ptr<const std::vector<float>> pcm;  ///< decoded samples, or
    std::unique_ptr<VorbisDecoder> stream;          ///< a streamed file
    std::weak_ptr<AudioChannel> channel;
    int rate = 44100;
    int64_t frames = 0;
    int64_t startFrame = 0;

    // ----
    double pos = 0;      ///< source frame
    int passesLeft = 1;  ///< passes still to play, the current one included
    float gainL = 1, gainR = 1;
    bool done = false;          ///< played to its end
    bool stopped = false;       ///< stopped from outside: no completion
    std::vector<float> window;  ///< streamed frames [windowStart, windowStart + window.size() / 2)
    int64_t windowStart = 0;
    bool streamFailed = false;

    /// Sets the gains from a volume and a pan (-1 left .. 1 right).
    void setTransform(double volume, double pan);
    /// Mixes up to `n` output frames at `outRate` into `out` (adds); marks `done` at the end.
    void mixInto(float* out, int n, int outRate);

private:
    bool frameAt(int64_t i, float& l, float& r);
    bool restartPass();
};

}  // namespace platform
