#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioVoice.h"

namespace platform {

bool AudioMixer::add(std::shared_ptr<AudioVoice> v) {
    if (int(voices_.size()) >= kVoices) return false;
    voices_.push_back(std::move(v));
    return true;
}

void AudioMixer::remove(const AudioVoice* v) {
    std::erase_if(voices_, [v](const auto& p) { return p.get() == v; });
}

void AudioMixer::mix(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * size_t(2 * frames));
    for (auto& v : voices_) v->mixInto(out, frames, rate_);
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // Finished voices leave here but are released on the frame thread (takeFinished), so the
    // mixing thread never frees a decoder or samples.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if ((*it)->done) {
            finished_.push_back(std::move(*it));
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<std::shared_ptr<AudioVoice>> AudioMixer::takeFinished() {
    std::vector<std::shared_ptr<AudioVoice>> out;
    out.swap(finished_);
    return out;
}

}  // namespace platform
