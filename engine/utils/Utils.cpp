/*
 * Supplies engine code and scripts with helpers for numbers, geometry, packed colours, lists and
 * maps, which work on their arguments alone, plus a little shared state. That state is the scratch
 * objects and the time mark, which `timeFlag` and `set_time` both write and `timeFlag` compares
 * with the replaceable `clock`. `resetStatics` renews it together with the camera and sound
 * statics of the placement half, so a new changing static needs a line there too. The registration
 * at the end binds the helpers to script names, routes `frames` through a check of its skip, and
 * lets `describePlacementAndDisplay` add the remaining members to the same class.
 */
#include "engine/utils/Utils.h"

#include "engine/utils/SavedMaps.h"
#include "platform/store/SharedObject.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/collision/Grid.h"
#include "platform/geom/Point.h"
#include "platform/audio/SoundTransform.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

namespace {
// Taken once while the statics are initialised. Stamps count from here, so they begin near 0,
// which matches the initial `_time`.
const auto clockOrigin = std::chrono::steady_clock::now();

// Uses the steady clock, so a change of the system's time of day cannot make an elapsed time
// negative.
double secondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - clockOrigin).count();
}

// Each argument must already fit in 8 bits, since a larger one would spill into the channel above
// it. The shifts are done unsigned, so an alpha of 128 or more can fill the top bit before the
// cast to a signed colour.
int32_t packChannels(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<int32_t>((a << 24) | (r << 16) | (g << 8) | b);
}
}  // namespace

double Utils::NUMBER_MAX_VALUE = 1.79769313486231e+308;
int32_t Utils::INTEGER_MAX = 100000000;
double Utils::DEG = 57.29577951308402;
double Utils::RAD = 0.01745329251994278;
core::Ref<platform::Point> Utils::point = std::make_shared<platform::Point>();
core::Ref<platform::Point> Utils::point2 = std::make_shared<platform::Point>();
core::Ref<platform::Rectangle> Utils::rect = std::make_shared<platform::Rectangle>();
double Utils::_time = 0;
double (*Utils::clock)() = &secondsSinceStart;
core::Ref<Collision> Utils::collision = std::make_shared<Collision>();

// The scratch objects are replaced, not cleared, so a reference taken earlier keeps pointing at
// the old object.
void Utils::resetStatics() {
    point = std::make_shared<platform::Point>();
    point2 = std::make_shared<platform::Point>();
    rect = std::make_shared<platform::Rectangle>();
    _time = 0;
    clock = &secondsSinceStart;
    collision = std::make_shared<Collision>();
    camera = std::make_shared<platform::Point>();
    _volume = 1;
    _pan = 0;
    // Must carry the same volume and pan as the two lines above: `set_volume` and `set_pan` skip
    // the transform when the kept number does not change, so a mismatch made here would last.
    _soundTransform = std::make_shared<platform::SoundTransform>(1, 0);
}

// ---- numbers, angles and distances ----

bool Utils::toBoolean(const std::string& s) {
    return s == "true";
}

// Zero gives 0, and so does NaN, because both comparisons fail for it.
int Utils::sign(double value) {
    if (value < 0) return -1;
    if (value > 0) return 1;
    return 0;
}

double Utils::clamp(double value, double min, double max) {
    if (max > min) {
        double t = max > value ? value : max;
        return t > min ? t : min;
    }
    // Here min is the upper bound or equal to max, so the roles are exchanged: clamp(15, 10, 0)
    // first becomes 10 and is then held at or above 0.
    double t = min > value ? value : min;
    return t > max ? t : max;
}

// Moves value by amount and stops at target, so it cannot overshoot: approach(8, 10, 5) gives 10
// and approach(8, 0, 5) gives 3. The amount is a size and should not be negative; the direction
// comes from comparing value with target.
double Utils::approach(double value, double target, double amount) {
    if (value < target) {
        double v = value + amount;
        return v > target ? target : v;
    }
    double v = value - amount;
    return target > v ? target : v;
}

// t is not limited, so values outside 0 to 1 run past the ends: lerp(10, 20, 1.5) gives 25.
double Utils::lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Linear and not limited to the target range: 15 from [0, 10] onto [100, 200] gives 250. Use
// `scaleClamp` to stay inside.
double Utils::scale(double value, double min, double max, double min2, double max2) {
    // A collapsed source range divides by zero; the infinite or NaN result is returned as it is.
    return min2 + (value - min) / (max - min) * (max2 - min2);
}

