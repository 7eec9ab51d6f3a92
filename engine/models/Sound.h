#pragma once
#include "engine/models/Resource.h"

namespace platform {
class AudioChannel;
class AudioClip;
}  // namespace platform

namespace plindex {

/// A sound effect or a piece of music. Effects are loaded with their atlas; streamed music is
/// opened anew at every play and never kept loaded.
class Sound : public Resource {
    VOSTRIK_CLASS(Sound)
    /// Loads at once (atlas -1 until the reader sets the real one); the type is ignored: "ogg".
    Sound(int ID, std::string name, bool streaming, bool looping, double panning, double volume,
          std::string type);

    bool streaming;
    bool looping;
    double panning;
    /// Overwritten by each channel that plays the sound.
    double volume;
    std::string ext = "ogg";
    core::Ref<platform::AudioClip> src;

    /// Loop count of `loop`.
    static constexpr int LOOP_COUNT = 100000000;

    void loadGraphics() override;
    void unloadGraphics() override;
    /// Plays once from position (ms); null (and a log line) when the sound is not loaded.
    virtual core::Ref<platform::AudioChannel> play(int channelNum, double position = 0);
    virtual core::Ref<platform::AudioChannel> loop(int channelNum, double position = 0);
    /// Stops this sound on every engine channel playing it.
    virtual void stopInstances();

    std::string effectPath() const;
    /// A new stream of the music file (null when it cannot be opened).
    core::Ref<platform::AudioClip> openMusic() const;
    std::string musicPath() const;
};

}  // namespace plindex
