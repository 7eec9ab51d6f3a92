#pragma once
#include <memory>
#include <string>

#include "core/Object.h"
#include "platform/audio/AudioMixer.h"

namespace platform {

class AudioChannel;
class AudioClip;
class SoundTransform;

/// Where sounds play: a 32-voice mixer fed to an output. One device is installed at a time;
/// until one is, a silent `NullAudioDevice` serves. Sound-complete events are queued by the
/// mixer and delivered by `dispatchEvents` on the frame thread.
class AudioDevice : public std::enable_shared_from_this<AudioDevice> {
public:
    explicit AudioDevice(int rate);
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// The installed device.
    static AudioDevice& current();
    /// Installs a device (null installs a silent one); returns the previous one.
    static std::shared_ptr<AudioDevice> install(std::shared_ptr<AudioDevice> device);

    /// Starts a playback; null when every voice is busy or the clip is closed.
    core::Ref<AudioChannel> start(const core::Ref<AudioClip>& clip, double startMs, int loops,
                                  const core::Ref<SoundTransform>& transform);
    /// Lets `ms` milliseconds of the frame clock pass for a device with no output of its own to
    /// keep time by (the silent one); a device fed by its output keeps time by it and ignores this.
    /// Call once per frame, before `dispatchEvents`.
    virtual void passTime(double ms) {}
    /// Calls the completion listeners of playbacks that ended. Call once per frame.
    void dispatchEvents();
    /// Stops every playback of a clip (no completion events).
    void stopClip(const AudioClip* clip);
    /// Playbacks in progress.
    int active();
    int rate() const { return mixer_.rate(); }
    virtual std::string name() const = 0;

protected:
    friend class AudioChannel;
    /// Hooks for devices that keep a record (the null device).
    virtual void recordPlay(const AudioChannel&, double startMs, int loops) {}
    virtual void recordStop(const AudioChannel&) {}
    virtual void recordTransform(const AudioChannel&) {}
    virtual void recordComplete(const AudioChannel&) {}
    /// Mixes under the lock (used by outputs).
    void render(float* out, int frames);
    AudioMixer& mixer() { return mixer_; }

private:
    AudioMixer mixer_;
};

}  // namespace platform
