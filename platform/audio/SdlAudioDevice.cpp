/*
 * Plays mixed sound through SDL by giving it a static callback that forwards each request for
 * samples to `render`. `open` starts the audio subsystem, opens the default output and then
 * unpauses it; the destructor closes the device before it quits the subsystem.
 */
#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>

#include "core/Log.h"

namespace platform {

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        core::log("Audio", 1, std::string("No audio output, sound is off: ") + SDL_GetError());
        return nullptr;
    }
    // Created before the device because SDL needs its address as `userdata`. Id 0 means not
    // opened, so the destructor skips the close.
    auto dev = std::make_shared<SdlAudioDevice>(0, 44100, "");
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = dev.get();
    // No allowed changes: SDL converts to whatever the hardware wants, so the mixer's rate holds.
    dev->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev->id_ == 0) {
        core::log("Audio", 2, std::string("No audio output, sound is off: ") + SDL_GetError());
        return nullptr;  // the destructor quits the subsystem
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    dev->driver_ = driver ? driver : "";
    // SDL opens devices paused, so no callback runs before `id_` and `driver_` are set.
    SDL_PauseAudioDevice(dev->id_, 0);
    return dev;
}

SdlAudioDevice::SdlAudioDevice(uint32_t id, int rate, std::string driver)
    : AudioDevice(rate), id_(id), driver_(std::move(driver)) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (id_ != 0) SDL_CloseAudioDevice(id_);  // waits for a running callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioDevice::name() const {
    return "sdl:" + driver_;
}

// `len` is in bytes and a stereo float frame takes 8, so 8192 bytes ask for 1024 frames.
void SdlAudioDevice::callback(void* self, uint8_t* stream, int len) {
    static_cast<SdlAudioDevice*>(self)->render(reinterpret_cast<float*>(stream),
                                               len / int(2 * sizeof(float)));
}

}  // namespace platform
