#pragma once
#include <memory>
#include <vector>

#include "core/Value.h"

namespace platform {

class AudioClip;
class AudioDevice;
class SoundTransform;
struct AudioVoice;

/// A sound while it plays: stop it, read its position, change its volume and pan, and hear when
/// it has finished ("sound complete", delivered on the frame thread by
/// `AudioDevice::dispatchEvents`).
class AudioChannel : public core::Object {
public:
    AudioChannel(std::weak_ptr<AudioDevice> device, core::Ref<AudioClip> clip,
                 std::shared_ptr<AudioVoice> voice, core::Ref<SoundTransform> transform);
    ~AudioChannel() override;

    /// Stops playback; no completion event follows. Stopping twice is harmless.
    void stop();
    /// Milliseconds into the sound; stays at the end once it finished.
    double position() const;
    /// A copy of the volume and pan in use.
    core::Ref<SoundTransform> soundTransform() const;
    /// Applies a volume and pan (the transform is copied; null means volume 1, pan 0).
    void setSoundTransform(const core::Ref<SoundTransform>& t);
    /// Adds a closure called with this channel when the sound has played to its end.
    void addCompleteListener(const core::Value& fn);
    /// Removes a closure added before (matched by closure equality).
    void removeCompleteListener(const core::Value& fn);
    bool playing() const;
    const core::Ref<AudioClip>& clip() const { return clip_; }

    std::string toString() const override { return "[SoundChannel]"; }

private:
    friend class AudioDevice;
    void complete();

    std::weak_ptr<AudioDevice> device_;
    core::Ref<AudioClip> clip_;
    std::shared_ptr<AudioVoice> voice_;
    double volume_ = 1;
    double pan_ = 0;
    std::vector<core::Value> listeners_;
};

}  // namespace platform
