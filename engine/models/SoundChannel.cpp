/*
 * Runs one playback at a time for an engine channel. `playSound` and `loopSound` both go through
 * `start`, which stops the old playback, starts the new one, applies the volume and listens for
 * its end. A pause saves the position and stops the playback, and a resume starts a new one from
 * there. When a sound ends, `stopped` frees the channel and then tells the engine. Volume changes
 * and fades all write one shared transform, which `apply` hands to the current playback.
 */
#include "engine/models/SoundChannel.h"

#include <stdexcept>
#include <string>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/models/Sound.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundTransform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

namespace plindex {

// Read when a sound starts, when a volume is set and when a fade-in begins. Assigning it does not
// by itself change a sound that is already playing.
double SoundChannel::masterVolume = 1.0;
bool SoundChannel::muted = false;

void SoundChannel::resetStatics() {
    masterVolume = 1.0;
    muted = false;
    onPlay = nullptr;
}

SoundChannel::SoundChannel(core::Value engine, int channelNum)
    : channelNum(channelNum),
      engine(engine.object()),
      transform(std::make_shared<platform::SoundTransform>(1, 0)) {}

core::Value SoundChannel::handler(bool loopedHandler) {
    // The playback keeps its completion listeners and the channel keeps the playback, so the
    // listeners hold the channel weakly; each is made once, so removing it finds the same closure.
    core::Value& slot = loopedHandler ? loopedHandler_ : stoppedHandler_;
    // Made on first use and not in the constructor, because `shared_from_this` works only once a
    // shared pointer owns the channel.
    if (slot.isNull()) {
        std::weak_ptr<SoundChannel> weak = std::static_pointer_cast<SoundChannel>(shared_from_this());
        slot = core::Value(core::Closure::make([weak, loopedHandler](std::span<const core::Value> args) {
            if (auto self = weak.lock()) {
                core::Value event = args.empty() ? core::Value() : args[0];
                if (loopedHandler)
                    self->looped(event);
                else
                    self->stopped(event);
            }
            return core::Value();
        }));
    }
    return slot;
}

// Shared path of play and loop. If the clip cannot start, it returns before `onPlay` is called, so
// the hook hears only of sounds that did start.
core::Ref<platform::AudioChannel> SoundChannel::start(const core::Ref<Sound>& clip, bool loop) {
    if (currentSound) currentSound->stop();
    if (clip) {
        // With a channel volume of 0.5 and a master volume of 0.8 the sound gets 0.4.
        clip->volume = volume * masterVolume;
        currentClip = clip;
        currentSound = loop ? clip->loop(channelNum) : clip->play(channelNum);
        if (!currentSound) {
            currentClip.reset();
            return nullptr;
        }
        // Needs `currentSound` to be set, since the transform is written only while there is a
        // playback. It also undoes what an earlier fade left in the transform, such as a volume of
        // 0.
        setVolume(volume);
        currentSound->addCompleteListener(handler(false));
        if (onPlay) onPlay(*clip, channelNum, loop);
    }
    position = 0;
    // Read after the clip was started, because streamed music gets a new `src` at each start.
    if (clip) currentSource = clip->src;
    looping = loop;
    return currentSound;
}

core::Ref<platform::AudioChannel> SoundChannel::playSound(core::Ref<Sound> clip) {
    return start(clip, false);
}
core::Ref<platform::AudioChannel> SoundChannel::loopSound(core::Ref<Sound> clip) {
    return start(clip, true);
}

void SoundChannel::setPause(bool pause) {
    if (!currentSound) return;
    if (pause) {
        currentSound->removeCompleteListener(handler(true));
        // Read before the stop and used as the start of the resumed playback: paused at 1500 ms,
        // the sound goes on from 1500 ms.
        position = currentSound->position();
        currentSound->stop();
        return;
    }
    if (!currentSource || !currentClip) return;
    auto resumed = currentClip->play(channelNum, position);
    if (!resumed) return;  // the sound could not start again: the channel keeps its paused state
    currentSound = resumed;
    // The resumed playback is a new object, so it needs the channel's transform, including the
    // level a fade had reached.
    apply();
    // A resumed loop finishes its pass and loops again; a resumed one-shot reports its end and
    // frees the channel like any other.
    currentSound->addCompleteListener(handler(looping));
}

void SoundChannel::looped(core::Value) {
    if (currentSound) currentSound->removeCompleteListener(handler(true));
    // Starts again from position 0 with the full loop count, so the single resumed pass becomes a
    // normal loop.
    loopSound(currentClip);
}

void SoundChannel::stopped(core::Value) {
    if (currentSound) currentSound->removeCompleteListener(handler(false));
    // Free before the listeners run, so one of them can play on this channel at once.
    currentSound.reset();
    if (Engine::engine) Engine::engine->soundFinished(channelNum);
}

// Clears `currentSound`, which frees the channel, so a second call or a later pause does nothing.
// `currentClip` stays.
void SoundChannel::stopSound() {
    if (!currentSound) return;
    currentSound->stop();
    position = 0;
    currentSource.reset();
    currentSound.reset();
}

// The tween starts from the transform's present volume, so after a fade-out it climbs from 0.
// Neither fade changes `volume`.
void SoundChannel::fadeInSound(double time) {
    if (!currentSound) return;
    // The fade ends where the channel plays without one: its own volume at the master volume.
    platform::Tweener::shared().to(transform, time, {{"volume", volume * masterVolume}})->onUpdate(updateHandler());
}

void SoundChannel::fadeOutSound(double time) {
    if (!currentSound) return;
    platform::Tweener::shared().to(transform, time, {{"volume", 0.0}})->onUpdate(updateHandler());
}

// Each fade gets its own closure, since nothing here has to find it again to remove it. The weak
// pointer keeps a running tween from holding the channel alive through this closure.
core::Value SoundChannel::updateHandler() {
    std::weak_ptr<SoundChannel> weak = std::static_pointer_cast<SoundChannel>(shared_from_this());
    return core::Value(core::Closure::make([weak](std::span<const core::Value>) {
        if (auto self = weak.lock()) self->onUpdate();
        return core::Value();
    }));
}

void SoundChannel::onUpdate() {
    apply();
}

// A fade can outlast its sound; with no playback left its updates change only the transform.
void SoundChannel::apply() {
    if (currentSound) currentSound->setSoundTransform(transform);
}

// The value is remembered even on a free channel, and `start` applies it to the next sound.
void SoundChannel::setVolume(double v) {
    volume = v;
    if (currentSound) {
        transform->volume = v * masterVolume;
        apply();
    }
}

}  // namespace plindex

