#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"

namespace platform {

class AudioChannel;
class SoundTransform;

/// A loaded sound: OGG Vorbis decoded into memory, or a music file streamed from disk while it
/// plays. Plays on the installed audio device (`AudioDevice::current`).
class AudioClip : public core::Object {
public:
    /// Decodes encoded OGG bytes; null (and a log line naming `name` and the fault) on bad data.
    static core::Ref<AudioClip> fromBytes(std::string bytes, const std::string& name);
    /// Reads and decodes a file; null (and a log line) when it is missing or bad.
    static core::Ref<AudioClip> load(const std::string& path);
    /// Opens a file for streamed playback (decoded piece by piece while it plays); null (and a
    /// log line) when it is missing or bad.
    static core::Ref<AudioClip> openStream(const std::string& path);

    /// Starts playing at `startMs` (each pass starts there). `loops` is the number of passes (0
    /// and 1 both play once). Null when the clip is closed or every mixer voice is busy.
    core::Ref<AudioChannel> play(double startMs = 0, int loops = 0,
                                 core::Ref<SoundTransform> transform = nullptr);
    /// Length in milliseconds.
    double length() const;
    /// Stops every playback of this clip (no completion events) and frees its samples.
    void close();
    bool closed() const { return closed_; }
    bool streaming() const { return !path_.empty(); }
    const std::string& name() const { return name_; }
    int rate() const { return rate_; }
    int64_t frames() const { return frames_; }

    std::string toString() const override { return "[Sound " + name_ + "]"; }

    /// Decoded interleaved stereo samples (empty for a streamed clip).
    const std::shared_ptr<const std::vector<float>>& samples() const { return pcm_; }
    /// The file a streamed clip plays from.
    const std::string& path() const { return path_; }

private:
    std::string name_;
    std::string path_;
    std::shared_ptr<const std::vector<float>> pcm_;
    int rate_ = 44100;
    int64_t frames_ = 0;
    bool closed_ = false;
};

}  // namespace platform
