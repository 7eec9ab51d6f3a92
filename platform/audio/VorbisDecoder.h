#pragma once
// Private to the audio folder: OGG Vorbis decoding from memory or from a file.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/StereoMix.h"

namespace platform {

/// Decodes one OGG Vorbis stream to interleaved stereo floats (channels folded by `StereoMix`). A
/// chained stream is accepted only when every link has the first link's rate and channel count.
class VorbisDecoder {
public:
    /// Opens encoded bytes held in memory; throws core::ScriptError naming `name` on bad data.
    VorbisDecoder(std::shared_ptr<const std::string> bytes, const std::string& name);
    /// Opens a file for streaming; throws core::ScriptError on a missing or bad file.
    explicit VorbisDecoder(const std::string& path);
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    int rate() const { return rate_; }
    int64_t frames() const { return frames_; }
    /// Decodes up to `maxFrames` frames into `out` (2 floats per frame); 0 at the end.
    int read(float* out, int maxFrames);
    /// Moves to a frame; false when the stream cannot seek there.
    bool seek(int64_t frame);

private:
    void init(const std::string& name);

public:
    struct State;  ///< decoder and source (reached by the C read callbacks)

private:
    std::unique_ptr<State> s_;
    int rate_ = 0;
    int channels_ = 0;
    StereoMix mix_;
    int64_t frames_ = 0;
};

}  // namespace platform
