#pragma once
#include <memory>
#include <vector>

#include "core/Native.h"
#include "core/Object.h"
#include "core/Shared.h"
#include "core/Value.h"

namespace platform {
class BitmapData;
}  // namespace platform

namespace plindex {

class Animation;
class G;

/// The frame clock shared by the actor's animation kinds: frame index, timer in ms, durations
/// (shared with other animations until one of them is changed) and the optional shared-clock model.
struct FrameClock {
    /// The frame lengths in ms: one shared array, which scripts reach as the array itself.
    using Durations = core::ArrayOf<int>;
    /// Refuses (std::invalid_argument) durations that are not all plain values: by name, a list,
    /// map, function or object there could hold the animation itself and keep it alive forever.
    static void checkDurations(const Durations& d);
    /// Frame lengths handed over as a list of the engine's own.
    static Durations durationsOf(const std::shared_ptr<std::vector<int>>& list) {
        return list ? Durations(*list) : Durations();
    }

    int frameIndex = 0;
    bool looping = true;
    double timer = 0;  ///< ms spent in the current frame
    bool finished = false;
    bool needsUpdate = false;  ///< the frame changed since it was last drawn
    Durations durations;       ///< ms per frame; never written in place while shared
    bool individualDurations = false;
    int numFrames = 0;
    /// A looping animation with a model shows the model's shared frame instead of its own clock.
    core::Ref<Animation> model;

    /// Advances by `elapsed` ms; at most one frame per call.
    void advance(double elapsed);
    /// Shows `frame` (0 when out of range) from its start; moves the model's shared frame too.
    void showFrame(int frame);
    void restart();
    /// Gives every frame `time` ms, in a private copy of the durations.
    void setAllDurations(int time);
    /// Gives one frame `time` ms (out-of-range frames are ignored), in a private copy.
    void setOneDuration(int frame, int time);
};

/// What an actor holds its animations by.
class AbstractAnimation : public FrameClock {
public:
    virtual ~AbstractAnimation() = default;
    virtual void update(double elapsedTime) { advance(elapsedTime); }
    virtual int getCurrentFrame() { return frameIndex; }
    virtual int getNumFrames() { return numFrames; }
    virtual void setFrame(int frame) { showFrame(frame); }
    virtual bool isFinished() { return finished; }
    virtual void reset() { restart(); }
    virtual bool needsBitmapUpdate() { return needsUpdate; }
    virtual void updateBitmap() = 0;
    /// Stamps the current frame into the context at (x, y) target pixels, turned by `angle`
    /// radians, with opacity `alpha` (0 to 1).
    virtual void draw(G& g, double x, double y, double angle, double alpha) = 0;
    virtual const Durations& getFrameDurations() { return durations; }
    virtual void setFrameDurations(int time) { setAllDurations(time); }
    virtual void setFrameDuration(int frame, int time) { setOneDuration(frame, time); }
    virtual std::shared_ptr<platform::BitmapData> getCurrentImage() = 0;
};

/// `getFrameDurations` by name: the animation's own array.
template <class A>
core::Value frameDurationsOf(A& animation) {
    return core::Value(animation.getFrameDurations().shared());
}

}  // namespace plindex

/// The interface is registered as a native class of its own ("com.plindex.graphics.AbstractAnimation"),
/// so that its operations are known by name; the animations themselves are reached as their own classes.
template <>
struct core::NativeTraits<plindex::AbstractAnimation> {
    static constexpr bool value = true;
    static std::shared_ptr<void> owner(const plindex::AbstractAnimation*) { return nullptr; }
};
