#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"

namespace platform {

/// One of the published Penner easing curves: maps the elapsed fraction of a tween (0 to 1) to
/// the fraction of the way from the start value to the end value. Every curve gives 0 at 0 and
/// 1 at 1. Handed around as a value, so scripts can pass an easing; null means linear.
class Easing : public core::Object {
public:
    using Fn = double (*)(double t);

    Easing(std::string name, Fn fn) : name_(std::move(name)), fn_(fn) {}
    double operator()(double t) const { return fn_(t); }
    /// "easeNone", "easeInQuad", "easeOutBounce", ... (the family name after "easeIn"/"easeOut"/"easeInOut").
    const std::string& name() const { return name_; }
    std::string toString() const override { return name_; }

    /// The linear curve (no easing).
    static const core::Ref<Easing>& linear();
    /// An easing by name; null when there is none of that name.
    static core::Ref<Easing> byName(std::string_view name);
    /// Every easing: linear first, then each family's in, out and in-out.
    static const std::vector<core::Ref<Easing>>& all();

private:
    std::string name_;
    Fn fn_;
};

}  // namespace platform
