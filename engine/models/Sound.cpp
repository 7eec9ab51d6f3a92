/*
 * Turns a sound resource into playback on an audio channel. Loading fills `src` with the clip of
 * an effect file, while streamed music leaves it empty until `play` or `loop` opens the stream.
 * Those two differ only in the loop count they pass to the clip. Unloading an effect first stops
 * the engine channels that play its clip, then closes the clip.
 */
#include "engine/models/Sound.h"

#include "core/Array.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/models/SoundChannel.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"

namespace plindex {

Sound::Sound(int ID, std::string name, bool streaming, bool looping, double panning, double volume,
             std::string)
    : Resource(ID, std::move(name), -1),
      streaming(streaming),
      looping(looping),
      panning(panning),
      volume(volume) {
    // A virtual call made in a constructor runs this class's own version, so an override in a
    // subclass is not reached from here.
    loadGraphics();
}

std::string Sound::effectPath() const {
    return "assets/sfx/sound-" + std::to_string(ID) + "." + ext;
}
std::string Sound::musicPath() const {
    return "assets/music/sound-" + std::to_string(ID) + "." + ext;
}

core::Ref<platform::AudioClip> Sound::openMusic() const {
    auto* lib = platform::AssetLibrary::get();
    return lib ? lib->getMusic(musicPath()) : nullptr;
}

void Sound::loadGraphics() {
    if (streaming) return;
    // A sound without its file stays silent and says so only when it is played.
    auto* lib = platform::AssetLibrary::get();
    src = lib && lib->exists(effectPath()) ? lib->getSound(effectPath(), false) : nullptr;
}

void Sound::unloadGraphics() {
    if (streaming || !src) return;
    // Must come before `src` is reset: the channels are found by comparing their `currentSource`
    // with it.
    stopInstances();
    src->close();
    src.reset();
}

core::Ref<platform::AudioChannel> Sound::play(int, double position) {
    // The new stream replaces `src`, which `SoundChannel::start` reads after this call to remember
    // its source.
    if (streaming) src = openMusic();
    if (!src) {
        core::log("Sound", 0, "Trying to play uninitialized sound: " + name + " - " + std::to_string(ID));
        return nullptr;
    }
    return src->play(position, 0, nullptr);
}

core::Ref<platform::AudioChannel> Sound::loop(int, double position) {
    if (streaming) src = openMusic();
    if (!src) {
        core::log("Sound", 0, "Trying to play uninitialized sound: " + name + " - " + std::to_string(ID));
        return nullptr;
    }
    // The count is finite but huge: a clip of one second would repeat for about three years.
    return src->play(position, LOOP_COUNT, nullptr);
}

void Sound::stopInstances() {
    auto engine = Engine::engine;
    if (!engine || !engine->channels || !src) return;
    for (int i = 0; i < 32; ++i) {
        auto ch = engine->channels->get(i).as<SoundChannel>();
        if (ch && ch->currentSource == src) ch->stopSound();
    }
}

VOSTRIK_REGISTER(Sound, "com.plindex.models.Sound", "com.plindex.models.Resource") {
    c.constructor<int, std::string, bool, bool, double, double, std::string>()
        .field("streaming", &Sound::streaming)
        .field("looping", &Sound::looping)
        .field("panning", &Sound::panning)
        .field("volume", &Sound::volume)
        .field("ext", &Sound::ext)
        .field("src", &Sound::src)
        .method<&Sound::play>("play", {0})
        .method<&Sound::loop>("loop", {0})
        .method<&Sound::stopInstances>("stopInstances");
}

}  // namespace plindex
