#pragma once
#include <functional>
#include <memory>

#include "core/Class.h"
#include "core/Value.h"

namespace platform {
class AudioChannel;
class AudioClip;
class SoundTransform;
}  // namespace platform

namespace plindex {

class Sound;

/// One of the engine's playback channels: remembers what it plays to pause, resume, loop again
/// after a resume, fade, and report the end of a sound to the engine.
class SoundChannel : public core::Object {
    VOSTRIK_CLASS(SoundChannel)
    SoundChannel(core::Value engine, int channelNum);

    /// The `src` of the sound being played.
    core::Ref<platform::AudioClip> currentSource;
    /// The playback in progress; null means the channel is free.
    core::Ref<platform::AudioChannel> currentSound;
    core::Ref<Sound> currentClip;
    double volume = 1;
    int channelNum;
    bool looping = false;
    /// Playback position saved by a pause, ms.
    double position = 0;
    /// The engine the channel reports to (held weakly: the engine keeps its channels).
    std::weak_ptr<core::Object> engine;
    core::Ref<platform::SoundTransform> transform;

    /// Multiplies every channel's volume.
    static double masterVolume;
    /// A flag kept for scripts; the channels never read it (the game silences its sounds
    /// through the master volume).
    static bool muted;
    /// Told of every sound a channel starts (play or loop, not a resume); null by default. Test
    /// harnesses record the game's sounds through it.
    static inline std::function<void(const Sound& sound, int channelNum, bool loop)> onPlay;
    /// Full master volume, not muted, no play hook.
    static void resetStatics();

    virtual core::Ref<platform::AudioChannel> playSound(core::Ref<Sound> clip);
    virtual core::Ref<platform::AudioChannel> loopSound(core::Ref<Sound> clip);
    virtual void setPause(bool pause);
    /// Sound-complete handler of a resumed looping sound.
    virtual void looped(core::Value event);
    /// Sound-complete handler: reports the end to the engine, which frees the channel.
    virtual void stopped(core::Value event);
    virtual void stopSound();
    /// Fades the playback to the master volume over time seconds.
    virtual void fadeInSound(double time);
    /// Fades the playback to volume 0 over time seconds.
    virtual void fadeOutSound(double time);
    /// Tween-update handler: applies the transform.
    virtual void onUpdate();
    virtual void setVolume(double v);
    /// Applies the transform to the playing sound.
    void apply();

private:
    core::Ref<platform::AudioChannel> start(const core::Ref<Sound>& clip, bool loop);
    core::Value handler(bool loopedHandler);
    core::Value updateHandler();
    core::Value stoppedHandler_;
    core::Value loopedHandler_;
};

}  // namespace plindex
