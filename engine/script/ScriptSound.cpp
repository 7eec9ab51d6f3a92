// Script statics: sound and the engine's sound channels.
#include "core/Array.h"
#include "core/Log.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/script/ScriptMedia.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"

namespace plindex {

namespace {
/// The engine's channel under that number; null for a number outside 0 to CHANNELS - 1 or
/// while no engine runs.
SoundChannel* channel(int channelNum) {
    // Every call here that names a channel number looks it up this way, so a bad number or an
    // absent engine makes such a call a silent no-op, or gives 0 from the getters.
    const Engine* e = Script::engine.get();
    if (!e || !e->channels || channelNum < 0 || channelNum >= Script::CHANNELS) return nullptr;
    // The raw pointer owns nothing; the engine's channel array keeps the object alive, so callers
    // use it at once and don't store it.
    return e->channels->get(channelNum).as<SoundChannel>().get();
}

// Slots without a channel are skipped, so `f` can take a reference and needs no null check of its
// own.
template <class F>
void eachChannel(F&& f) {
    for (int i = 0; i < Script::CHANNELS; ++i)
        if (SoundChannel* ch = channel(i)) f(*ch);
}

/// Starts the sound on the lowest-numbered free channel; logs `full` when none is free.
void startOnFreeChannel(const core::Ref<Sound>& clip, bool loop, const char* full) {
    // A null clip ends here, before the search, so it is never reported as a lack of channels.
    if (!clip) return;
    for (int i = 0; i < Script::CHANNELS; ++i) {
        SoundChannel* ch = channel(i);
        // Free means that `currentSound` is null. With channels 0 and 1 busy, the sound goes to 2.
        // A missing channel counts as taken, so without an engine the loop runs out and `full` is
        // logged.
        if (!ch || ch->currentSound) continue;
        if (loop)
            ch->loopSound(clip);
        else
            ch->playSound(clip);
        // Without this return the same clip would start on each remaining free channel too.
        return;
    }
    core::log("Script", 0, full);
}
}  // namespace

// Muting is not offered on this platform: the game silences its sounds through
// setVolumeForAllSounds, and neither call touches `muted` or any volume.
void Script::mute() {}

void Script::unmute() {}

core::Ref<Sound> Script::getSound(int soundID) {
    return script::resourceAs<Sound>(soundID);
}

// Compares names exactly, case included, in list order: of two sounds with the same name the
// earlier one is returned.
core::Ref<Sound> Script::getSoundByName(const std::string& soundName) {
    const core::Ref<core::Array> sounds = Data::get()->getResourcesOfType(&Sound::staticClass());
    for (const core::Value& v : sounds->items) {
        core::Ref<Sound> s = v.as<Sound>();
        if (s && s->name == soundName) return s;
    }
    return nullptr;
}

void Script::playSound(core::Ref<Sound> clip) {
    startOnFreeChannel(clip, false, "No channels available to play sound");
}

void Script::loopSound(core::Ref<Sound> clip) {
    startOnFreeChannel(clip, true, "No channels available to loop sound");
}

// Unlike `playSound`, this doesn't look at whether the channel is busy, and a null clip is handed
// on to the channel.
void Script::playSoundOnChannel(core::Ref<Sound> clip, int channelNum) {
    if (SoundChannel* ch = channel(channelNum)) ch->playSound(std::move(clip));
}

void Script::loopSoundOnChannel(core::Ref<Sound> clip, int channelNum) {
    if (SoundChannel* ch = channel(channelNum)) ch->loopSound(std::move(clip));
}

void Script::stopSoundOnChannel(int channelNum) {
    if (SoundChannel* ch = channel(channelNum)) ch->stopSound();
}

void Script::pauseSoundOnChannel(int channelNum) {
    if (SoundChannel* ch = channel(channelNum)) ch->setPause(true);
}

void Script::resumeSoundOnChannel(int channelNum) {
    if (SoundChannel* ch = channel(channelNum)) ch->setPause(false);
}

void Script::setVolumeForChannel(double volume, int channelNum) {
    if (SoundChannel* ch = channel(channelNum)) ch->setVolume(volume);
}

void Script::stopAllSounds() {
    eachChannel([](SoundChannel& ch) { ch.stopSound(); });
}

// The master volume is stored first, even with no engine, then each channel is given its own
// volume again so that `setVolume` runs with the new master in place.
void Script::setVolumeForAllSounds(double volume) {
    SoundChannel::masterVolume = volume;
    eachChannel([](SoundChannel& ch) { ch.setVolume(ch.volume); });
}

void Script::fadeInSoundOnChannel(int channelNum, double time) {
    if (SoundChannel* ch = channel(channelNum)) ch->fadeInSound(time);
}

void Script::fadeOutSoundOnChannel(int channelNum, double time) {
    if (SoundChannel* ch = channel(channelNum)) ch->fadeOutSound(time);
}

void Script::fadeInForAllSounds(double time) {
    eachChannel([time](SoundChannel& ch) { ch.fadeInSound(time); });
}

void Script::fadeOutForAllSounds(double time) {
    eachChannel([time](SoundChannel& ch) { ch.fadeOutSound(time); });
}

// An idle channel gives 0, the same as a sound at its very start.
double Script::getPositionForChannel(int channelNum) {
    SoundChannel* ch = channel(channelNum);
    return ch && ch->currentSound ? ch->currentSound->position() : 0;
}

// Reads `currentSource`, where the position comes from `currentSound`; each is checked for null
// separately.
double Script::getSoundLengthForChannel(int channelNum) {
    SoundChannel* ch = channel(channelNum);
    return ch && ch->currentSource ? ch->currentSource->length() : 0;
}

double Script::getSoundLength(core::Ref<Sound> clip) {
    return clip && clip->src ? clip->src->length() : 0;
}

}  // namespace plindex
