#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace platform {

/// The sound card through SDL2's audio: 44.1 kHz stereo floats (or the rate SDL offers), mixed on
/// SDL's audio thread.
class SdlAudioDevice : public AudioDevice {
public:
    /// Opens the default output; null, and one log line saying why, when there is none.
    static std::shared_ptr<SdlAudioDevice> open();
    ~SdlAudioDevice() override;
    std::string name() const override;

    SdlAudioDevice(uint32_t id, int rate, std::string driver);

private:
    static void callback(void* self, uint8_t* stream, int len);
    uint32_t id_;
    std::string driver_;
};

}  // namespace platform
