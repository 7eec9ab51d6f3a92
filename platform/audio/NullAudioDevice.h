#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace platform {

/// What a `NullAudioDevice` saw happen to one playback.
struct AudioRecord {
    std::string event;  ///< "play", "transform", "stop" or "complete"
    std::string clip;   ///< the clip's name
    double positionMs;  ///< start position for "play", else the position at the time
    int loops;          ///< loop count given to "play"
    double volume;      ///< volume in effect
    double pan;         ///< pan in effect
};

/// A silent device for tests and machines without sound. Its time moves with the frame clock in
/// the running program (`passTime`) or through `advance`; either runs the real mixer, so voices
/// end when their length has played. It keeps a record of plays, stops, transform changes and
/// completions only while recording is on.
class NullAudioDevice : public AudioDevice {
public:
    explicit NullAudioDevice(int rate = 44100) : AudioDevice(rate) {}
    std::string name() const override { return "null"; }

    /// Mixes `ms` milliseconds of output, then delivers completion events.
    void advance(double ms);
    /// Mixes the frame's `ms` milliseconds of output, at most a second (a longer gap is a stall);
    /// completions wait for `dispatchEvents`.
    void passTime(double ms) override;
    /// Starts or stops keeping the record (off at first: a running program would grow it for ever).
    void setRecording(bool on) { recording_ = on; }
    const std::vector<AudioRecord>& record() const { return record_; }
    void clearRecord() { record_.clear(); }
    /// Largest absolute sample produced so far on the left (0) or right (1) side.
    float peak(int side) const { return peak_[side & 1]; }
    void clearPeaks() { peak_[0] = peak_[1] = 0; }

protected:
    void recordPlay(const AudioChannel& ch, double startMs, int loops) override;
    void recordStop(const AudioChannel& ch) override { add("stop", ch, -1, 0); }
    void recordTransform(const AudioChannel& ch) override { add("transform", ch, -1, 0); }
    void recordComplete(const AudioChannel& ch) override { add("complete", ch, -1, 0); }

private:
    void mix(double ms);
    void add(const char* event, const AudioChannel& ch, double pos, int loops);
    bool recording_ = false;
    std::vector<AudioRecord> record_;
    std::vector<float> buffer_;
    float peak_[2] = {0, 0};
    double carry_ = 0;
};

}  // namespace platform
