/*
 * Acts as the handle for one playback, sharing its voice with the mixer. The volume and pan last
 * asked for stay here, while the voice holds the gains made from them. After construction, code
 * here touches the voice under the mixer's mutex, and record hooks run once that mutex is
 * released, since a hook may call `position`, which locks it again. The device is held weakly, so
 * a channel can outlive it.
 */
#include "platform/audio/AudioChannel.h"

#include <algorithm>

#include "core/Closure.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"
#include "platform/audio/SoundTransform.h"

namespace platform {

AudioChannel::AudioChannel(std::weak_ptr<AudioDevice> device, core::Ref<AudioClip> clip,
                           std::shared_ptr<AudioVoice> voice, core::Ref<SoundTransform> transform)
    : device_(std::move(device)), clip_(std::move(clip)), voice_(std::move(voice)) {
    if (transform) {
        volume_ = transform->volume;
        pan_ = transform->pan;
    }
    // Needs no lock: `AudioDevice::start` hands the voice to the mixer only after this constructor
    // returns.
    voice_->setTransform(volume_, pan_);
}

AudioChannel::~AudioChannel() = default;

void AudioChannel::stop() {
    auto dev = device_.lock();
    if (!dev) return;
    {
        std::lock_guard lock(dev->mixer().mutex());
        // A voice that already ended or was stopped returns here, so no second stop is recorded.
        if (voice_->stopped || voice_->done) return;
        voice_->stopped = true;
        dev->mixer().remove(voice_.get());
    }
    dev->recordStop(*this);
}

double AudioChannel::position() const {
    auto dev = device_.lock();
    std::unique_lock<std::mutex> lock;
    if (dev) lock = std::unique_lock(dev->mixer().mutex());  // the mixing thread moves pos
    // The last step can carry `pos` past the end, hence the cap. Frame 22050 at rate 44100 gives
    // 500 ms.
    double frames = std::min(voice_->pos, double(voice_->frames));
    return frames * 1000.0 / double(voice_->rate);
}

bool AudioChannel::playing() const {
    auto dev = device_.lock();
    if (!dev) return false;
    std::lock_guard lock(dev->mixer().mutex());
    return !voice_->done && !voice_->stopped;
}

core::Ref<SoundTransform> AudioChannel::soundTransform() const {
    return std::make_shared<SoundTransform>(volume_, pan_);
}

void AudioChannel::setSoundTransform(const core::Ref<SoundTransform>& t) {
    // Stored as given, even without a device; limiting happens only in the voice's gains.
    volume_ = t ? t->volume : 1;
    pan_ = t ? t->pan : 0;
    auto dev = device_.lock();
    if (!dev) return;
    {
        std::lock_guard lock(dev->mixer().mutex());
        voice_->setTransform(volume_, pan_);
    }
    dev->recordTransform(*this);
}

void AudioChannel::addCompleteListener(const core::Value& fn) {
    if (std::find(listeners_.begin(), listeners_.end(), fn) == listeners_.end()) listeners_.push_back(fn);
}

void AudioChannel::removeCompleteListener(const core::Value& fn) {
    std::erase_if(listeners_, [&](const core::Value& v) { return v == fn; });
}

void AudioChannel::complete() {
    auto keep = std::static_pointer_cast<AudioChannel>(shared_from_this());
    std::vector<core::Value> list = listeners_;  // listeners may add or remove listeners
    for (const core::Value& fn : list) {
        // Skips a listener that an earlier one removed during this round; one added meanwhile is
        // not in the copy and is not called.
        if (std::find(listeners_.begin(), listeners_.end(), fn) == listeners_.end()) continue;
        try {
            // Values that are not closures are passed over. A script error is logged so the
            // remaining listeners still run.
            if (core::Closure* c = fn.closure()) c->call({core::Value(keep)});
        } catch (const core::ScriptError& e) {
            core::log("SoundChannel", 1, e.what());
        }
    }
}

}  // namespace platform
