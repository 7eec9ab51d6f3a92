/*
 * Keeps the time of an animation: which frame is shown, for how long, and whether the picture must
 * be redrawn. `advance` follows either the instance's own timer or, for a looping animation with a
 * model, the model's shared clock. Changes of frame only raise `needsUpdate`; the subclasses clear
 * it in `updateBitmap`.
 */
#include "engine/graphics/animation/AbstractAnimation.h"

#include "core/Array.h"
#include "core/Registry.h"
#include <stdexcept>
#include "engine/graphics/G.h"
#include "engine/models/actor/Animation.h"
#include "platform/display/BitmapData.h"

namespace plindex {

void FrameClock::checkDurations(const Durations& d) {
    for (const core::Value& v : d.shared()->items)
        if (v.isReference())
            throw std::invalid_argument("the durations are numbers, not texts, lists, maps, functions or objects");
}

void FrameClock::advance(double elapsed) {
    // `elapsed` is not used here: the shared clock has to be advanced elsewhere, and this instance
    // only copies it.
    if (model && looping) {
        timer = model->sharedTimer;
        if (model->sharedFrameIndex != frameIndex) needsUpdate = true;
        frameIndex = model->sharedFrameIndex;
        return;
    }
    timer += elapsed;
    if (numFrames <= 0) return;
    const int before = frameIndex;
    // A frame without a duration lasts 0 ms.
    auto durationOf = [this](int i) {
        return i >= 0 && i < int(durations.size()) ? durations[size_t(i)] : 0;
    };
    const int d = durationOf(frameIndex);
    // Strictly greater, and the rest carries over: at 100 ms per frame, a timer of 90 plus 30
    // moves on with 20 left, while exactly 100 stays.
    if (!(timer > d)) return;
    timer -= d;
    ++frameIndex;
    if (frameIndex >= numFrames) {
        if (looping) {
            frameIndex = 0;
        } else {
            // A single run stays on its last frame.
            finished = true;
            frameIndex = before;
        }
    }
    if (frameIndex != before) needsUpdate = true;
}

void FrameClock::showFrame(int frame) {
    if (frame < 0 || frame >= numFrames) frame = 0;
    if (frame != frameIndex) {
        frameIndex = frame;
        needsUpdate = true;
    }
    finished = false;
    timer = 0;
    // Otherwise the next `advance` of a looping animation would copy the old shared frame back.
    if (model) model->sharedFrameIndex = frame;
}

void FrameClock::restart() {
    frameIndex = 0;
    timer = 0;
    finished = false;
    needsUpdate = true;
}

// A new array replaces the old one, so animations sharing the old one keep their timing.
void FrameClock::setAllDurations(int time) {
    durations = Durations(std::vector<int>(durations.size(), time));
    individualDurations = true;
}

void FrameClock::setOneDuration(int frame, int time) {
    // Copied once only; after that the array is private and can be written in place.
    if (!individualDurations) {
        durations = Durations(durations.toVector());
        individualDurations = true;
    }
    if (frame >= 0 && frame < int(durations.size())) durations.set(size_t(frame), time);
}

VOSTRIK_REGISTER_NATIVE(AbstractAnimation, "com.plindex.graphics.AbstractAnimation", "") {
    c.method<&AbstractAnimation::update>("update")
        .method<&AbstractAnimation::getCurrentFrame>("getCurrentFrame")
        .method<&AbstractAnimation::getNumFrames>("getNumFrames")
        .method<&AbstractAnimation::setFrame>("setFrame")
        .method<&AbstractAnimation::isFinished>("isFinished")
        .method<&AbstractAnimation::reset>("reset")
        .method<&AbstractAnimation::needsBitmapUpdate>("needsBitmapUpdate")
        .method<&AbstractAnimation::updateBitmap>("updateBitmap")
        .method<&AbstractAnimation::draw>("draw")
        .methodOf<&frameDurationsOf<AbstractAnimation>>("getFrameDurations")
        .method<&AbstractAnimation::setFrameDurations>("setFrameDurations")
        .method<&AbstractAnimation::setFrameDuration>("setFrameDuration")
        .method<&AbstractAnimation::getCurrentImage>("getCurrentImage");
}

}  // namespace plindex
