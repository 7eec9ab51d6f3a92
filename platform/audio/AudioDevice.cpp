/*
 * Takes a playback from start to completion event, and keeps the one installed device. `start`
 * pairs a voice with a channel and gives the voice to the mixer, `render` moves the voices on, and
 * `dispatchEvents` tells the channels of those that finished. Mixer state is reached under its
 * mutex, which is not recursive, so hooks and listeners are called with it released.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SoundTransform.h"

namespace platform {

namespace {

std::shared_ptr<AudioDevice>& installedDevice() {
    static std::shared_ptr<AudioDevice> device;
    return device;
}

}  // namespace

AudioDevice::AudioDevice(int rate) : mixer_(rate) {}
AudioDevice::~AudioDevice() = default;

AudioDevice& AudioDevice::current() {
    if (!installedDevice()) installedDevice() = std::make_shared<NullAudioDevice>();
    return *installedDevice();
}

std::shared_ptr<AudioDevice> AudioDevice::install(std::shared_ptr<AudioDevice> device) {
    // Moving out empties the slot, and the returned pointer keeps the old device alive for as long
    // as the caller holds it.
    auto previous = std::move(installedDevice());
    installedDevice() = device ? std::move(device) : std::make_shared<NullAudioDevice>();
    return previous;
}

core::Ref<AudioChannel> AudioDevice::start(const core::Ref<AudioClip>& clip, double startMs, int loops,
                                           const core::Ref<SoundTransform>& transform) {
    if (!clip || clip->closed()) return nullptr;
    auto voice = std::make_shared<AudioVoice>();
    voice->clip = clip;
    voice->rate = clip->rate();
    voice->frames = clip->frames();
    if (clip->streaming()) {
        try {
            // Each playback opens its own decoder, so two playbacks of one streamed clip keep
            // separate read positions.
            voice->stream = std::make_unique<VorbisDecoder>(clip->path());
        } catch (const std::exception&) {
            return nullptr;
        }
    } else {
        voice->pcm = clip->samples();
    }
    // At rate 44100, 1500 ms becomes frame 66150. Negative and NaN starts give 0; a start past the
    // end is held at the clip's length, and that voice finishes in its first mix.
    double startFrame = startMs > 0 ? startMs * clip->rate() / 1000.0 : 0;
    voice->startFrame = int64_t(std::min(startFrame, double(clip->frames())));
    voice->pos = double(voice->startFrame);
    voice->passesLeft = loops > 1 ? loops : 1;
    // The channel owns a share of the voice, but the voice points back weakly, so the two form no
    // cycle.
    auto channel = std::make_shared<AudioChannel>(weak_from_this(), clip, voice, transform);
    voice->channel = channel;
    {
        std::lock_guard lock(mixer_.mutex());
        if (!mixer_.add(voice)) return nullptr;
    }
    recordPlay(*channel, startMs, loops);
    return channel;
}

void AudioDevice::dispatchEvents() {
    std::vector<std::shared_ptr<AudioVoice>> done;
    {
        std::lock_guard lock(mixer_.mutex());
        // Taken out under the lock and notified after it, so a listener can start or stop sounds
        // without deadlock.
        done = mixer_.takeFinished();
    }
    for (auto& v : done) {
        // If nobody kept the channel, the sound still played to its end but no listener is called.
        if (auto ch = v->channel.lock()) {
            recordComplete(*ch);
            ch->complete();
        }
    }
}

void AudioDevice::stopClip(const AudioClip* clip) {
    std::lock_guard lock(mixer_.mutex());
    // Collect first: removing while walking the mixer's list would skip voices.
    std::vector<AudioVoice*> hit;
    for (auto& v : mixer_.voices()) {
        if (v->clip.get() == clip) hit.push_back(v.get());
    }
    for (AudioVoice* v : hit) {
        // Set before `remove`, which may drop the last reference to the voice.
        v->stopped = true;
        mixer_.remove(v);
    }
}

int AudioDevice::active() {
    std::lock_guard lock(mixer_.mutex());
    return mixer_.active();
}

void AudioDevice::render(float* out, int frames) {
    std::lock_guard lock(mixer_.mutex());
    mixer_.mix(out, frames);
}

}  // namespace platform