/// One of the engine's channels keeps its place there as its number: a finished sound tells the
/// listeners of that number.
template <>
struct core::FieldCheck<plindex::SoundChannel> {
    // Compares by identity, so a channel that is not in the engine's list may carry any number.
    // Without an engine or its list there is nothing to check.
    static void check(const plindex::SoundChannel& c) {
        const plindex::Engine* e = plindex::Engine::engine.get();
        if (!e || !e->channels) return;
        for (int i = 0; i < e->channels->length(); ++i)
            if (e->channels->get(i).object().get() == &c && c.channelNum != i)
                throw std::invalid_argument("the engine's channel " + std::to_string(i) + " keeps the number " +
                                            std::to_string(i) + ", not " + std::to_string(c.channelNum));
    }
};

namespace plindex {

// `engine` goes through accessors because the field is weak: reading it gives null once the engine
// is gone, and writing it stores a weak reference again.
VOSTRIK_REGISTER(SoundChannel, "com.plindex.models.SoundChannel", "") {
    c.constructor<core::Value, int>()
        .field("currentSource", &SoundChannel::currentSource)
        .field("currentSound", &SoundChannel::currentSound)
        .field("currentClip", &SoundChannel::currentClip)
        .field("volume", &SoundChannel::volume)
        .field("channelNum", &SoundChannel::channelNum)
        .field("looping", &SoundChannel::looping)
        .field("position", &SoundChannel::position)
        .custom(
            "engine", [](SoundChannel& c) { return core::Value(c.engine.lock()); },
            [](SoundChannel& c, const core::Value& v) { c.engine = v.object(); })
        .field("transform", &SoundChannel::transform)
        .staticField("masterVolume", &SoundChannel::masterVolume)
        .staticField("muted", &SoundChannel::muted)
        .method<&SoundChannel::playSound>("playSound")
        .method<&SoundChannel::loopSound>("loopSound")
        .method<&SoundChannel::setPause>("setPause")
        .method<&SoundChannel::looped>("looped")
        .method<&SoundChannel::stopped>("stopped")
        .method<&SoundChannel::stopSound>("stopSound")
        .method<&SoundChannel::fadeInSound>("fadeInSound")
        .method<&SoundChannel::fadeOutSound>("fadeOutSound")
        .method<&SoundChannel::onUpdate>("onUpdate")
        .method<&SoundChannel::setVolume>("setVolume");
}

}  // namespace plindex
