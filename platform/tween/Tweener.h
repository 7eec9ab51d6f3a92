#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/Value.h"

namespace platform {

class Tween;

/// The tweening facility: drives numeric members of registered objects (read and written by name
/// through the class registry, as properties) towards end values over time. Nothing moves until
/// `update` is called; progress comes from the clock, so a tween ends `duration` seconds of clock
/// time after it started however often it is updated. A member of integer type receives the value
/// truncated toward zero.
class Tweener {
public:
    using Clock = std::function<double()>;  ///< seconds

    /// The facility the engine ticks.
    static Tweener& shared();

    /// The clock defaults to the program's millisecond timer divided by 1000.
    Tweener();
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    /// Replaces the clock (tests, the display layer's timer). An empty function restores the default.
    void setClock(Clock clock);
    double now() const;

    /// Starts a tween of `target`'s members to the end values over `duration` seconds (linear
    /// until an easing is set). With `overwrite` (the default) the members it drives are first
    /// taken from every other running tween of the same target; a tween left with nothing to
    /// drive ends without completing. A duration of 0 or less writes the end values at once and
    /// completes at the next update. Throws core::ScriptError when a member cannot be read.
    core::Ref<Tween> to(const core::Ref<core::Object>& target, double duration,
                        const std::vector<std::pair<std::string, double>>& endValues, bool overwrite = true);

    /// Advances every running tween to the clock's time, in the order they started. Completion and
    /// update callbacks may start and stop tweens; tweens started during an update first move at
    /// the next one.
    void update();

    /// Stops every tween of `target` without completing it.
    void stop(const core::Object* target);
    /// Stops `target`'s tweens of the named members only; the rest keep running.
    void stop(const core::Object* target, const std::vector<std::string>& properties);
    /// Drops every record kept for `target` (its tweens stop without completing).
    void forget(const core::Object* target);
    /// Stops everything.
    void clear();

    /// Running tweens (all, or of one target).
    size_t count() const;
    size_t count(const core::Object* target) const;

private:
    void write(Tween& t, double fraction);
    void finish(Tween& t);
    void compact();

    std::vector<core::Ref<Tween>> tweens_;
    Clock clock_;
    int updating_ = 0;
};

}  // namespace platform
