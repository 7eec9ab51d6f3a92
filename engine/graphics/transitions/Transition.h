#pragma once
#include <string>

#include "core/Registry.h"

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
};

}  // namespace plindex