// A descending target range works because `clamp` takes its bounds in either order: 15 from [0,
// 10] onto [200, 100] scales to 50 and is then held at 100.
double Utils::scaleClamp(double value, double min, double max, double min2, double max2) {
    return clamp(scale(value, min, max, min2, max2), min2, max2);
}

double Utils::angle(double x1, double y1, double x2, double y2) {
    double a = std::atan2(y2 - y1, x2 - x1) * DEG;
    // atan2 covers -180 to 180 degrees, so the negative half is shifted up by a full turn: from
    // (0, 0) to (0, -1) is -90, returned as 270.
    return a < 0 ? a + 360 : a;
}

double Utils::distance(double x1, double y1, double x2, double y2) {
    return std::sqrt(distanceSquared(x1, y1, x2, y2));
}

// Saves the square root when distances are only compared; the limit must then be squared as well.
double Utils::distanceSquared(double x1, double y1, double x2, double y2) {
    double dx = x2 - x1, dy = y2 - y1;
    return dx * dx + dy * dy;
}

// Gives the shortest gap between two rectangles, each described by its corner and size. The
// projections on both axes decide whether they overlap, face each other along one axis, or lie
// diagonally.
double Utils::distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2,
                            double h2) {
    // Strict comparisons, so rectangles that only touch do not overlap here; the gap computed
    // further down is then 0 anyway.
    bool overlapX = x2 + w2 > x1 && x1 + w1 > x2;
    bool overlapY = y2 + h2 > y1 && y1 + h1 > y2;
    if (overlapX && overlapY) return 0;
    if (overlapX) return y1 > y2 ? y1 - (y2 + h2) : y2 - (y1 + h1);
    if (overlapY) return x1 > x2 ? x1 - (x2 + w2) : x2 - (x1 + w1);
    // Diagonal case: the gap runs between the nearest corners. A difference may come out negative,
    // which the squaring removes. A 10 by 10 rectangle at (0, 0) and another at (13, 14) give 3
    // and 4, so 5.
    double dx = x1 > x2 ? (x2 + w2) - x1 : x2 - (x1 + w1);
    double dy = y1 > y2 ? (y2 + h2) - y1 : y2 - (y1 + h1);
    return std::sqrt(dx * dx + dy * dy);
}

// Same three cases as `distanceRects`, with a point in place of the first rectangle. The edges
// count as inside, so a point on the border is at distance 0.
double Utils::distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh) {
    bool inX = rx <= px && px <= rx + rw;
    bool inY = ry <= py && py <= ry + rh;
    if (inX && inY) return 0;
    if (inX) return py > ry ? py - (ry + rh) : ry - py;
    if (inY) return px > rx ? px - (rx + rw) : rx - px;
    double dx = px > rx ? (rx + rw) - px : rx - px;
    double dy = py > ry ? (ry + rh) - py : ry - py;
    return std::sqrt(dx * dx + dy * dy);
}

core::Ref<core::Array> Utils::frames(int from, int to, int skip) {
    // A skip below 0 would give a step of zero or less and never reach the end: count it as 0.
    int64_t step = skip < 0 ? 1 : int64_t(skip) + 1;
    // Worked out in 64 bits, because to - from can exceed an int. From 0 to 5 with skip 1 the step
    // is 2 and the count 5 / 2 + 1 = 3, for the frames 0, 2, 4.
    const int64_t count = (from < to ? int64_t(to) - from : int64_t(from) - to) / step + 1;
    if (count > Grid::kMaxCells)
        throw std::length_error("a list of at most " + std::to_string(Grid::kMaxCells) + " frames, not " +
                                std::to_string(count));
    auto out = core::Array::make();
    int64_t v = from;
    // The end is included only when a step lands on it. Equal ends take the descending branch,
    // whose body runs once and gives a single frame.
    if (from < to) {
        do {
            out->push(core::Value(int(v)));
            v += step;
        } while (v <= to);
    } else {
        do {
            out->push(core::Value(int(v)));
            v -= step;
        } while (v >= to);
    }
    return out;
}

// ---- packed colours ----

