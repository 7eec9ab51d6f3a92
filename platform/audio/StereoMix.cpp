#include "platform/audio/StereoMix.h"

namespace platform {

namespace {

constexpr float kSide = 0.70710678f;  // -3 dB: a centre or surround channel shared by a side
constexpr float kRear = 0.5f;         // the rear centre, shared by both sides

}  // namespace

StereoMix StereoMix::forChannels(int channels) {
    StereoMix m;
    m.left_.assign(size_t(channels > 0 ? channels : 0), 0.f);
    m.right_ = m.left_;
    auto set = [&m](std::vector<float> l, std::vector<float> r) {
        m.left_ = std::move(l);
        m.right_ = std::move(r);
    };
    switch (channels) {
        case 1:  // mono
            set({1}, {1});
            return m;
        case 2:  // left, right
            set({1, 0}, {0, 1});
            break;
        case 3:  // left, centre, right
            set({1, kSide, 0}, {0, kSide, 1});
            break;
        case 4:  // front left, front right, rear left, rear right
            set({1, 0, kSide, 0}, {0, 1, 0, kSide});
            break;
        case 5:  // front left, centre, front right, rear left, rear right
            set({1, kSide, 0, kSide, 0}, {0, kSide, 1, 0, kSide});
            break;
        case 6:  // 5 channels + low frequency
            set({1, kSide, 0, kSide, 0, 0}, {0, kSide, 1, 0, kSide, 0});
            break;
        case 7:  // front left, centre, front right, side left, side right, rear centre, low frequency
            set({1, kSide, 0, kSide, 0, kRear, 0}, {0, kSide, 1, 0, kSide, kRear, 0});
            break;
        case 8:  // front left, centre, front right, side left, side right, rear left, rear right, low
            set({1, kSide, 0, kSide, 0, kSide, 0, 0}, {0, kSide, 1, 0, kSide, 0, kSide, 0});
            break;
        default:
            if (channels > 8) {
                m.left_[0] = 1;
                m.right_[1] = 1;
            }
            return m;
    }
    for (auto* side : {&m.left_, &m.right_}) {
        float sum = 0;
        for (float g : *side) sum += g;
        for (float& g : *side) g /= sum;
    }
    return m;
}

void StereoMix::apply(const float* const* in, int frames, float* out) const {
    const size_t n = left_.size();
    for (int i = 0; i < frames; ++i) {
        float l = 0, r = 0;
        for (size_t ch = 0; ch < n; ++ch) {
            float s = in[ch][i];
            l += left_[ch] * s;
            r += right_[ch] * s;
        }
        out[2 * i] = l;
        out[2 * i + 1] = r;
    }
}

}  // namespace platform
