#pragma once
#include <string>
#include <vector>

#include "core/MemberRef.h"
#include "core/Value.h"

namespace platform {

class Easing;
class Tweener;

/// One running property tween: named numeric members of a target, each from its value when the
/// tween started to an end value, over a duration in seconds. Made by `Tweener::to`; setters
/// return the tween so calls can be chained.
class Tween : public core::Object {
public:
    /// The easing curve; null means linear.
    Tween& ease(core::Ref<Easing> easing);
    /// Called with no arguments once, right after the last write (never when stopped).
    Tween& onComplete(core::Value fn);
    /// Called with no arguments after every write.
    Tween& onUpdate(core::Value fn);

    const core::Ref<core::Object>& target() const { return target_; }
    double duration() const { return duration_; }
    /// True once it completed or was stopped.
    bool finished() const { return finished_; }
    /// The names it still drives.
    std::vector<std::string> properties() const;

    std::string toString() const override { return "[Tween]"; }

private:
    friend class Tweener;
    struct Prop {
        core::MemberRef member;  ///< cached per target class, so updates look nothing up by name
        double from;
        double to;
    };

    core::Ref<core::Object> target_;
    std::vector<Prop> props_;
    double start_ = 0;     ///< clock time when it started (s)
    double duration_ = 0;  ///< s
    core::Ref<Easing> easing_;
    core::Value onComplete_;
    core::Value onUpdate_;
    bool finished_ = false;
};

}  // namespace platform
