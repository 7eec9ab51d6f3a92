#pragma once
#include <string>

#include "core/Class.h"

namespace scripts {

/// Clock texts of durations ("01:02:05"); registered without a package.
class TimeConversions : public core::Object {
    VOSTRIK_CLASS(TimeConversions)
    TimeConversions() = default;

    /// The duration `time`, counted in `unit` ("cs", "s", "m" or "h"), written in `format`
    /// ("hh:mm", "hh:mm:ss", "mm:ss", "mm:ss:cs" or "ss:cs"); "BAD UNIT" or "BAD FORMAT" otherwise.
    static std::string convertTime(double time, const std::string& unit, const std::string& format);
    /// The number's text form, after a "0" when it is below 10 (5.5 gives "05.5", -3 "0-3").
    static std::string numberToText(double n);
};

}  // namespace scripts
