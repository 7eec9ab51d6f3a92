/*
 * Stores a tween's settings; Tweener reads the easing and callbacks at each update, so changing
 * them mid-run takes effect from the next use.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/Easing.h"

namespace platform {

Tween& Tween::ease(core::Ref<Easing> easing) {
    easing_ = std::move(easing);
    return *this;
}

Tween& Tween::onComplete(core::Value fn) {
    onComplete_ = std::move(fn);
    return *this;
}

Tween& Tween::onUpdate(core::Value fn) {
    onUpdate_ = std::move(fn);
    return *this;
}

// Empty once finished, because finishing clears props_.
std::vector<std::string> Tween::properties() const {
    std::vector<std::string> out;
    for (const Prop& p : props_) out.push_back(p.member.name());
    return out;
}

}  // namespace platform
