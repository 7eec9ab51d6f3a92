/*
 * Supplies the easing curves: plain functions from t in 0 to 1 to progress, wrapped as named
 * Easing objects in one list built on first use. Templates derive most "out" and "in-out" forms
 * from an "in" function, while Back, Elastic and Bounce bring some hand-written ones. Lookup by
 * name and the linear default both read that list, so callers share the same immutable instances.
 */
#include "platform/tween/Easing.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

using std::numbers::pi;

double linearFn(double t) {
    return t;
}

// Each family is written as its "in" curve; "out" and "in-out" are derived from it the way the
// published formulas are, and agree with them.
template <double (*In)(double)>
double outOf(double t) {
    // Turns the curve half a turn about its centre (0.5, 0.5). With quadIn, t = 0.25 gives 1 -
    // 0.75 * 0.75 = 0.4375.
    return 1 - In(1 - t);
}
template <double (*In)(double)>
double inOutOf(double t) {
    // Runs In at double speed and half height, then its mirror image. With quadIn, 0.25 gives
    // 0.125 and 0.75 gives 0.875; at 0.5 both halves meet at 0.5, provided In(1) is 1.
    return t < 0.5 ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}

double quadIn(double t) {
    return t * t;
}
double cubicIn(double t) {
    return t * t * t;
}
double quartIn(double t) {
    return t * t * t * t;
}
double quintIn(double t) {
    return t * t * t * t * t;
}
double sineIn(double t) {
    return 1 - std::cos(t * pi / 2);
}
double expoIn(double t) {
    // The power alone would give 2^-10, about 0.001, at the start, so 0 is returned exactly.
    return t == 0 ? 0 : std::pow(2, 10 * (t - 1));
}
double circIn(double t) {
    // Needs t within -1 to 1: beyond that the root is of a negative number and the result is NaN.
    return 1 - std::sqrt(1 - t * t);
}
double backIn(double t) {
    const double s = 1.70158;
    // Negative while t is below s / (s + 1), about 0.63, so a tweened value first moves away from
    // its target; at 1 the terms leave exactly the 1 of (s + 1) - s.
    return t * t * ((s + 1) * t - s);
}
double elasticIn(double t) {
    // Both ends are returned as they are, because the formula gives about -0.0005 at 0 and is open
    // to rounding at 1.
    if (t == 0 || t == 1) return t;
    const double p = 0.3, s = p / 4;
    double u = t - 1;
    return -std::pow(2, 10 * u) * std::sin((u - s) * (2 * pi) / p);
}
// Four arcs of the same parabola, each shifted to its own low point. 7.5625 is 2.75 squared, so an
// arc reaches 1 at the borders: at t = 2 / 2.75 the second gives 0.25 + 0.75.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
double bounceIn(double t) {
    return 1 - bounceOut(1 - t);
}

// The published in-out elastic uses a longer period (0.45) than in and out.
double elasticInOut(double t) {
    if (t == 0 || t == 1) return t;
    const double p = 0.3 * 1.5, s = p / 4;
    double u = 2 * t - 1;
    // The halves join at u = 0, where the sine is -1 and the second formula gives -0.5 + 1 = 0.5.
    if (u < 0) return -0.5 * std::pow(2, 10 * u) * std::sin((u - s) * (2 * pi) / p);
    return std::pow(2, -10 * u) * std::sin((u - s) * (2 * pi) / p) * 0.5 + 1;
}
// The published in-out back uses a larger overshoot (s * 1.525).
double backInOut(double t) {
    const double s = 1.70158 * 1.525;
    double u = 2 * t;
    if (u < 1) return 0.5 * (u * u * ((s + 1) * u - s));
    // Shifts the second half to run from -1 to 0, so it starts at 0.5 and ends at 1.
    u -= 2;
    return 0.5 * (u * u * ((s + 1) * u + s) + 2);
}

struct Family {
    const char* name;
    Easing::Fn in, out, inOut;
};

std::vector<core::Ref<Easing>> build() {
    const Family families[] = {
        {"Quad", quadIn, outOf<quadIn>, inOutOf<quadIn>},
        {"Cubic", cubicIn, outOf<cubicIn>, inOutOf<cubicIn>},
        {"Quart", quartIn, outOf<quartIn>, inOutOf<quartIn>},
        {"Quint", quintIn, outOf<quintIn>, inOutOf<quintIn>},
        {"Sine", sineIn, outOf<sineIn>, inOutOf<sineIn>},
        {"Expo", expoIn, outOf<expoIn>, inOutOf<expoIn>},
        {"Circ", circIn, outOf<circIn>, inOutOf<circIn>},
        {"Back", backIn, outOf<backIn>, backInOut},
        {"Elastic", elasticIn, outOf<elasticIn>, elasticInOut},
        {"Bounce", bounceIn, bounceOut, inOutOf<bounceIn>},
    };
    // Linear must stay first, since linear() returns the front of the list.
    std::vector<core::Ref<Easing>> out{std::make_shared<Easing>("easeNone", linearFn)};
    for (const Family& f : families) {
        out.push_back(std::make_shared<Easing>(std::string("easeIn") + f.name, f.in));
        out.push_back(std::make_shared<Easing>(std::string("easeOut") + f.name, f.out));
        out.push_back(std::make_shared<Easing>(std::string("easeInOut") + f.name, f.inOut));
    }
    return out;
}

}  // namespace

const std::vector<core::Ref<Easing>>& Easing::all() {
    static const std::vector<core::Ref<Easing>> list = build();
    return list;
}

const core::Ref<Easing>& Easing::linear() {
    return all().front();
}

// Compares the whole name, case included. A null result passed on to Tween::ease runs the tween
// linearly.
core::Ref<Easing> Easing::byName(std::string_view name) {
    for (const auto& e : all()) {
        if (e->name() == name) return e;
    }
    return nullptr;
}

}  // namespace platform