int32_t Utils::getColorRGB(int32_t r, int32_t g, int32_t b) {
    // A component outside 0 to 255 changes its neighbours: a blue of 256 sets the lowest bit of
    // green.
    return static_cast<int32_t>((uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
}

int32_t Utils::getRed(int32_t color) {
    // The mask also drops the copies of the sign bit that the right shift brings in when alpha is
    // 128 or more.
    return (color >> 16) & 0xFF;
}
int32_t Utils::getGreen(int32_t color) {
    return (color >> 8) & 0xFF;
}
int32_t Utils::getBlue(int32_t color) {
    return color & 0xFF;
}

// Blends the four channels separately, alpha included, since blending the packed integer would
// carry from one channel into the next. A channel going from 16 to 32 at t = 0.5 becomes 16 + 8 =
// 24.
int32_t Utils::colorLerp(int32_t fromColor, int32_t toColor, double t) {
    if (t <= 0) return fromColor;
    if (t >= 1) return toColor;
    auto channel = [t](int32_t from, int32_t to, int shift) -> uint32_t {
        int32_t f = (from >> shift) & 0xFF, e = (to >> shift) & 0xFF;
        return uint32_t(f + core::truncToInt(t * (e - f)));
    };
    return packChannels(channel(fromColor, toColor, 24), channel(fromColor, toColor, 16),
                        channel(fromColor, toColor, 8), channel(fromColor, toColor, 0));
}

// ---- time ----

double Utils::timeFlag() {
    // The clock is read once and serves as both end and new mark, so no time is lost between
    // calls. With the mark at 5 and the clock at 7.5 it returns 2.5, and 7.5 becomes the mark.
    double stamp = clock();
    double elapsed = stamp - _time;
    _time = stamp;
    return elapsed;
}

double Utils::set_time(double v) {
    _time = v;
    return v;
}

// ---- arrays and text-keyed maps ----

void Utils::clear(const core::Ref<core::Array>& array) {
    if (array) array->items.clear();
}

void Utils::removeValueFromArray(const core::Ref<core::Array>& array, const core::Value& value) {
    if (!array) return;
    auto& items = array->items;
    // Runs from the back, so an erase shifts only elements already checked. Going forward would
    // skip the neighbour of a removed one.
    for (size_t i = items.size(); i-- > 0;)
        if (items[i] == value) items.erase(items.begin() + std::ptrdiff_t(i));
}

bool Utils::contains(const core::Ref<core::Array>& array, const core::Value& value) {
    if (!array) return false;
    const auto& items = array->items;
    for (size_t i = items.size(); i-- > 0;)
        if (items[i] == value) return true;
    return false;
}

int Utils::indexOf(const core::Ref<core::Array>& array, const core::Value& value) {
    return array ? array->indexOf(value) : -1;
}

core::Value Utils::next(const core::Value& current, const core::Ref<core::Array>& options, bool loop) {
    // An empty (or missing) list has no element to give.
    if (!options || options->empty()) return core::Value();
    int n = options->length();
    int i = options->indexOf(current);
    // A current that is not in the list has index -1, so both forms give the first element.
    // Without loop the last element is followed by itself.
    return options->get(loop ? (i + 1) % n : std::min(i + 1, n - 1));
}

core::Value Utils::prev(const core::Value& current, const core::Ref<core::Array>& options, bool loop) {
    if (!options || options->empty()) return core::Value();
    int n = options->length();
    int i = options->indexOf(current);
    // Adding n keeps the dividend from going negative: at i = 0 with n = 3 it is 2, the last
    // element, where C++ would make -1 % 3 equal -1.
    if (loop) return options->get((n + i - 1) % n);  // n = 1 and i = -1 give 0
    return options->get(std::max(i - 1, 0));
}

// Toggles between a and b; a current equal to neither gives a.
core::Value Utils::swap(const core::Value& current, const core::Value& a, const core::Value& b) {
    return current == a ? b : a;
}

bool Utils::mapContainsValue(const core::Ref<core::StrMap>& map, const core::Value& value) {
    if (!map) return false;
    bool found = false;
    map->map.forEach([&](const std::string&, const core::Value& v) {
        // The callback has no way to end the walk, so the flag merely spares comparisons after a
        // match.
        if (!found && v == value) found = true;
    });
    return found;
}

int Utils::mapCount(const core::Ref<core::StrMap>& map) {
    return map ? int(map->size()) : 0;
}

// A missing map gives an empty array, not null, so callers can walk the result directly.
core::Ref<core::Array> Utils::mapToList(const core::Ref<core::StrMap>& map, const std::string& type) {
    auto out = core::Array::make();
    if (!map) return out;
    bool keys = type == "keys";
    out->items.reserve(map->size());
    map->map.forEach(
        [&](const std::string& k, const core::Value& v) { out->push(keys ? core::Value(k) : v); });
    return out;
}

// Entries added to or removed from the copy leave the source alone. A missing map gives an empty
// one.
core::Ref<core::StrMap> Utils::copyMap(const core::Ref<core::StrMap>& map) {
    auto out = core::StrMap::make();
    if (map) map->map.forEach([&](const std::string& k, const core::Value& v) { out->set(k, v); });
    return out;
}

// The object placement, display, camera and sound members (UtilsPlacement.cpp).
void describePlacementAndDisplay(core::ClassBuilder<Utils>& c);

namespace {
/// `frames` by name: a skip that is no number (or infinite) is refused, not counted as 0.
core::Ref<core::Array> framesByName(int from, int to, double skip) {
    // The skip arrives as a double so that NaN and infinity can still be recognised; after the
    // conversion to int they could not be.
    if (!std::isfinite(skip)) throw std::invalid_argument("a skip is a number, not " + core::Value(skip).toText());
    return Utils::frames(from, to, core::truncToInt(skip));
}
}  // namespace

// Values in braces repeat the default arguments of the header, because a function's address does
// not carry them. Change both together.
VOSTRIK_REGISTER(Utils, "com.plindex.utils.Utils", "") {
    c.staticField("NUMBER_MAX_VALUE", &Utils::NUMBER_MAX_VALUE, false)
        .staticField("INTEGER_MAX", &Utils::INTEGER_MAX, false)
        .staticField("DEG", &Utils::DEG, false)
        .staticField("RAD", &Utils::RAD, false)
        .staticField("point", &Utils::point, false)
        .staticField("point2", &Utils::point2, false)
        .staticField("rect", &Utils::rect, false)
        .staticField("collision", &Utils::collision, false)
        .staticField("_time", &Utils::_time, false)
        .staticCustom("time", nullptr, [](const core::Value& v) { Utils::set_time(v.toFloat()); })
        .staticMethod<&Utils::set_time>("set_time")
        .staticMethod<&Utils::toBoolean>("toBoolean")
        .staticMethod<&Utils::sign>("sign")
        .staticMethod<&Utils::clamp>("clamp")
        .staticMethod<&Utils::approach>("approach")
        .staticMethod<&Utils::lerp>("lerp", {1.0})
        .staticMethod<&Utils::scale>("scale")
        .staticMethod<&Utils::scaleClamp>("scaleClamp")
        .staticMethod<&Utils::angle>("angle")
        .staticMethod<&Utils::distance>("distance")
        .staticMethod<&Utils::distanceSquared>("distanceSquared")
        .staticMethod<&Utils::distanceRects>("distanceRects")
        .staticMethod<&Utils::distanceRectPoint>("distanceRectPoint")
        .staticMethod<&framesByName>("frames")
        .staticMethod<&Utils::getColorRGB>("getColorRGB")
        .staticMethod<&Utils::getRed>("getRed")
        .staticMethod<&Utils::getGreen>("getGreen")
        .staticMethod<&Utils::getBlue>("getBlue")
        .staticMethod<&Utils::colorLerp>("colorLerp", {1.0})
        .staticMethod<&Utils::timeFlag>("timeFlag")
        .staticMethod<&Utils::clear>("clear")
        .staticMethod<&Utils::removeValueFromArray>("removeValueFromArray")
        .staticMethod<&Utils::contains>("contains")
        .staticMethod<&Utils::indexOf>("indexOf")
        .staticMethod<&Utils::next>("next", {true})
        .staticMethod<&Utils::prev>("prev", {true})
        .staticMethod<&Utils::swap>("swap")
        .staticMethod<&Utils::mapContainsValue>("mapContainsValue")
        .staticMethod<&Utils::mapCount>("mapCount")
        .staticMethod<&Utils::mapToList>("mapToList")
        .staticMethod<&Utils::copyMap>("copyMap")
        // Keyed-map persistence lives in SavedMaps; scripts reach it here by name.
        .staticMethod<&SavedMaps::saveToSharedObject>("saveToSharedObject")
        .staticMethod<&SavedMaps::loadFromSharedObject>("loadFromSharedObject")
        .staticMethod<&SavedMaps::flushSharedObject>("flushSharedObject")
        .staticMethod<&SavedMaps::saveMap>("saveMap")
        .staticMethod<&SavedMaps::loadMap>("loadMap");
    describePlacementAndDisplay(c);
}

}  // namespace plindex
