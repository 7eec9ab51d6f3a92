#pragma once
#include <cstddef>
#include <vector>

namespace platform {

/// Folds the channels of a Vorbis stream into stereo by the channel order Vorbis defines for one
/// to eight channels (mono is played on both sides, the low-frequency channel is left out). Each
/// side's gains add up to 1, so the fold never clips. Streams of more than eight channels have no
/// defined order: their first two channels are played as left and right.
class StereoMix {
public:
    static StereoMix forChannels(int channels);
    int channels() const { return int(left_.size()); }
    /// Gain of channel `ch` on the left (0) or right (1) side.
    float gain(int side, int ch) const { return side == 0 ? left_[size_t(ch)] : right_[size_t(ch)]; }
    /// Mixes `frames` frames of planar input (one array per channel) into interleaved stereo.
    void apply(const float* const* in, int frames, float* out) const;

private:
    std::vector<float> left_, right_;
};

}  // namespace platform
