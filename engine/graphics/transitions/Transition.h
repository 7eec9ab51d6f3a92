#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Class.h"
#include "core/Value.h"

namespace platform {
class BitmapData;
class DisplayObject;
class Graphics;
class ImageCapture;
class Shape;
}  // namespace platform

namespace plindex {

/// A scene-change transition: the plain one is invisible and does nothing; subclasses show
/// themselves through display objects on the engine's transition layer and end by `stop`.
class Transition : public core::Object {
    VOSTRIK_CLASS(Transition)
    /// A transition of `duration` seconds; one of duration 0 is complete at once.
    explicit Transition(double duration);

    static inline std::string IN = "in";
    static inline std::string OUT = "out";
    static inline std::string THROUGH = "through";

    double duration = 0;    ///< seconds
    core::Value direction;  ///< "in", "out", "through" or null
    bool active = false;
    bool complete = false;

    virtual void start() {}
    virtual void reset() { complete = false; }
    virtual void stop() { complete = true; }
    virtual void deactivate() { active = false; }
    virtual void cleanup() {}
    virtual bool isActive() { return active; }
    virtual bool isComplete() { return complete; }
    /// Called every game step while active; `elapsedTime` in ms.
    virtual void update(double elapsedTime) {}
    /// Called every frame while active; `g` is always null.
    virtual void draw(const core::Value& g) {}
    virtual double getDuration() { return duration; }

protected:
    /// The game area in the root's pixels (W and H, not truncated).
    static double screenW();
    static double screenH();
    /// Puts an object on the engine's transition layer.
    static void addToLayer(const core::Ref<platform::DisplayObject>& obj);
    /// Takes an object off its parent and drops it.
    template <class T>
    static void removeFromLayer(core::Ref<T>& obj) {
        if (!obj) return;
        detach(*obj);
        obj = nullptr;
    }
    static void detach(platform::DisplayObject& obj);
    /// Fills the whole game area with the colour's RGB.
    static void cover(platform::Graphics& g, int color);
    /// Puts a new capture on the transition layer, under what is added after it, and keeps it
    /// in `capture`: its pictures are drawn with each frame (by the GPU under the GL back end),
    /// so the objects added after it show what the scene looks like in that frame.
    platform::ImageCapture& startCapture();
    /// Takes the capture off the layer and drops it.
    void dropCapture();
    /// Adds steps to `c` that draw the colour layer and then the scene layers over `into`.
    static void captureScene(platform::ImageCapture& c, const std::shared_ptr<platform::BitmapData>& into);
    /// A new image of the game area (truncated), opaque white.
    static std::shared_ptr<platform::BitmapData> screenImage();
    /// Starts a fade: a new shape covering the area in `color` at alpha `from`, on the layer,
    /// tweened to alpha `to`.
    core::Ref<platform::Shape> startFade(int color, double from, double to);
    /// Starts a linear tween of `target`'s members over `duration`, ending with `stop`.
    void tweenTo(const core::Ref<core::Object>& target, const std::vector<std::pair<std::string, double>>& ends);

    /// The pictures taken with every frame, when the transition shows the live scene.
    core::Ref<platform::ImageCapture> capture;
};

}  // namespace plindex
