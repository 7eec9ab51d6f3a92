/*
 * Turns a duration into clock text by scaling it to whole hundredths of a second, then splitting
 * that count by floor division and remainders as the format asks. Both public functions are
 * static, keep no state and are registered to be called by name. The unit is checked first, so a
 * call with both arguments wrong yields "BAD UNIT".
 */
#include "game/TimeConversions.h"

#include <cmath>
#include <cstdint>

#include "core/Registry.h"
#include "core/Value.h"

namespace scripts {

namespace {
/// A whole number as a 32-bit integer of the system would hold it: wrapped modulo 2^32 (not a
/// number, or an infinite one, gives 0).
int32_t toInt32(double v) {
    if (!std::isfinite(v)) return 0;
    double m = std::fmod(std::trunc(v), 4294967296.0);
    // fmod keeps the sign of its dividend, so a negative remainder is shifted into 0 to 2^32 - 1
    // first; casting a negative double to unsigned is undefined. -1 becomes 4294967295 and ends as
    // -1.
    if (m < 0) m += 4294967296.0;
    return int32_t(uint32_t(m));
}

/// Division followed by the floor.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Integer division truncates toward zero, so an inexact quotient of mixed signs goes one
    // lower: -1 / 100 gives 0, then -1.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
}  // namespace

std::string TimeConversions::numberToText(double n) {
    return n < 10 ? "0" + core::numberToText(n) : core::numberToText(n);
}

std::string TimeConversions::convertTime(double time, const std::string& unit, const std::string& format) {
    double f;
    if (unit == "cs")
        f = 1;
    else if (unit == "s")
        f = 100;
    else if (unit == "m")
        f = 6000;
    else if (unit == "h")
        f = 360000;
    else
        return "BAD UNIT";
    // 3725 "s" becomes 372500; "hh:mm:ss" takes 1 hour, leaves 12500 for 2 minutes, then 500 for 5
    // seconds: "01:02:05".
    const int64_t t = toInt32(std::floor(time * f));
    auto nt = [](int64_t v) { return numberToText(double(v)); };
    if (format == "hh:mm") return nt(floorDiv(t, 360000)) + ":" + nt(floorDiv(t % 360000, 6000));
    if (format == "hh:mm:ss")
        return nt(floorDiv(t, 360000)) + ":" + nt(floorDiv(t % 360000, 6000)) + ":" +
               nt(floorDiv(t % 360000 % 6000, 100));
    if (format == "mm:ss") return nt(floorDiv(t, 6000)) + ":" + nt(floorDiv(t % 6000, 100));
    if (format == "mm:ss:cs")
        return nt(floorDiv(t, 6000)) + ":" + nt(floorDiv(t % 6000, 100)) + ":" + nt(t % 6000 % 100);
    if (format == "ss:cs") return nt(floorDiv(t, 100)) + ":" + nt(t % 100);
    return "BAD FORMAT";
}

VOSTRIK_REGISTER(TimeConversions, "TimeConversions", "") {
    c.constructor<>()
        .staticMethod<&TimeConversions::convertTime>("convertTime")
        .staticMethod<&TimeConversions::numberToText>("numberToText");
}

}  // namespace scripts
